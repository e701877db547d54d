export function ExternalLinkIcon() {
  return (
    <svg
      className="vyk-ext"
      width="14"
      height="14"
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.5"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      <path d="M6.5 3.5H3.5v9h9V9.5" />
      <path d="M9.5 3.5h3v3" />
      <path d="M12.5 3.5 8 8" />
    </svg>
  );
}
