import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import { AppErrorBoundary } from './shell/error-boundary';
import { StartupSplash } from './shell/startup-splash';

// The first chunk holds only the splash: the rest of the interface is compiled and run while the
// splash shows, not before the first frame.
const loadApp = () => import('./shell/app');

// Mounted only into an empty #root: a second copy of the script must not take over the page.
const root = document.getElementById('root');
if (root && !root.hasChildNodes()) {
  createRoot(root).render(
    <StrictMode>
      <AppErrorBoundary>
        <StartupSplash load={loadApp} />
      </AppErrorBoundary>
    </StrictMode>,
  );
}
