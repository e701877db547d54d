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
        // Bounds for a busy machine: each browser starts and every poll waits for its state.
        test: {
          name: 'browser',
          include: ['e2e/**/*.test.js'],
          environment: 'node',
          setupFiles: ['e2e/closeBrowser.js'],
          testTimeout: 120000,
          hookTimeout: 120000,
          expect: { poll: { timeout: 30000 } },
        },
      },
    ],
  },
});
