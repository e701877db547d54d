import { useSyncExternalStore } from 'react';
import { createI18n, langTagOf } from '../../kit/index.js';
import { LANG_STORAGE_KEY } from '../settings/storageKeys.js';
import { dictionaries } from './dictionaries.js';

export const pageI18n = createI18n({ dict: dictionaries, storageKey: LANG_STORAGE_KEY, defaultLang: 'en' });

export function appLangTag() {
  return langTagOf(pageI18n.getLang());
}

export function subscribeLang(listener) {
  return pageI18n.subscribe(listener);
}

export function setAppLang(tag) {
  if (tag === appLangTag()) return;
  pageI18n.setLang(tag === 'zh-CN' ? 'zh' : tag);
}

export function tr(key, params) {
  return pageI18n.t(key, params);
}

// Built-in rule texts are dictionary keys; user rule texts are shown as written.
export function trIfKey(text) {
  return Object.hasOwn(dictionaries.en, text) ? tr(text) : text;
}

// The kit's components take "zh" where the page says "zh-CN".
export function kitLangOf(tag) {
  return tag === 'zh-CN' ? 'zh' : tag;
}

export function useLangTag() {
  return useSyncExternalStore(subscribeLang, appLangTag);
}

function syncDocumentLang() {
  try {
    document.documentElement.lang = appLangTag();
  } catch {
    // No document to label.
  }
}

pageI18n.init();
syncDocumentLang();
subscribeLang(syncDocumentLang);
