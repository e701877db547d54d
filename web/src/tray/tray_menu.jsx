import { startTrayPage } from './trayPage.jsx';

startTrayPage();
