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
    setupFiles: ['testing/file-setup.ts', 'testing/wait-setup.ts'],
    // One worker runs every file, keeping the libraries' modules and the document between files
    // (testing/file-setup.ts gives each file its fresh start): a worker and a document per file
    // took four fifths of the run's time.
    isolate: false,
    poolOptions: { forks: { singleFork: true } },
    // Libraries that keep a test file's state in their modules load afresh with the page's:
    // TanStack Query its network state, Testing Library the hooks that clean up after each test
    // and let React know it runs under test.
    server: { deps: { inline: [/@tanstack\/(react-)?query/, /@testing-library\/react/] } },
  },
});
