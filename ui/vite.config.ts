import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The host serves the built page from the root of its own origin (tobrenn://app/).
// Its web engine is Chromium 102, which preloads modules itself: no polyfill needed.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  publicDir: 'public',
  build: { target: 'chrome102', modulePreload: { polyfill: false } },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['**/*.test.{ts,tsx}'],
  },
});
