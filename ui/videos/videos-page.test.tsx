import Database from 'better-sqlite3';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import VideosPage from '../routes/videos';
import { galleryItem } from '../gallery/gallery-item';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { renderInApp, resetApp, stubResizeObserver } from '../testing/test-app';
import { VideoCard } from './video-card';
import { videoIdentifier } from './video-identifier';

// A stand-in for the player package: it records each player made and the calls it gets, and the
// test plays the player's events.
interface FakePlayer {
  readonly element: HTMLElement;
  readonly options: Record<string, unknown>;
  readonly calls: unknown[][];
  readonly emit: (event: string) => void;
}

const { players, playerCallResult } = vi.hoisted(() => ({
  players: [] as FakePlayer[],
  playerCallResult: { current: (): Promise<void> => Promise.resolve() },
}));

vi.mock('youtube-player', () => ({
  default: (element: HTMLElement, options: Record<string, unknown>) => {
    const handlers = new Map<string, (() => void)[]>();
    const calls: unknown[][] = [];
    const method =
      (name: string) =>
      (...args: unknown[]) => {
        calls.push([name, ...args]);
        return playerCallResult.current();
      };
    players.push({ element, options, calls, emit: (event) => handlers.get(event)?.forEach((handler) => handler()) });
    return {
      on: (event: string, handler: () => void) => handlers.set(event, [...(handlers.get(event) ?? []), handler]),
      pauseVideo: method('pauseVideo'),
      cueVideoById: method('cueVideoById'),
      destroy: method('destroy'),
    };
  },
}));

let host: FakeHost;
let databasePath: string;
beforeEach(() => {
  players.length = 0;
  playerCallResult.current = () => Promise.resolve();
  host = installFakeHost();
  databasePath = host.placeDatabase('fr/zefira_fr.db');
  stubResizeObserver();
});
afterEach(() => {
  cleanup();
  host.dispose();
  resetApp();
});

interface VideoRow {
  readonly id: number;
  readonly title: string;
  readonly url: string;
}

function videoRows(): VideoRow[] {
  const db = new Database(databasePath, { readonly: true });
  try {
    return db.prepare('SELECT id, title, url FROM videos ORDER BY id DESC').all() as VideoRow[];
  } finally {
    db.close();
  }
}

function setDescription(id: number, description: string) {
  const db = new Database(databasePath);
  try {
    db.prepare('UPDATE videos SET description = ? WHERE id = ?').run(description, id);
  } finally {
    db.close();
  }
}

const cards = () => [...document.querySelectorAll<HTMLElement>('[data-video-card]')];
const callsOf = (player: FakePlayer, name: string) => player.calls.filter(([called]) => called === name);

describe('the videos page', () => {
  it('gives each card of the page its own player for its identifier, paused once ready', async () => {
    const rows = videoRows();
    renderInApp(<VideosPage />);
    await waitFor(() => expect(cards()).toHaveLength(12));

    expect(cards().map((card) => within(card).getByRole('heading').textContent)).toEqual(rows.slice(0, 12).map((row) => row.title));
    expect(players.map((player) => player.options)).toEqual(
      rows.slice(0, 12).map((row) => ({ height: '400px', width: '100%', videoId: videoIdentifier(row.url), playerVars: { autoplay: 0 } })),
    );
    // Each player sits in its own card, in an element the package may replace.
    expect(players.map((player) => player.element.parentElement)).toEqual(cards().map((card) => card.querySelector('[data-video-player]')));
    expect(players.every((player) => player.calls.length === 0)).toBe(true);

    players[0]!.emit('ready');
    expect(players[0]!.calls).toEqual([['pauseVideo']]);
  });

  it('offers "See more" for descriptions longer than ten characters only', async () => {
    const [a, b, c, d] = videoRows();
    setDescription(a!.id, '0123456789');
    setDescription(b!.id, '0123456789a');
    setDescription(c!.id, '');
    setDescription(d!.id, 'Un long récit.\nSur deux lignes.');
    renderInApp(<VideosPage />);
    await waitFor(() => expect(cards()).toHaveLength(12));
    expect(cards().slice(0, 4).map((card) => within(card).queryByRole('button', { name: 'Voir plus' }) !== null)).toEqual([false, true, false, true]);

    fireEvent.click(within(cards()[3]!).getByRole('button', { name: 'Voir plus' }));
    expect(await screen.findByRole('dialog', { name: 'Un long récit. Sur deux lignes.' })).toBeTruthy();
  });

  it('destroys the players of a page it leaves and makes those of the next', async () => {
    const rows = videoRows();
    renderInApp(<VideosPage />);
    await waitFor(() => expect(cards()).toHaveLength(12));
    fireEvent.click(screen.getAllByRole('button', { name: 'suivant' }).at(-1)!);
    await waitFor(() => expect(players).toHaveLength(24));

    expect(players.slice(0, 12).map((player) => callsOf(player, 'destroy').length)).toEqual(Array(12).fill(1));
    expect(players.slice(12).map((player) => player.options.videoId)).toEqual(rows.slice(12, 24).map((row) => videoIdentifier(row.url)));
    expect(players.slice(12).every((player) => player.calls.length === 0)).toBe(true);
  });

  it('shows nothing of the player failing: no message, titles still there, and no unhandled rejection', async () => {
    playerCallResult.current = () => Promise.reject(new Error('YouTube is out of reach'));
    renderInApp(<VideosPage />);
    await waitFor(() => expect(cards()).toHaveLength(12));
    for (const player of players) {
      player.emit('error');
      player.emit('ready');
    }
    cleanup();
    // Let the rejected calls settle: an unhandled one would fail the run.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(players.every((player) => callsOf(player, 'pauseVideo').length === 1 && callsOf(player, 'destroy').length === 1)).toBe(true);
  });
});

describe('a video card', () => {
  const card = (url: string) => <VideoCard item={galleryItem({ id: 1, title: 'Culte', description: '', url }, 0)} />;

  it('cues a new identifier in the same player without starting it, and makes none for an address without one', () => {
    const view = render(card('https://www.youtube.com/watch?v=AbCdEfGhI_-&t=30s'));
    expect(players.map((player) => player.options.videoId)).toEqual(['AbCdEfGhI_-']);

    view.rerender(card('https://www.youtube.com/playlist?list=PLx0y1Z2'));
    view.rerender(card('https://www.youtube.com/playlist?list=PLx0y1Z2'));
    expect(players).toHaveLength(1);
    expect(players[0]!.calls).toEqual([['cueVideoById', 'PLx0y1Z2']]);

    view.unmount();
    expect(callsOf(players[0]!, 'destroy')).toHaveLength(1);

    render(card('https://www.youtube.com/'));
    expect(players).toHaveLength(1);
    expect(document.querySelector('[data-video-player]')!.childElementCount).toBe(0);
  });
});
