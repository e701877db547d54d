export function SettingsRow({ label, htmlFor, hint, children }) {
  return (
    <div className="vyk-row vyk-setrow">
      <label className="vyk-label" htmlFor={htmlFor}>
        {label}
      </label>
      <div className="vyk-control">{children}</div>
      {hint && <p className="vyk-row-hint">{hint}</p>}
    </div>
  );
}
