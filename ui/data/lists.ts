import type { ListDefinition, ListFilter } from './list-query';

const active = (clause = 'is_active = ?'): ListFilter => ({ kind: 'active', clause });

const byTable = (table: string) => ({
  select: `SELECT * FROM ${table}`,
  count: `SELECT COUNT(*) as total FROM ${table}`,
});

const byOrder = { column: 'order', direction: 'ASC' } as const;

// The sermon list joins verse 1, so it counts sermons, not joined rows.
const SERMONS_WITH_FIRST_VERSE =
  'FROM sermons s LEFT JOIN verses v ON v.sermon_id = s.id AND v.number = 1';

// The lists of the pages; without an order a list comes newest first.
export const LISTS = Object.freeze({
  sermons: {
    isCommon: false,
    select: `SELECT s.*, v.number as verse_number ${SERMONS_WITH_FIRST_VERSE}`,
    count: `SELECT COUNT(DISTINCT s.id) as total ${SERMONS_WITH_FIRST_VERSE}`,
    search: '(s.chapter LIKE ? OR s.title LIKE ?)',
    filters: [
      { kind: 'value', param: 'number', clause: 'v.number = ?' },
      { kind: 'always', clause: 's.is_active = ?', value: 1 },
    ],
    order: { column: 'number', direction: 'ASC' },
  },
  sings: {
    isCommon: true,
    ...byTable('sings'),
    search: '(title LIKE ? OR content LIKE ?)',
    filters: [{ kind: 'value', param: 'album_id', clause: 'sings.album_id = ?' }, active()],
    order: byOrder,
  },
  albums: {
    isCommon: true,
    ...byTable('albums'),
    search: '(title LIKE ? OR description LIKE ?)',
    filters: [active()],
    order: byOrder,
  },
  photos: {
    isCommon: false,
    ...byTable('photos'),
    search: '(title LIKE ? OR description LIKE ?)',
    filters: [{ kind: 'value', param: 'event_id', clause: 'event_id = ?' }, active()],
  },
  videos: {
    isCommon: false,
    ...byTable('videos'),
    search: '(title LIKE ? OR description LIKE ?)',
    filters: [{ kind: 'value', param: 'event_id', clause: 'event_id = ?' }, active()],
  },
  countries: {
    isCommon: true,
    ...byTable('countries'),
    search: '(name LIKE ? OR sigle LIKE ?)',
    filters: [active()],
    order: byOrder,
  },
  cities: {
    isCommon: true,
    ...byTable('cities'),
    search: '(libelle LIKE ?)',
    filters: [{ kind: 'value', param: 'country_id', clause: 'cities.country_id = ?' }, active()],
    order: byOrder,
  },
  assemblies: {
    isCommon: true,
    select: 'SELECT * FROM assemblies',
    count: 'SELECT COUNT(DISTINCT assemblies.id) AS total FROM assemblies',
    search: 'assemblies.name LIKE ?',
    filters: [
      { kind: 'value', param: 'city_id', clause: 'assemblies.city_id = ?' },
      active('assemblies.is_active = ?'),
    ],
  },
  langues: {
    isCommon: true,
    ...byTable('langues'),
    search: '(libelle LIKE ? OR initial LIKE ?)',
    filters: [active(), { kind: 'has-translation', clause: 'web_translation IS NOT NULL' }],
    order: byOrder,
  },
} satisfies Record<string, ListDefinition>);

export type ListName = keyof typeof LISTS;
