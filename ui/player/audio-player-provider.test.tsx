import { act, fireEvent, renderHook, screen, waitFor, within } from '@testing-library/react';
import Database from 'better-sqlite3';
import { HISTORY_KEY, type DownloadHistoryEntry } from '../media/download-history';
import { contentFixture } from '../testing/content-fixtures';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { endMediaTest, goOffline, renderWithMedia, stubMediaElements, type MediaElementSpies } from '../testing/media-providers';
import { itemType, useAudioPlayer, type AudioPlayer } from './audio-player-provider';
import { shortTitle } from './audio-player-bar';

// The recording address a generated database holds: it names the sample media server of the build.
function audioOf(database: string, query: string, value: number): string {
  const connection = new Database(contentFixture(database), { readonly: true });
  try {
    return String((connection.prepare(query).get(value) as { audio: unknown }).audio);
  } finally {
    connection.close();
  }
}
const sermonAudio = (number: number) => audioOf('fr/zefira_fr.db', 'SELECT audio FROM sermons WHERE number = ?', number);

// The generated French content: sermon n has the id 100 + n; sermons 5, 7, 10, 69 and 70 have no
// recording. Album 1 holds songs 1 to 112 in that order.
const SERMON_1 = { url: sermonAudio(1), title: 'T52-0309 : La promesse sur la montagne', id: 101 };
const SERMON_2 = { url: sermonAudio(2), title: 'T52-0315 : La lampe au-delà de la mer', id: 102 };

let host: FakeHost;
let play: MediaElementSpies['play'];
let pause: MediaElementSpies['pause'];
let player: AudioPlayer;

function Probe() {
  // eslint-disable-next-line react-hooks/globals -- the test reads the player as last rendered
  player = useAudioPlayer();
  return null;
}

const placeDownload = (relativePath: string) => host.placeDownload(relativePath);

const item = () => ({ url: player.audioUrl, title: player.audioTitle, id: player.audioId, album: player.albumId, autoPlay: player.autoPlay });
const bar = () => document.querySelector<HTMLElement>('[data-player-bar]');

beforeEach(() => {
  ({ play, pause } = stubMediaElements());
  host = installFakeHost();
  host.placeDatabase('fr/zefira_fr.db');
  host.placeDatabase('common/common.db');
  renderWithMedia(<Probe />);
});
afterEach(() => endMediaTest(host));

describe('the played address', () => {
  it('is the file on disk when there is one, even online', async () => {
    placeDownload('Alvectobrenn/Sermons/fr/fr/T520309_La_promesse_sur_la_montagne.mp3');
    act(() => player.setAudio(SERMON_1.url, SERMON_1.title, SERMON_1.id, undefined, true));
    await waitFor(() => expect(player.playedAudioUrl).toBe('tobrenn-test-media://files/Sermons/fr/fr/T520309_La_promesse_sur_la_montagne.mp3'));
    expect(bar()?.hidden).toBe(false);
  });

  it('is the remote address online when the file is not on disk', async () => {
    act(() => player.setAudio(SERMON_2.url, SERMON_2.title, SERMON_2.id, undefined, true));
    await waitFor(() => expect(player.playedAudioUrl).toBe(SERMON_2.url));
  });

  it("offline without the file, says so and clears the item, which takes the bar away", async () => {
    goOffline();
    act(() => player.setAudio(SERMON_2.url, SERMON_2.title, SERMON_2.id, undefined, true));
    const alert = await screen.findByRole('dialog');
    expect(within(alert).getByText('Vous êtes hors ligne. Veuillez vous connecter à Internet pour télécharger.')).toBeTruthy();
    expect(item()).toMatchObject({ url: '', title: '', id: 0 });
    expect(bar()).toBeNull();
  });

  it('looks for a verse file and a hymn in their own folders', async () => {
    placeDownload('Alvectobrenn/Others/fr/fr/tb3v21.mp3');
    act(() => player.setAudio('https://media.test/tb3-v2-1.mp3', 'tb3v21', 103));
    await waitFor(() => expect(player.playedAudioUrl).toBe('tobrenn-test-media://files/Others/fr/fr/tb3v21.mp3'));
    placeDownload('Alvectobrenn/Hymns/4_La_route_mene_a_la_maison.mp3');
    act(() => player.setAudio('https://media.test/h4.mp3', '4. La route mène à la maison', 4, 1));
    await waitFor(() => expect(player.playedAudioUrl).toBe('tobrenn-test-media://files/Hymns/4_La_route_mene_a_la_maison.mp3'));
  });
});

describe('next and previous', () => {
  const start = async (url: string, title: string, id: number, album?: number) => {
    act(() => player.setAudio(url, title, id, album, false));
    await waitFor(() => expect(player.playedAudioUrl).not.toBe(''));
  };

  it('follow the sermons by number, playing at once', async () => {
    await start(SERMON_1.url, SERMON_1.title, SERMON_1.id);
    await act(() => player.playNext('fr-fr', 'Sermons'));
    expect(item()).toEqual({ url: SERMON_2.url, title: SERMON_2.title, id: 102, album: undefined, autoPlay: true });
    await act(() => player.playPrevious('fr-fr', 'Sermons'));
    expect(item()).toMatchObject({ url: SERMON_1.url, id: 101 });
  });

  it.each([
    ['previous at the first sermon', SERMON_1, 'previous'],
    ['next onto a sermon without a recording', { url: 'https://media.test/4.mp3', title: 'T52-0326 : La lumière à minuit', id: 104 }, 'next'],
    ['next after the last sermon, repeating nothing', { url: 'https://media.test/70.mp3', title: 'T : Dernier', id: 170 }, 'next'],
  ] as const)('change nothing: %s', async (_, from, direction) => {
    await start(from.url, from.title, from.id);
    const before = item();
    await act(() => (direction === 'next' ? player.playNext('fr-fr', 'Sermons') : player.playPrevious('fr-fr', 'Sermons')));
    expect(item()).toEqual(before);
  });

  it('with "repeat all", go from the last sermon back to the one next was first asked from', async () => {
    await start(SERMON_1.url, SERMON_1.title, SERMON_1.id);
    act(() => player.setRepeatMode('all'));
    await act(() => player.playNext('fr-fr', 'Sermons'));
    await start('https://media.test/70.mp3', 'T : Dernier', 170);
    await act(() => player.playNext('fr-fr', 'Sermons'));
    expect(item()).toMatchObject({ url: SERMON_1.url, title: SERMON_1.title, id: 101, autoPlay: true });
  });

  it('keep a hymn in its album, in order, and wrap within it', async () => {
    await start('https://media.test/111.mp3', '111. Chant', 111, 1);
    act(() => player.setRepeatMode('all'));
    await act(() => player.playNext('fr-fr', 'Hymns'));
    expect(item()).toMatchObject({
      id: 112,
      album: 1,
      url: audioOf('common/common.db', 'SELECT audio FROM sings WHERE album_id = 1 AND "order" = ?', 112),
    });
    expect(player.audioTitle).not.toContain(' : ');
    await act(() => player.playNext('fr-fr', 'Hymns'));
    expect(item()).toMatchObject({ id: 111, album: 1 });
    await act(() => player.playPrevious('fr-fr', 'Hymns'));
    expect(item()).toMatchObject({ id: 110, album: 1 });
  });

  it('follow the download history for an item started from it, and stop at its ends', async () => {
    const entry = (modelId: number, name: string): DownloadHistoryEntry => ({
      fileName: name.replace(/\W/g, ''), fileOriginalName: name, url: `https://media.test/${modelId}.mp3`, lng: 'fr-fr',
      folder: 'Sermons', progress: 100, downloadedSize: 1, totalSize: 1, status: 'completed', modelId,
    });
    localStorage.setItem(HISTORY_KEY, JSON.stringify([entry(140, 'T : Quarante'), entry(103, 'T : Trois')]));
    act(() => player.setAudio('https://media.test/140.mp3', 'T : Quarante', 140, undefined, true, 'T : Quarante'));
    await act(() => player.playNext('fr-fr', 'Sermons'));
    expect(item()).toMatchObject({ url: 'https://media.test/103.mp3', title: 'T : Trois', id: 103 });
    expect(player.fileOriginalName).toBe('T : Quarante');
    await act(() => player.playNext('fr-fr', 'Sermons'));
    expect(item()).toMatchObject({ id: 103 });
    await act(() => player.playPrevious('fr-fr', 'Sermons'));
    await act(() => player.playPrevious('fr-fr', 'Sermons'));
    expect(item()).toMatchObject({ id: 140 });
  });

  it('offline, move only to a sermon whose recording is on disk', async () => {
    placeDownload('Alvectobrenn/Sermons/fr/fr/T520309_La_promesse_sur_la_montagne.mp3');
    await start(SERMON_1.url, SERMON_1.title, SERMON_1.id);
    goOffline();
    await act(() => player.playNext('fr-fr', 'Sermons'));
    expect(item()).toMatchObject({ id: 101 });
    expect(await screen.findByRole('dialog')).toBeTruthy();
  });

  it('log a failing query and leave the item', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await start(SERMON_1.url, SERMON_1.title, SERMON_1.id);
    host.placeDatabase('fr/zefira_fr.db', 'common/common.db');
    await act(() => player.playNext('fr-fr', 'Sermons'));
    expect(item()).toMatchObject({ id: 101 });
    expect(errors.mock.calls.some(([line]) => line === '🔥 ERREUR dans findNextSong :')).toBe(true);
  });
});

it('plays and pauses the widget\'s audio element', async () => {
  act(() => player.setAudio(SERMON_2.url, SERMON_2.title, SERMON_2.id));
  await waitFor(() => expect(player.audioRef.current).toBeInstanceOf(HTMLAudioElement));
  const audio = player.audioRef.current!;
  vi.spyOn(audio, 'paused', 'get').mockReturnValue(true);
  act(() => player.togglePlayPause());
  expect(play).toHaveBeenCalled();
  vi.spyOn(audio, 'paused', 'get').mockReturnValue(false);
  act(() => player.togglePlayPause());
  expect(pause).toHaveBeenCalled();
});

describe('the bar', () => {
  const show = async () => {
    act(() => player.setAudio(SERMON_2.url, SERMON_2.title, SERMON_2.id, undefined, true));
    await waitFor(() => expect(bar()?.hidden).toBe(false));
    return bar()!;
  };

  it('is absent without an item, and hidden until the address is known', async () => {
    expect(bar()).toBeNull();
    act(() => player.setAudio(SERMON_2.url, SERMON_2.title, SERMON_2.id));
    expect(bar()?.hidden).toBe(true);
    await waitFor(() => expect(bar()?.hidden).toBe(false));
  });

  it('stops after its question, and keeps playing when the reader cancels', async () => {
    const shown = await show();
    fireEvent.click(within(shown).getByRole('button', { name: 'Arrêter' }));
    let question = await screen.findByRole('dialog');
    expect(within(question).getByText("Voulez-vous vraiment arrêter l'audio et fermer le lecteur?")).toBeTruthy();
    fireEvent.click(within(question).getByRole('button', { name: 'Annuler' }));
    expect(bar()).not.toBeNull();

    fireEvent.click(within(shown).getByRole('button', { name: 'Arrêter' }));
    question = await screen.findByRole('dialog');
    fireEvent.click(within(question).getByRole('button', { name: 'Confirmer' }));
    expect(pause).toHaveBeenCalled();
    expect(bar()).toBeNull();
    expect(item()).toMatchObject({ url: '', title: '', id: 0 });
  });

  it('after a stop, starts the next item on its own address, never on the one stopped', async () => {
    // Broke: the rebuilt bar started on the stopped item's address until the new one was found.
    await show();
    act(() => player.setAudio('', '', 0));
    placeDownload('Alvectobrenn/Sermons/fr/fr/T520309_La_promesse_sur_la_montagne.mp3');
    act(() => player.setAudio(SERMON_1.url, SERMON_1.title, SERMON_1.id, undefined, true));
    expect(bar()?.querySelector('audio')?.getAttribute('src') ?? null).not.toBe(SERMON_2.url);
    await waitFor(() => expect(bar()?.querySelector('audio')?.src).toBe('tobrenn-test-media://files/Sermons/fr/fr/T520309_La_promesse_sur_la_montagne.mp3'));
  });

  it('moves the repeat mode from none to one to all and back', async () => {
    const shown = await show();
    const modes = [];
    for (let press = 0; press < 3; press++) {
      const button = within(shown).getByRole('button', { name: /^Répétition/ });
      modes.push(`${button.dataset.repeatMode}:${button.getAttribute('aria-label')}`);
      fireEvent.click(button);
    }
    expect(modes).toEqual(['none:Répétition : désactivée', 'one:Répétition : cet audio', 'all:Répétition : tout']);
    expect(player.repeatMode).toBe('none');
  });

  it('at the end of an item plays it again with "repeat one", and the next one otherwise', async () => {
    const shown = await show();
    const audio = shown.querySelector('audio')!;
    act(() => player.setRepeatMode('one'));
    audio.currentTime = 42;
    const plays = play.mock.calls.length;
    fireEvent.ended(audio);
    expect(audio.currentTime).toBe(0);
    expect(play.mock.calls.length).toBe(plays + 1);
    expect(item()).toMatchObject({ id: 102 });

    act(() => player.setRepeatMode('none'));
    fireEvent.ended(audio);
    await waitFor(() => expect(item()).toMatchObject({ id: 103, title: 'T52-0323 : La semence au-delà de la mer' }));
  });

  it('shows the title cut at 50 characters', async () => {
    const title = 'A'.repeat(60);
    act(() => player.setAudio(SERMON_2.url, title, SERMON_2.id));
    await waitFor(() => expect(document.querySelector('[data-player-title]')?.textContent).toBe(`${'A'.repeat(50)}...`));
  });
});

it.each([
  ['A'.repeat(50), 'A'.repeat(50)],
  ['A'.repeat(51), `${'A'.repeat(50)}...`],
  ['ش'.repeat(55), `${'ش'.repeat(50)}...`],
])('cuts a title of %j characters to %j', (title, shown) => {
  expect(shortTitle(title)).toBe(shown);
});

it.each([
  [1, 'T : X', 'Hymns'],
  [undefined, 'T52 : Titre', 'Sermons'],
  [undefined, 'tb3v21', 'Others'],
] as const)('tells the item type of album %j and title %j', (album, title, type) => {
  expect(itemType(album, title)).toBe(type);
});

it('refuses to work outside its provider', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  expect(() => renderHook(() => useAudioPlayer())).toThrow('useAudioPlayer must be used within AudioPlayerProvider');
});
