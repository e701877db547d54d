import { startTrayPage } from './tray/trayPage.jsx';

startTrayPage();
