import js from '@eslint/js';
import { defineConfig, globalIgnores } from 'eslint/config';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

export default defineConfig([
  globalIgnores(['dist/', 'test-output/']),
  js.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    files: ['**/*.{js,jsx,mjs}'],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'module',
      parserOptions: { ecmaFeatures: { jsx: true } },
      globals: { ...globals.browser },
    },
  },
  {
    // Build script, benchmark and browser tests run in Node.js; the unit tests in Node.js with jsdom.
    files: ['build.mjs', 'vitest.config.js', 'eslint.config.js', 'bench/**', 'e2e/**', 'tests/**'],
    languageOptions: { globals: { ...globals.node } },
  },
]);
