import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { fetchListPage } from './list-page';
import { buildListQuery } from './list-query';
import { LISTS } from './lists';

const SERMONS_FROM = 'FROM sermons s LEFT JOIN verses v ON v.sermon_id = s.id AND v.number = 1';

describe('buildListQuery', () => {
  it.each([
    ['the sermon list with a search and a verse number', LISTS.sermons, { search: 'foi', number: 1 }, {
      select: `SELECT s.*, v.number as verse_number ${SERMONS_FROM}`,
      count: `SELECT COUNT(DISTINCT s.id) as total ${SERMONS_FROM} WHERE (s.chapter LIKE ? OR s.title LIKE ?) AND v.number = ? AND s.is_active = ?`,
      clauses: ['(s.chapter LIKE ? OR s.title LIKE ?)', 'v.number = ?', 's.is_active = ?'],
      values: ['%foi%', '%foi%', 1, 1],
    }],
    ['the sermon list keeps active sermons even unasked', LISTS.sermons, { search: '' }, {
      select: `SELECT s.*, v.number as verse_number ${SERMONS_FROM}`,
      count: `SELECT COUNT(DISTINCT s.id) as total ${SERMONS_FROM} WHERE s.is_active = ?`,
      clauses: ['s.is_active = ?'],
      values: [1],
    }],
    ['hymns: search, album, active, in that order', LISTS.sings, { is_active: true, album_id: 2, search: '50% off' }, {
      select: 'SELECT * FROM sings',
      count: 'SELECT COUNT(*) as total FROM sings WHERE (title LIKE ? OR content LIKE ?) AND sings.album_id = ? AND is_active = ?',
      clauses: ['(title LIKE ? OR content LIKE ?)', 'sings.album_id = ?', 'is_active = ?'],
      values: ['%50% off%', '%50% off%', 2, 1],
    }],
    ['inactive albums bind 0', LISTS.albums, { is_active: false }, {
      select: 'SELECT * FROM albums',
      count: 'SELECT COUNT(*) as total FROM albums WHERE is_active = ?',
      clauses: ['is_active = ?'],
      values: [0],
    }],
    ['countries with nothing asked', LISTS.countries, { per_page: 1000 }, {
      select: 'SELECT * FROM countries',
      count: 'SELECT COUNT(*) as total FROM countries',
      clauses: [],
      values: [],
    }],
    ['assemblies count distinct ids', LISTS.assemblies, { city_id: 4, search: 'Grace' }, {
      select: 'SELECT * FROM assemblies',
      count: 'SELECT COUNT(DISTINCT assemblies.id) AS total FROM assemblies WHERE assemblies.name LIKE ? AND assemblies.city_id = ?',
      clauses: ['assemblies.name LIKE ?', 'assemblies.city_id = ?'],
      values: ['%Grace%', 4],
    }],
    ['languages with a translation bind nothing for it', LISTS.langues, { is_active: true, web_translation: true }, {
      select: 'SELECT * FROM langues',
      count: 'SELECT COUNT(*) as total FROM langues WHERE is_active = ? AND web_translation IS NOT NULL',
      clauses: ['is_active = ?', 'web_translation IS NOT NULL'],
      values: [1],
    }],
    ['photos with the grid page number only', LISTS.photos, { page: 2, per_page: 12 }, {
      select: 'SELECT * FROM photos',
      count: 'SELECT COUNT(*) as total FROM photos',
      clauses: [],
      values: [],
    }],
  ])('%s', (_, list, params, expected) => {
    expect(buildListQuery(list, params)).toEqual(expected);
  });
});

describe('the lists on the generated databases', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = installFakeHost();
    host.placeDatabase('fr/zefira_fr.db');
    host.placeDatabase('common/common.db');
  });
  afterEach(() => host.dispose());

  it.each([
    ['sermons', { search: 'T5', number: 1 }],
    ['sings', { search: 'a', album_id: 1, is_active: true }],
    ['albums', { search: 'a', is_active: true }],
    ['photos', { search: 'a', event_id: 1, is_active: true, page: 1, per_page: 12 }],
    ['videos', { search: 'a', event_id: 1, is_active: true }],
    ['countries', { search: 'a', is_active: true }],
    ['cities', { search: 'a', country_id: 1, is_active: true }],
    ['assemblies', { search: 'a', city_id: 1, is_active: true }],
    ['langues', { search: 'a', is_active: true, web_translation: true }],
  ] as const)('%s runs with every filter set', async (name, params) => {
    const { data, pagination } = await fetchListPage('fr-fr', LISTS[name], params);
    expect(data.length).toBeGreaterThan(0);
    expect(pagination.meta.total).toBeGreaterThanOrEqual(data.length);
  });

  it('counts sermons, not joined rows, and keeps a sermon without verse 1', async () => {
    const { data, pagination } = await fetchListPage<{ number: number; verse_number: number | null }>(
      'fr-fr', LISTS.sermons, { per_page: 500 }, { column: 'number', direction: 'DESC' },
    );
    expect(pagination.meta.total).toBe(64);
    expect(data.map((sermon) => sermon.number)).toEqual([...data.map((sermon) => sermon.number)].sort((a, b) => b - a));
    expect(data.find((sermon) => sermon.number === 17)?.verse_number).toBeNull();
    expect(data.find((sermon) => sermon.number === 1)?.verse_number).toBe(1);
  });

  it('offers active languages with a translation, in their order', async () => {
    const { data } = await fetchListPage<{ initial: string }>('fr-fr', LISTS.langues, {
      is_active: true,
      web_translation: true,
      per_page: 1000,
    });
    const codes = data.map((row) => row.initial);
    expect(codes.slice(0, 2)).toEqual(['en-en', 'fr-fr']);
    expect(codes).not.toContain('cd-ln');
    expect(codes).not.toContain('ro-ro');
  });
});
