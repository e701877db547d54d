// The five page languages, in the order of every language list.
export const languageCatalogue = [
  { code: 'zh', native: '中文', bcp47: 'zh-CN', enName: 'Chinese' },
  { code: 'en', native: 'English', bcp47: 'en-US', enName: 'English' },
  { code: 'de', native: 'Deutsch', bcp47: 'de-DE', enName: 'German', maxButtonChars: 24 },
  { code: 'ja', native: '日本語', bcp47: 'ja-JP', enName: 'Japanese' },
  { code: 'es', native: 'Español', bcp47: 'es-ES', enName: 'Spanish' },
];

const codes = languageCatalogue.map((language) => language.code);

export function isLangCode(value) {
  return typeof value === 'string' && codes.includes(value);
}

// Browser language tag to page language: any Chinese variant gives "zh",
// otherwise the longest other code the tag begins with, else English.
export function matchLangTag(tag) {
  if (typeof tag !== 'string' || tag === '') return 'en';
  const lower = tag.toLowerCase();
  if (lower.startsWith('zh')) return 'zh';
  const prefixes = codes
    .filter((code) => code !== 'zh' && code !== 'en' && lower.startsWith(code))
    .sort((a, b) => b.length - a.length);
  return prefixes[0] ?? 'en';
}

// The page names Chinese by its region tag and every other language by its code.
export function langTagOf(code) {
  return isLangCode(code) && code !== 'zh' ? code : 'zh-CN';
}
