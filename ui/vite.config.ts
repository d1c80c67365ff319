import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The host serves the built page from the root of its own origin (tobrenn://app/).
// Its web engine is Chromium 102, which preloads modules itself: no polyfill needed. The page is
// read from the program's memory, not a network, so one large start-up chunk costs nothing.
// PostCSS (and through it Tailwind) is configured in ui/, which Vite searches as its root.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  publicDir: 'public',
  plugins: [react()],
  build: { target: 'chrome102', modulePreload: { polyfill: false }, chunkSizeWarningLimit: 1024 },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['**/*.test.{ts,tsx}'],
    globalSetup: ['testing/global-setup.ts'],
    setupFiles: ['testing/wait-setup.ts'],
  },
});
