import Database from 'better-sqlite3';
import { act, cleanup, screen, waitFor } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { renderInApp, resetApp } from '../testing/test-app';
import { BiographyPage } from './biography-page';

// The page over the generated French database, in the French interface.
let host: FakeHost;
let databasePath: string;
beforeEach(() => {
  host = installFakeHost();
  databasePath = host.placeDatabase('fr/zefira_fr.db');
});
afterEach(() => {
  cleanup();
  host.dispose();
  resetApp();
});

const WAITING = 'En cours de chargement, veuillez partientez...';
const NOT_AVAILABLE = "n'est pas disponible pour le moment";
const text = () => document.querySelector<HTMLElement>('[data-biography-text]');
const statusTexts = () => screen.queryAllByText((_, node) => node?.tagName === 'P' && [WAITING, NOT_AVAILABLE].includes(node.textContent ?? ''));

describe('BiographyPage', () => {
  it('shows the first biography beside the portrait, its plain headings emphasised, in the reader\'s text size', async () => {
    const app = renderInApp(<BiographyPage />);
    expect(statusTexts().map((node) => node.textContent)).toEqual([WAITING, WAITING]);
    await waitFor(() => expect(text()).not.toBeNull());
    expect(statusTexts()).toEqual([]);
    expect(host.statements()).toEqual([{ query: 'SELECT * FROM biographies LIMIT 1', values: [] }]);

    const portrait = screen.getByRole<HTMLImageElement>('img', { name: 'background' });
    expect([portrait.getAttribute('src'), portrait.width, portrait.height]).toEqual(['/images/photo-prophete.jpg', 200, 200]);
    const headings = [...text()!.querySelectorAll('h1, h2')];
    expect(headings.length).toBeGreaterThan(1);
    for (const heading of headings) {
      const emphasised = heading.attributes.length === 0;
      expect(heading.firstElementChild?.tagName === 'B').toBe(emphasised);
    }
    expect(text()!.style.fontSize).toBe('16px');
    act(() => app.reading().setFontSize(24));
    expect(text()!.style.fontSize).toBe('24px');
  });

  it('says "not available" twice, above and in the skeleton, for a database without a biography', async () => {
    const connection = new Database(databasePath);
    connection.prepare('DELETE FROM biographies').run();
    connection.close();
    renderInApp(<BiographyPage />);
    await waitFor(() => expect(statusTexts().map((node) => node.textContent)).toEqual([NOT_AVAILABLE, NOT_AVAILABLE]));
    expect(text()).toBeNull();
    expect(screen.queryByRole('img')).toBeNull();
  });
});
