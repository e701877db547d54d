import de from './de.js';
import en from './en.js';
import es from './es.js';
import ja from './ja.js';
import zh from './zh.js';

export const dictionaries = { zh, en, de, ja, es };
