import {
  deleteAllNotifications,
  deleteNotification,
  markAllRead,
  markRead,
  mergeRecords,
  notificationsFor,
  NOTIFICATIONS_KEY,
  readNotifications,
  sortNewestFirst,
  writeNotifications,
  type NotificationRecord,
} from './notification-store';
import { message } from '../testing/notification-fixture';

const ids = (records: readonly NotificationRecord[]) => records.map((record) => record.id);

afterEach(() => {
  localStorage.clear();
  vi.useRealTimers();
});

describe('sorting', () => {
  it('puts the newest first by reading, else deletion, else message date; a mark that is no date does not count', () => {
    const records = [
      message(1, { updated_at: '2025-01-01T00:00:00Z' }),
      message(2, { updated_at: '2025-03-01T00:00:00Z' }),
      message(3, { updated_at: '2024-01-01T00:00:00Z', read_at: '2025-05-01T00:00:00Z' }),
      message(4, { updated_at: '2024-01-01T00:00:00Z', deleted_at: '2025-04-01T00:00:00Z' }),
      // read, then deleted later: it sorts by its reading date
      message(5, { read_at: '2025-02-01T00:00:00Z', deleted_at: '2025-06-01T00:00:00Z' }),
      message(6, { updated_at: '2025-02-15T00:00:00Z', read_at: 'not a date', deleted_at: '' }),
      message(7, { updated_at: undefined }),
    ];
    expect(ids(sortNewestFirst(records))).toEqual([3, 4, 2, 6, 5, 1, 7]);
  });
});

describe('merging a fetch', () => {
  it('puts the answer in by id written as text, replacing unmarked copies and keeping what it does not name', () => {
    const stored = [message(1, { content: 'old' }), message('2'), message(3, { updated_at: '2024-01-01T00:00:00Z' })];
    const merged = mergeRecords(stored, [message('1', { content: 'new' }), message(2, { content: 'two' }), message(9)]);
    expect(merged.map((record) => [String(record.id), record.content])).toEqual([
      ['1', 'new'],
      ['2', 'two'],
      ['9', '<p>Message 9</p>'],
      ['3', '<p>Message 3</p>'],
    ]);
  });

  // The fetch does not ask for marked messages; a server that sends one anyway must not undo the mark.
  it('keeps a read or deleted record as stored when the server sends it again', () => {
    const read = message(1, { content: 'as read', read_at: '2025-02-01T00:00:00Z' });
    const deleted = message(2, { content: 'as deleted', deleted_at: '2025-02-02T00:00:00Z' });
    const merged = mergeRecords([read, deleted], [message(1, { content: 'edited' }), message(2, { content: 'edited' })]);
    expect(merged).toEqual([deleted, read]);
  });
});

describe('the stored list', () => {
  it.each([
    ['absent', null],
    ['not JSON', '{'],
    ['not a list', '{"id": 1}'],
  ])('reads as empty when %s', (_, stored) => {
    if (stored !== null) localStorage.setItem(NOTIFICATIONS_KEY, stored);
    expect(readNotifications()).toEqual([]);
  });

  it('skips entries without an id', () => {
    localStorage.setItem(NOTIFICATIONS_KEY, JSON.stringify([message(1), { content: 'no id' }, null, 'text', message('')]));
    expect(ids(readNotifications())).toEqual([1]);
  });
});

describe('local operations', () => {
  const EARLIER = '2025-01-02T00:00:00.000Z';
  const NOW = new Date('2025-06-01T12:00:00.000Z');

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    writeNotifications([
      message(1),
      message(2, { read_at: EARLIER }),
      message(3, { deleted_at: EARLIER }),
      message(4, { web_translation: 'en', read_at: 'garbage' }),
    ]);
  });

  const marks = () => readNotifications().map((record) => [record.id, record.read_at ?? null, record.deleted_at ?? null]);

  it('marks one read once: a second marking keeps the first date', () => {
    markRead('1');
    vi.setSystemTime(new Date('2025-07-01T00:00:00.000Z'));
    markRead(1);
    markRead(2);
    expect(marks()).toEqual([
      [1, NOW.toISOString(), null],
      [2, EARLIER, null],
      [3, null, EARLIER],
      [4, 'garbage', null],
    ]);
  });

  it('marks read every record neither read nor deleted, of every language', () => {
    markAllRead();
    expect(marks()).toEqual([
      [1, NOW.toISOString(), null],
      [2, EARLIER, null],
      [3, null, EARLIER],
      [4, NOW.toISOString(), null],
    ]);
  });

  it('deletes one, or every record not yet deleted, and removes none from storage', () => {
    deleteNotification(2);
    deleteNotification(3);
    expect(marks()[1]).toEqual([2, EARLIER, NOW.toISOString()]);
    expect(marks()[2]).toEqual([3, null, EARLIER]);
    deleteAllNotifications();
    expect(marks()).toEqual([
      [1, null, NOW.toISOString()],
      [2, EARLIER, NOW.toISOString()],
      [3, null, EARLIER],
      [4, 'garbage', NOW.toISOString()],
    ]);
  });
});

it.each([
  ['fr', [1, 2, 4]],
  ['FR', [1, 2, 4]],
  ['en', [2, 3]],
  ['zh', []],
])('lists for the translation %s the records whose audience names it', (code, expected) => {
  const records = [
    message(1, { web_translation: 'fr' }),
    message(2, { web_translation: 'fr,en' }),
    message(3, { web_translation: 'EN' }),
    message(4, { web_translation: 'Fr' }),
    message(5, { web_translation: undefined }),
    message(6, { web_translation: ['fr'] }),
  ];
  expect(ids(notificationsFor(records, code))).toEqual(expected);
});
