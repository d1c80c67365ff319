import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import type { DownloadProgressReport } from '../data/download-progress';
import { LanguageProvider } from '../i18n/language-provider';
import { resetApp, stubResizeObserver } from '../testing/test-app';
import { DownloadProgressDialog } from './download-progress-dialog';

const TITLE = "Téléchargement de l'audio en cours, veuillez patienter.";
const DONE = 'Téléchargement terminé! Veuillez fermer la fenêtre!';
const CUT = "La connexion a été coupée avant que le fichier n'arrive en entier.";

let stops: number;
let retries: number;

function Harness({ progress, type, failure }: { progress: DownloadProgressReport; type?: 'appLoad'; failure?: string }) {
  const [open, setOpen] = useState(true);
  return (
    <DownloadProgressDialog
      open={open}
      onOpenChange={setOpen}
      title={TITLE}
      progress={progress}
      cancel
      stopDownloading={() => stops++}
      type={type}
      failure={failure}
      onRetry={() => retries++}
    />
  );
}

function show(progress: DownloadProgressReport, type?: 'appLoad', failure?: string) {
  render(
    <LanguageProvider>
      <Harness progress={progress} type={type} failure={failure} />
    </LanguageProvider>,
  );
  return screen.getByRole('dialog');
}

beforeEach(() => {
  stubResizeObserver();
  stops = 0;
  retries = 0;
  localStorage.setItem('defauttLangue', JSON.stringify({ name: 'Français', lang: 'fr-fr', tr: 'fr' }));
});
afterEach(() => {
  cleanup();
  resetApp();
});

const buttons = (dialog: HTMLElement) => within(dialog).queryAllByRole('button').map((button) => button.getAttribute('aria-label') ?? button.textContent);

it.each<[string, DownloadProgressReport, 'appLoad' | undefined, string, string[], string, string?]>([
  ['a running download', { percent: 37, downloadSize: 1.5, totalSize: 4 }, undefined, TITLE, ['Annuler', 'Fermer'], '37%1.5M / 4M'],
  ['a download of unknown length', { percent: 0, downloadSize: 0.7, totalSize: 0 }, undefined, TITLE, ['Annuler', 'Fermer'], '0%'],
  ['a finished download', { percent: 100, downloadSize: 4, totalSize: 4 }, undefined, DONE, ['Fermer'], '100%4M / 4M'],
  ['a running download the page started', { percent: 37, downloadSize: 1.5, totalSize: 4 }, 'appLoad', TITLE, [], '37%1.5M / 4M'],
  ['a finished download the page started', { percent: 100, downloadSize: 4, totalSize: 4 }, 'appLoad', DONE, ['Fermer'], '100%4M / 4M'],
  ['a failed download, where it stopped', { percent: 37, downloadSize: 1.5, totalSize: 4 }, undefined, CUT, ['Réessayer', 'Fermer'], '37%1.5M / 4M', 'Connection closed'],
  ['a failed download the page started', { percent: 37, downloadSize: 1.5, totalSize: 4 }, 'appLoad', CUT, ['Réessayer', 'Fermer'], '37%1.5M / 4M', 'Connection closed'],
])('shows %s with its heading, its buttons and its figures', (_, progress, type, heading, offered, figures, failure) => {
  const dialog = show(progress, type, failure);
  expect(within(dialog).getByRole('heading').textContent).toBe(heading);
  expect(within(dialog).getByRole('progressbar').getAttribute('aria-valuenow')).toBe(String(progress.percent));
  expect(buttons(dialog)).toEqual(offered);
  expect(dialog.querySelector('[data-download-percent]')!.parentElement!.textContent).toBe(figures);
});

it('stops the download from its red cross, and closes', () => {
  const dialog = show({ percent: 12, downloadSize: 0.5, totalSize: 4 });
  fireEvent.click(within(dialog).getByRole('button', { name: 'Annuler' }));
  expect(stops).toBe(1);
  expect(screen.queryByRole('dialog')).toBeNull();
});

it('leaves a running download in the background when closed, without stopping it', async () => {
  const dialog = show({ percent: 12, downloadSize: 0.5, totalSize: 4 });
  // Broke: the red cross took the focus on opening, so Escape closed its tooltip, and Enter cancelled.
  expect(document.activeElement).toBe(dialog);
  fireEvent.keyDown(dialog, { key: 'Escape' });
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  expect(stops).toBe(0);
});

it('keeps a download the page started open until it is done', () => {
  const dialog = show({ percent: 12, downloadSize: 0.5, totalSize: 4 }, 'appLoad');
  fireEvent.keyDown(dialog, { key: 'Escape' });
  expect(screen.getByRole('dialog')).toBe(dialog);
});

it('tells why a download failed under its heading, and tries it again in one press', () => {
  const dialog = show({ percent: 37, downloadSize: 1.5, totalSize: 4 }, undefined, 'The transfer stalled: no data came for 30 s');
  expect(within(dialog).getByRole('heading').textContent).toBe("Le serveur a cessé d'envoyer le fichier.");
  expect(dialog.querySelector('[data-download-failure-detail]')?.textContent).toBe('The transfer stalled: no data came for 30 s');
  expect(within(dialog).getByRole('progressbar').firstElementChild?.className).toMatch(/bg-red-600/);
  fireEvent.click(within(dialog).getByRole('button', { name: 'Réessayer' }));
  expect(retries).toBe(1);
});
