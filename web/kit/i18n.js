import { isLangCode, matchLangTag } from './languages.js';
import { createListeners } from './listeners.js';
import { pageStorage, readStored, writeStored } from './storage.js';

// Replaces each "{name}" that has a parameter, in one pass over the text:
// inserted values are never searched for placeholders.
export function fillPlaceholders(text, params) {
  if (typeof text !== 'string' || !params) return text;
  return text.replace(/\{([^{}]*)\}/g, (placeholder, name) =>
    Object.hasOwn(params, name) ? String(params[name]) : placeholder,
  );
}

function lookup(dictionary, key) {
  return dictionary && Object.hasOwn(dictionary, key) ? dictionary[key] : undefined;
}

export function createI18n(options) {
  const { dict, storageKey = 'vyk.lang', storage = pageStorage(), defaultLang = 'zh' } = options;
  const navigator = 'navigator' in options ? options.navigator : globalThis.navigator;
  const listeners = createListeners();
  let lang = defaultLang;

  function detectedLang() {
    const stored = readStored(storage, storageKey);
    if (isLangCode(stored)) return stored;
    const tag = navigator?.language;
    if (typeof tag === 'string' && tag !== '') return matchLangTag(tag);
    return defaultLang;
  }

  return {
    getLang: () => lang,
    setLang(code) {
      if (!isLangCode(code)) return;
      lang = code;
      listeners.notify();
      writeStored(storage, storageKey, code);
    },
    subscribe: listeners.subscribe,
    init() {
      lang = detectedLang();
    },
    t(key, params) {
      const text = lookup(dict[lang], key) ?? lookup(dict.en, key) ?? key;
      return fillPlaceholders(text, params);
    },
  };
}
