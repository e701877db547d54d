import { useState } from 'react';
import { AboutGroup, GeneralGroup, langTagOf } from '../../kit/index.js';
import { kitLangOf, setAppLang, tr, useLangTag } from '../i18n/pageI18n.js';
import { debugLog, invoke, openUrl } from '../shell/shell.js';
import { toast } from '../view/toast.js';
import { WindowHeader } from '../view/WindowHeader.jsx';

const APP_NAME = 'Vorntide';
const REPORT_SUBJECT = 'Vorntide Problem Report';

const SECTIONS = [
  { id: 'general', label: 'set.general' },
  { id: 'about', label: 'set.about' },
];

function aboutLabels() {
  return {
    appName: tr('set.appName'),
    version: tr('set.version'),
    checkUpdate: tr('tb.checkUpdate'),
    checking: tr('upd.checking'),
    terms: tr('about.terms'),
    privacy: tr('about.privacy'),
    contact: tr('about.contact'),
    report: tr('about.report'),
    openLogs: tr('set.openLogs'),
    openLogsBtn: tr('set.openLogsBtn'),
  };
}

// A refused command is left to the page's unhandled-rejection logging.
export async function openLogFolder() {
  if (await invoke('open_log_dir')) return;
  debugLog('open_log_dir failed: logging dir unavailable');
  toast('err', tr('set.openLogsFail'));
}

function SectionNav({ current, onSelect }) {
  return (
    <aside className="set-nav">
      <nav className="set-nav-list" role="navigation">
        {SECTIONS.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            className={id === current ? 'set-nav-item on' : 'set-nav-item'}
            aria-current={id === current ? 'page' : undefined}
            onClick={() => onSelect(id)}
          >
            {tr(label)}
          </button>
        ))}
      </nav>
    </aside>
  );
}

export function SettingsView({ themePref, onThemePref, onClose, version, updateBusy, updateHidden, onCheckUpdate }) {
  const langTag = useLangTag();
  const [current, setCurrent] = useState(SECTIONS[0].id);
  return (
    <div id="settings">
      <WindowHeader title={APP_NAME} lang={langTag} onClose={onClose} />
      <SectionNav current={current} onSelect={setCurrent} />
      <main className="set-content">
        <h1 className="set-pref-title">{tr('set.prefs')}</h1>
        <section hidden={current !== 'general'}>
          <h2>{tr('set.general')}</h2>
          <div className="card-group">
            <GeneralGroup
              lang={kitLangOf(langTag)}
              theme={themePref}
              onTheme={onThemePref}
              onLang={(code) => setAppLang(langTagOf(code))}
            />
          </div>
        </section>
        <section hidden={current !== 'about'}>
          <h2>{tr('set.about')}</h2>
          <AboutGroup
            labels={aboutLabels()}
            appName={APP_NAME}
            version={version}
            checking={updateBusy}
            updateHidden={updateHidden}
            onUpdateCheck={onCheckUpdate}
            onOpenLogs={openLogFolder}
            onOpenUrl={openUrl}
            reportSubject={REPORT_SUBJECT}
          />
        </section>
      </main>
    </div>
  );
}
