export function Segmented({ value, options, onChange, ariaLabel, disabled = false }) {
  return (
    <div className="vyk-seg" role="group" aria-label={ariaLabel} aria-disabled={disabled ? 'true' : undefined}>
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          className="vyk-seg-opt"
          aria-pressed={option.value === value}
          disabled={disabled || Boolean(option.disabled)}
          onClick={() => onChange?.(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
