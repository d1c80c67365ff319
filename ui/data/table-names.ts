// Model names of the content tables, as the pages name them in their queries.
export const TABLE_NAMES = Object.freeze({
  travels: 'travels',
  assemblies: 'assemblies',
  biographies: 'biographies',
  books: 'books',
  brothers: 'brothers',
  cities: 'cities',
  countries: 'countries',
  dbs: 'dbs',
  download: 'download',
  informations: 'informations',
  langues: 'langues',
  photos: 'photos',
  sermons: 'sermons',
  verses: 'verses',
  testimonies: 'testimonies',
  videos: 'videos',
  sings: 'sings',
  albums: 'albums',
  singers: 'singers',
  statistics: 'statistics',
  heads: 'heads',
  downloadAudio: 'download-audio',
  searchVerses: 'search-verses',
  imageSermons: 'image_sermons',
} as const);

export type TableModel = keyof typeof TABLE_NAMES;
