import { useId } from 'react';
import { languageCatalogue } from './languages.js';
import { Segmented } from './Segmented.jsx';
import { SettingsRow } from './SettingsRow.jsx';

const TEXTS = {
  en: { theme: 'Theme', language: 'Language', themeSystem: 'System', themeLight: 'Light', themeDark: 'Dark' },
  zh: { theme: '主题', language: '语言', themeSystem: '跟随系统', themeLight: '浅色', themeDark: '深色' },
  de: {
    theme: 'Erscheinungsbild',
    language: 'Sprache',
    themeSystem: 'System',
    themeLight: 'Hell',
    themeDark: 'Dunkel',
  },
  ja: { theme: 'テーマ', language: '言語', themeSystem: 'システムに従う', themeLight: 'ライト', themeDark: 'ダーク' },
  es: { theme: 'Tema', language: 'Idioma', themeSystem: 'Sistema', themeLight: 'Claro', themeDark: 'Oscuro' },
};

const ALL_CODES = languageCatalogue.map((language) => language.code);

function textsOf(lang) {
  return { ...TEXTS.en, ...(Object.hasOwn(TEXTS, lang) ? TEXTS[lang] : {}) };
}

export function GeneralGroup({ lang = 'en', theme, onTheme, onLang, langs = ALL_CODES, disabled }) {
  const texts = textsOf(lang);
  const langId = useId();
  const languages = langs.map((code) => languageCatalogue.find((language) => language.code === code)).filter(Boolean);
  const themeOptions = [
    { value: 'system', label: texts.themeSystem },
    { value: 'light', label: texts.themeLight },
    { value: 'dark', label: texts.themeDark },
  ];
  return (
    <div className="vyk-general">
      <SettingsRow label={texts.theme}>
        <Segmented
          value={theme}
          options={themeOptions}
          onChange={onTheme}
          ariaLabel={texts.theme}
          disabled={Boolean(disabled)}
        />
      </SettingsRow>
      <SettingsRow label={texts.language} htmlFor={langId}>
        <select
          id={langId}
          className="vyk-select"
          aria-label={texts.language}
          value={lang}
          disabled={disabled}
          onChange={(event) => onLang?.(event.target.value)}
        >
          {languages.map((language) => (
            <option key={language.code} value={language.code}>
              {language.native}
            </option>
          ))}
        </select>
      </SettingsRow>
    </div>
  );
}
