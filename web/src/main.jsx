import { createRoot } from 'react-dom/client';
import { App } from './app/App.jsx';
import { pageTheme } from './settings/pageTheme.js';

// The stored theme applies before the first paint; the page's stylesheets default to dark.
pageTheme.apply();
createRoot(document.getElementById('app')).render(<App />);
