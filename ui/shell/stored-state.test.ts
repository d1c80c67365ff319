import { readStored, writeStored } from '../storage/stored-key';
import goodEntry from '../testing/download-history-entry.json';
import { repairStoredState, STORED_KEYS } from './stored-state';
import { themeKey } from './theme';

const SEVERAL_MB = 'x'.repeat(3 * 1024 * 1024);
const json = (value: unknown) => JSON.stringify(value);

const entry = (fields: Record<string, unknown> = {}) => ({ ...goodEntry, ...fields });
const message = (fields: Record<string, unknown> = {}) => ({
  id: 7,
  content: '<p>Bonjour</p>',
  url: null,
  web_translation: 'fr',
  updated_at: '2025-03-10T09:30:00.000Z',
  ...fields,
});
const release = (langue: string, fields: Record<string, unknown> = {}) => ({ langue, updated_at: '2025-03-01 10:00:00', ...fields });

// Damage that every key must survive, whatever it holds when sound.
const BROKEN_ANYWHERE: [string, string][] = [
  ['broken JSON', '{"fileName": "a",'],
  ['an empty text', ''],
  ['a string of several MB', SEVERAL_MB],
  ['a number', '42'],
  ['null', 'null'],
];

// Per key: what is stored, and what the key holds once put right (null: removed).
const DAMAGED: [key: string, what: string, stored: string, repaired: string | null][] = [
  ['theme', 'a theme of its own', 'sepia', null],
  ['theme', 'the dark theme written as JSON', '"dark"', null],
  ['defauttLangue', 'a choice without its translation', json({ name: 'Français', lang: 'fr-fr' }), null],
  ['defauttLangue', 'a code that is no locale code', json({ name: 'Français', lang: 'fra-fr', tr: 'fr' }), null],
  ['defauttLangue', 'a translation code of several MB', json({ name: 'Français', lang: 'fr-fr', tr: SEVERAL_MB }), null],
  ['defauttLangue', 'a name of the wrong type', json({ name: ['Français'], lang: 'fr-fr', tr: 'fr' }), null],
  ['defauttLangue', 'fields beyond the three', json({ name: 'Français', lang: 'fr-fr', tr: 'fr', extra: 1 }), json({ name: 'Français', lang: 'fr-fr', tr: 'fr' })],
  ['download_history', 'an object instead of a list', json(entry()), null],
  ['download_history', 'entries of no use among good ones', json([null, 3, 'x', { fileName: 'half' }, entry(), entry({ modelId: 'one' })]), json([entry()])],
  [
    'download_history',
    'numbers out of range or of the wrong type inside a good entry',
    json([entry({ progress: -40, downloadedSize: 'NaN', totalSize: -1, status: 'paused', albumId: 1.5, extension: '../x' })]),
    json([entry({ progress: 0, downloadedSize: 0, totalSize: 0, status: 'error' })]),
  ],
  ['download_history', 'texts of the wrong type inside a good entry', json([entry({ fileOriginalName: 5, url: {}, lng: null })]), json([entry({ fileOriginalName: '', url: '', lng: '' })])],
  ['download_history', 'an entry holding several MB', json([entry({ fileOriginalName: SEVERAL_MB }), entry({ modelId: 2 })]), json([entry({ fileOriginalName: '' }), entry({ modelId: 2 })])],
  ['download_history', 'an id that is not a whole number', json([entry({ modelId: Number.MAX_SAFE_INTEGER + 2 }), entry({ modelId: 2.5 }), entry({ modelId: '1' })]), json([])],
  ['NOTIFICATIONS', 'records without an id among good ones', json([{ content: 'x' }, message(), { id: '' }, { id: null }, [7]]), json([message()])],
  [
    'NOTIFICATIONS',
    'fields of the wrong type inside a good record',
    json([message({ content: 42, web_translation: ['fr'], read_at: 5, deleted_at: {}, server_field: [1] })]),
    json([{ id: 7, url: null, updated_at: '2025-03-10T09:30:00.000Z', server_field: [1] }]),
  ],
  ['NOTIFICATIONS', 'a content of several MB', json([message({ content: SEVERAL_MB }), message({ id: 8 })]), json([{ id: 7, url: null, web_translation: 'fr', updated_at: '2025-03-10T09:30:00.000Z' }, message({ id: 8 })])],
  ['languesAvailableUpdates', 'releases naming no database', json([release('fr-fr'), release('../fr'), { updated_at: 'x' }, release('common')]), json([release('fr-fr'), release('common')])],
  ['languesLastUpdates', 'a date of the wrong type', json([release('fr-fr', { updated_at: 20250301 })]), json([{ langue: 'fr-fr' }])],
  ['totalLanguesToUpdate', 'codes repeated, of the wrong type or no locale code', json(['fr-fr', 3, 'fr-fr', 'common', SEVERAL_MB, 'cn-zh']), json(['fr-fr', 'cn-zh'])],
];

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('a damaged stored key is put right at start', () => {
  beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));

  it.each(STORED_KEYS.flatMap((key) => BROKEN_ANYWHERE.map(([what, stored]) => [key.name, what, stored] as const)))(
    '%s holding %s is removed',
    (name, _, stored) => {
      localStorage.setItem(name, stored);
      repairStoredState();
      expect(localStorage.getItem(name)).toBeNull();
    },
  );

  it.each(DAMAGED)('%s holding %s', (name, _, stored, repaired) => {
    const key = STORED_KEYS.find((candidate) => candidate.name === name)!;
    localStorage.setItem(name, stored);
    // The readers see the usable part before the repair as after it.
    const seen = readStored(key, 'nothing');
    repairStoredState();
    expect(localStorage.getItem(name)).toBe(repaired);
    expect(readStored(key, 'nothing')).toEqual(seen);
  });

  it.each([
    ['download_history', (index: number) => entry({ fileName: `f${index}`, modelId: index }), [5000, 3000, 7999]],
    ['NOTIFICATIONS', (index: number) => message({ id: index }), [5000, 0, 4999]],
  ] as const)('keeps only the newest of a huge list in %s', (name, item, [length, first, last]) => {
    localStorage.setItem(name, json(Array.from({ length: 8000 }, (_, index) => item(index))));
    repairStoredState();
    const ids = (JSON.parse(localStorage.getItem(name)!) as { modelId?: number; id?: number }[]).map((kept) => kept.modelId ?? kept.id);
    expect([ids.length, ids[0], ids.at(-1)]).toEqual([length, first, last]);
  });

  it('tells the console which key it put right, and leaves sound keys as they are', () => {
    const sound = [
      ['theme', 'dark'],
      ['defauttLangue', json({ name: '中文', lang: 'cn-zh', tr: 'zh' })],
      ['download_history', json([entry(), entry({ fileName: 'Chant', folder: 'Hymns', modelId: 4, albumId: 2, extension: 'mp3' })])],
      ['NOTIFICATIONS', json([message({ read_at: '2025-03-11T10:00:00.000Z', type: 'server' })])],
      ['languesLastUpdates', json([release('fr-fr', { id: 3 }), release('common', { updated_at: null })])],
      ['totalLanguesToUpdate', json(['fr-fr'])],
    ];
    for (const [name, text] of sound) localStorage.setItem(name!, text!);
    localStorage.setItem('languesAvailableUpdates', 'not json');
    repairStoredState();
    for (const [name, text] of sound) expect(localStorage.getItem(name!)).toBe(text);
    expect(vi.mocked(console.warn).mock.calls).toEqual([['Stored "languesAvailableUpdates" was damaged and has been removed.']]);
  });
});

describe('storage that refuses', () => {
  it('a write refused (storage full) is logged, and the action that wrote goes on', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => writeStored(themeKey, 'dark')).not.toThrow();
    expect(warn).toHaveBeenCalledWith('Could not store "theme":', expect.any(DOMException));
  });

  it('a read refused reads as nothing stored', () => {
    localStorage.setItem('theme', 'dark');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(readStored(themeKey, 'light')).toBe('light');
  });
});
