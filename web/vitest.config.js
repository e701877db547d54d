import { defineConfig } from 'vitest/config';

export default defineConfig({
  esbuild: { jsx: 'automatic' },
  test: {
    projects: [
      {
        extends: true,
        test: { name: 'unit', include: ['tests/**/*.test.{js,jsx}'], environment: 'jsdom' },
      },
      {
        extends: true,
        test: { name: 'browser', include: ['e2e/**/*.test.js'], environment: 'node', testTimeout: 30000, hookTimeout: 30000 },
      },
    ],
  },
});
