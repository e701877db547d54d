import { useLayoutEffect, useRef } from 'react';

// A ref that holds the value of the latest render, for handlers attached once
// that must call the newest callback or read the newest props.
export function useLatest(value) {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}
