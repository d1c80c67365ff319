// Brand colours are written as hex or RGB channels: the web view (Chromium 102) has no oklch().
/** @type {import('tailwindcss').Config} */
export default {
  darkMode: 'class',
  // Tailwind's defaults for its composed utilities (transforms, rings, shadows, filters) go only
  // to the elements whose classes use them, not to every element: fifty custom properties set
  // on each element made every style recalculation of the page about three times as long.
  experimental: { optimizeUniversalDefaults: true },
  content: { relative: true, files: ['./index.html', './**/*.{ts,tsx}'] },
  theme: {
    extend: {
      colors: {
        sand: '#e4cdaa',
        indigo: '#2b4c9b',
        ocean: '#2d6b8f',
        lime: '#a29140',
        // Theme-dependent roles; the values live in index.css, per theme.
        background: 'rgb(var(--background) / <alpha-value>)',
        foreground: 'rgb(var(--foreground) / <alpha-value>)',
        muted: 'rgb(var(--muted) / <alpha-value>)',
        surface: 'rgb(var(--surface) / <alpha-value>)',
        line: 'rgb(var(--line) / <alpha-value>)',
        accent: 'rgb(var(--accent) / <alpha-value>)',
        sidebar: 'rgb(var(--sidebar) / <alpha-value>)',
      },
      fontFamily: {
        sans: [
          'system-ui',
          '-apple-system',
          '"Segoe UI"',
          'Roboto',
          '"Noto Sans"',
          '"Helvetica Neue"',
          'Arial',
          '"Noto Sans CJK SC"',
          '"Noto Sans Arabic"',
          '"Noto Sans Devanagari"',
          'sans-serif',
        ],
      },
      keyframes: {
        'turn': { to: { transform: 'rotate(360deg)' } },
      },
      animation: {
        'turn': 'turn 2s linear infinite',
      },
    },
  },
  plugins: [],
};
