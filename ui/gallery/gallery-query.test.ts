import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { fetchGalleryPage, galleryQueryOptions, type GalleryName } from './gallery-query';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
  host.placeDatabase('fr/zefira_fr.db');
});
afterEach(() => host.dispose());

const SEARCH = '(title LIKE ? OR description LIKE ?)';

describe('the gallery queries', () => {
  it.each<[GalleryName, { per_page: number; page: number }, string, string[]]>([
    ['photos', { per_page: 12, page: 1 }, '', []],
    ['photos', { per_page: 12, page: 3 }, 'fleuve', [SEARCH]],
    ['videos', { per_page: 50, page: 2 }, '', []],
    ['videos', { per_page: 12, page: 1 }, "l'appel 100%", [SEARCH]],
  ])('%s %j searched for %j: the search clause alone, newest first, the page number as the offset', async (name, request, search, clauses) => {
    await fetchGalleryPage(name, 'fr-fr', request, search);
    const where = clauses.length > 0 ? ` WHERE ${clauses.join(' AND ')}` : '';
    const searched = search === '' ? [] : [`%${search}%`, `%${search}%`];
    expect(host.statements()).toEqual([
      { query: `SELECT COUNT(*) as total FROM ${name}${where}`, values: searched },
      {
        query: `SELECT * FROM ${name}${where} ORDER BY "id" DESC LIMIT ? OFFSET ?`,
        values: [...searched, request.per_page, (request.page - 1) * request.per_page],
      },
    ]);
  });

  it('answers one page of checked rows with its links', async () => {
    const { data, pagination } = await fetchGalleryPage('photos', 'fr-fr', { per_page: 12, page: 2 }, '');
    expect(data).toHaveLength(12);
    expect(Object.keys(data[0]!).sort()).toEqual(['description', 'id', 'title', 'url']);
    expect(pagination.meta).toEqual({ total: pagination.meta.total, perPage: 12, currentPage: 2, totalPages: Math.ceil(pagination.meta.total / 12) });
    expect(pagination.links.prev).toBe(1);
  });

  it('keys each query by its name, the language second, then the request and the settled search', () => {
    expect(galleryQueryOptions('videos', 'en-en', { per_page: 12, page: 4 }, 'x').queryKey).toEqual(['videos', 'en-en', { per_page: 12, page: 4 }, 'x']);
  });
});
