// Each browser test file ends with its browser closed.
import { afterAll } from 'vitest';
import { closeBrowser } from './chromium.js';

afterAll(closeBrowser);
