// The served policy blocks inline script and eval; this file runs.
let evalRan = false;
try {
  evalRan = eval('true');
} catch (error) {
  evalRan = false;
}
report({ inlineRan: window.inlineRan === true, evalRan });
