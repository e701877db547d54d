// A rejection's text: an error's message, anything else as written.
export function failureText(failure) {
  return failure instanceof Error ? failure.message : String(failure);
}

// For command failures the page deliberately leaves unanswered.
export function ignoreFailure() {}
