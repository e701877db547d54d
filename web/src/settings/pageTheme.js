import { createThemeController } from '../../kit/index.js';
import { THEME_STORAGE_KEY } from './storageKeys.js';

// The main page's one theme controller; the root component calls its init once mounted.
export const pageTheme = createThemeController({ storageKey: THEME_STORAGE_KEY });
