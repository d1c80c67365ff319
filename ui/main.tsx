import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import { App } from './shell/app';

// Mounted only into an empty #root: a second copy of the script must not take over the page.
const root = document.getElementById('root');
if (root && !root.hasChildNodes()) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
