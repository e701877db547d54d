import { createRoot } from 'react-dom/client';

function MainWindow() {
  return (
    <>
      <header className="main-titlebar">
        <span className="main-titlebar-name">Vorntide</span>
      </header>
      <main>
        <p>Disk space analyzer</p>
      </main>
    </>
  );
}

createRoot(document.getElementById('root')).render(<MainWindow />);
