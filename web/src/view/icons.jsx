// The toolbar's line icons: 14 × 14 px on a 16-unit grid, in the text colour.
const GEAR_OUTLINE =
  'M12.76 6.45L14.45 6.59L14.45 9.41L12.76 9.55L12.46 10.27L13.56 11.56L11.56 13.56L10.27 12.46L9.55 12.76' +
  'L9.41 14.45L6.59 14.45L6.45 12.76L5.73 12.46L4.44 13.56L2.44 11.56L3.54 10.27L3.24 9.55L1.55 9.41L1.55 6.59' +
  'L3.24 6.45L3.54 5.73L2.44 4.44L4.44 2.44L5.73 3.54L6.45 3.24L6.59 1.55L9.41 1.55L9.55 3.24L10.27 3.54' +
  'L11.56 2.44L13.56 4.44L12.46 5.73Z';

function LineIcon({ strokeWidth, children, ...rest }) {
  return (
    <svg
      width="14"
      height="14"
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      aria-hidden="true"
      {...rest}
    >
      {children}
    </svg>
  );
}

// Two circles about the centre.
export function FreeSpaceIcon() {
  return (
    <LineIcon strokeWidth="1.5">
      <circle cx="8" cy="8" r="6" />
      <circle cx="8" cy="8" r="2.2" />
    </LineIcon>
  );
}

// A dashed rounded square with a question mark inside.
export function UnscannedIcon() {
  return (
    <LineIcon strokeWidth="1.4">
      <rect x="2.5" y="2.5" width="11" height="11" rx="1.5" strokeDasharray="3 2" />
      <text x="8" y="11.5" textAnchor="middle" fontSize="8" fill="currentColor" stroke="none">
        ?
      </text>
    </LineIcon>
  );
}

// A gear outline around a circle.
export function SettingsIcon() {
  return (
    <LineIcon strokeWidth="1.5" strokeLinecap="round" strokeLinejoin="round">
      <path d={GEAR_OUTLINE} />
      <circle cx="8" cy="8" r="2.2" />
    </LineIcon>
  );
}
