// The page's TypeScript is linted with its types (floating promises, misused promises) and the
// React hooks rules; the end-to-end tests, benchmarks and build configs as plain modules for Node.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['build/', 'ui/dist/', 'node_modules/', 'e2e/screenshots/', 'tools/', 'native/'] },
  {
    files: ['ui/**/*.{ts,tsx}'],
    ignores: ['ui/vite.config.ts'],
    extends: [js.configs.recommended, tseslint.configs.recommendedTypeChecked, reactHooks.configs.flat.recommended],
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
      globals: globals.browser,
    },
    rules: {
      // Only says which components the React Compiler would skip; the page is not compiled by it.
      'react-hooks/incompatible-library': 'off',
    },
  },
  {
    // The host rejects a command with a plain string; the bridge passes it on and the fakes that
    // play the host in tests do the same, their async functions turning a throw into a rejection.
    files: ['ui/host/bridge.ts', 'ui/testing/**', 'ui/**/*.test.{ts,tsx}'],
    rules: {
      '@typescript-eslint/only-throw-error': 'off',
      '@typescript-eslint/prefer-promise-reject-errors': 'off',
      '@typescript-eslint/require-await': 'off',
    },
  },
  {
    files: ['**/*.{js,mjs}', 'ui/vite.config.ts'],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.node },
  },
  {
    // Functions handed to page.evaluate() run in the page.
    files: ['e2e/**/*.mjs', 'bench/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
