// Row of a component's text table for a language code; unknown codes get English.
export function textsFor(table, lang) {
  return Object.hasOwn(table, lang) ? table[lang] : table.en;
}
