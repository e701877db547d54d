// Reports what an earlier run left in local storage, then leaves its own mark.
const found = localStorage.getItem('vorntide_test');
localStorage.setItem('vorntide_test', 'kept');
report({ found });
