import { fileURLToPath } from 'node:url';

// Tailwind looks for its configuration in the working directory unless told: the page is built
// from the repository root with ui/ as Vite's root.
export default {
  plugins: {
    tailwindcss: { config: fileURLToPath(new URL('./tailwind.config.js', import.meta.url)) },
    autoprefixer: {},
  },
};
