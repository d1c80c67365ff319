type Table = Record<string, Record<string, string>>;

const files = import.meta.glob<{ default: Table }>('./*.json', { eager: true });
const tables: Record<string, Table> = Object.fromEntries(
  Object.entries(files).map(([file, table]) => [file.replace(/^\.\/(.+)\.json$/, '$1'), table.default]),
);

const CODES = ['en', 'fr', 'es', 'pt', 'ar', 'de', 'fa', 'hi', 'it', 'ja', 'ro', 'ru', 'ta', 'zh', 'tr', 'id', 'nl', 'no', 'pl'];

// Keys the screens show plus the ones kept for later screens; every table carries all of them.
const KEYS: Record<string, string[]> = {
  home: [
    'title', 'home', 'confidentiality_clause', 'choose_langue', 'first_image_title', 'second_image_title',
    'third_image_title', 'image_message', 'share_message', 'share_button_title', 'sermon', 'sermon_num',
    'verset_num', 'waiting', 'sermon_unvailable', 'search_not_found_title', 'search_not_found_pred_message',
    'search_not_found_vers_message', 'hymns', 'church', 'biography', 'photos', 'videos',
    'update_button_message', 'menu', 'lng', 'all_lng',
  ],
  button: [
    'search', 'audio', 'close', 'see_more', 'cancel', 'confirm', 'zoom_in', 'zoom_out', 'reset_zoom',
    'clear_all_history', 'confirm_action', 'pdf', 'continue', 'download', 'play', 'pause', 'stop', 'fullscreen',
    'exit_fullscreen', 'mute', 'unmute', 'volume', 'reset', 'copy', 'select_all', 'deselect_all', 'show_columns',
    'hide_columns', 'sort_asc', 'sort_desc', 'remove_sort', 'back', 'next', 'previous', 'first', 'last',
    'go_to_page', 'open_player', 'close_player', 'toggle_sidebar', 'toggle_theme', 'skip_to_content', 'open', 'delete',
    'repeat_off', 'repeat_one', 'repeat_all', 'retry',
  ],
  table: [
    'name', 'address', 'username_info', 'phone', 'filter_by_name', 'selected', 'no_result', 'row', 'previous',
    'next', 'countries', 'cities', 'titre', 'lien_audio', 'filter_by_title', 'singers', 'line_per_page', 'page',
    'select_all', 'select', 'username', 'actions', 'columns', 'listen',
  ],
  download: [
    'waiting_for_downloaded_langue', 'waiting_for_downloaded_audio', 'langue_is_downloaded', 'langue_not_found',
    'pdf_download_title', 'pdf_download_message', 'history', 'langue_download_failed', 'failed_cut', 'failed_stalled',
    'failed_no_length', 'failed_server', 'failed_redirect_loop', 'failed_not_the_file', 'failed_damaged',
    'failed_disk_full', 'failed_unreachable', 'database_damaged',
  ],
  text: ['font_size', 'audio_player', 'audio_position'],
  alert: ['cannot_download', 'stop_playing', 'pdf_failed'],
  notification: [
    'notifications', 'unread', 'all', 'deleted', 'no_notification', 'read_all', 'delete_all', 'see',
    'make_as_read', 'notification', 'mark_all_as_read',
  ],
  language_menu: ['label', 'update', 'updates_available'],
  update: ['install', 'downloading'],
};

// The agreed English and French wording, kept to the letter (odd spellings included).
const AGREED: [key: string, en: string, fr: string][] = [
  ['home.title', 'Prophet Tobrenn', 'Prophète Tobrenn'],
  ['home.confidentiality_clause', 'Privacy Policy', 'Politique de confidentialité'],
  ['home.choose_langue', 'Click on your language (Flag)', 'Cliquez sur votre langue (Drapeau)'],
  ['home.first_image_title', 'Miracles and healings', 'Des miracles et guérisons'],
  ['home.second_image_title', 'OF PROPHET TOBRENN ALVEC', 'DU PROPHÈTE TOBRENN ALVEC'],
  ['home.third_image_title', 'CONFIRMING HIS MESSAGE', 'CONFIRMANT SON MESSAGE'],
  [
    'home.image_message',
    'My word and preaching did not consist of persuasive words of wisdom, but in demonstration of the Spirit and of power.',
    "Ma parole et ma prédication n'ont pas consisté en paroles persuasives de sagesse, mais en démonstration de l'Esprit et de puissance.",
  ],
  ['home.share_message', 'To send this App to everyone you love', 'Pour envoyer cette App à tous ceux que vous aimez'],
  ['home.share_button_title', 'Click here', 'Cliquez ici'],
  ['home.sermon', 'Sermons', 'Prédications'],
  ['home.church', 'Assemblies', 'Assemblées'],
  ['home.hymns', 'Hymns', 'Cantiques'],
  ['home.biography', 'Biography', 'Biographie'],
  ['home.photos', 'Photos', 'Photos'],
  ['home.videos', 'Videos', 'Vidéos'],
  ['home.sermon_num', 'N° Sermon', 'N° Préd.'],
  ['home.verset_num', 'N° Verse', 'N° Verset'],
  ['home.waiting', 'Loading, please wait...', 'En cours de chargement, veuillez partientez...'],
  [
    'home.sermon_unvailable',
    'There is currently no sermon available in:',
    "Il n'y a actuellement aucune prédication disponible en:",
  ],
  ['home.search_not_found_title', 'Search not found!', 'Recherche introuvable !'],
  ['home.search_not_found_pred_message', 'is not available at the moment', "n'est pas disponible pour le moment"],
  ['home.search_not_found_vers_message', 'does not contain verse', 'ne contient pas de verset'],
  ['button.search', 'Search', 'Chercher'],
  ['button.audio', 'Download mp3', 'Télécharger mp3'],
  ['button.close', 'Close', 'Fermer'],
  ['button.see_more', 'See more', 'Voir plus'],
  ['button.zoom_in', 'Zoom in', 'Zoom avant'],
  ['button.zoom_out', 'Zoom out', 'Zoom arrière'],
  ['button.reset_zoom', 'Reset zoom', 'Réinitialiser le zoom'],
  ['button.clear_all_history', 'Clear download history.', "Vider l'historique des téléchargements."],
  [
    'button.confirm_action',
    'Are you sure you want to perform this action?',
    'Voulez-vous vraiment effectuer cette action ?',
  ],
  ['table.name', 'Name', 'Nom'],
  ['table.address', 'Address', 'Addresse'],
  ['table.phone', 'Phone', 'Téléphone'],
  ['table.no_result', 'No results.', 'Aucun résultat.'],
  ['table.row', 'row(s)', 'line(s)'],
  ['table.page', 'Page', 'Page'],
  ['table.previous', 'previous', 'précédent'],
  ['table.next', 'next', 'suivant'],
  ['table.countries', 'Countries', 'Pays'],
  ['table.cities', 'Cities', 'Villes'],
  ['table.titre', 'Title', 'Titre'],
  ['table.singers', 'Singers', 'Chantres'],
  ['table.filter_by_name', 'Filter by name...', 'Filtrer par nom...'],
  ['table.filter_by_title', 'Filter by title...', 'Filtrer par titre...'],
  ['table.username_info', 'Leader informations', 'Informations dirigeant'],
  ['table.lien_audio', 'Download', 'Télécharger'],
  ['table.line_per_page', 'Lines per page', 'Lignes par page'],
  [
    'download.waiting_for_downloaded_langue',
    'Language is being downloaded, please wait.',
    'Téléchargement de la langue en cours, veuillez patienter.',
  ],
  [
    'download.waiting_for_downloaded_audio',
    'Audio is downloading, please wait.',
    "Téléchargement de l'audio en cours, veuillez patienter.",
  ],
  [
    'download.langue_is_downloaded',
    'Download complete! Please close the window!',
    'Téléchargement terminé! Veuillez fermer la fenêtre!',
  ],
  ['download.langue_not_found', 'You must download the language first!', "Vous devez d'abord télécharger la langue!"],
  ['text.font_size', 'Text size', 'Taille du texte'],
  [
    'alert.cannot_download',
    'You are offline. Please connect to the internet to download.',
    'Vous êtes hors ligne. Veuillez vous connecter à Internet pour télécharger.',
  ],
  [
    'alert.stop_playing',
    'Do you really want to stop the audio and close the player?',
    "Voulez-vous vraiment arrêter l'audio et fermer le lecteur?",
  ],
  ['notification.unread', 'unread', 'non lu'],
  ['notification.no_notification', 'No notification', 'Aucune notification'],
  ['notification.read_all', 'Read all', 'Tout lire'],
  ['notification.delete_all', 'Delete all', 'Tout supprimer'],
  ['notification.make_as_read', 'Mark as read', 'Marquer comme lu'],
];

// Texts that are rightly the same as the English one in these languages: a proper name and true cognates.
const SAME_AS_ENGLISH: Record<string, string[]> = {
  'Prophet Tobrenn': ['de'],
  Photos: ['fr'],
  Videos: ['de'],
  Volume: ['fr', 'it', 'pt', 'nl', 'id'],
  Actions: ['fr'],
  Notifications: ['fr'],
  Notification: ['fr'],
};

const NON_LATIN_SCRIPT = ['ar', 'fa', 'hi', 'ja', 'ru', 'ta', 'zh'];

function flatten(table: Table): Map<string, unknown> {
  const flat = new Map<string, unknown>();
  for (const [group, entries] of Object.entries(table)) {
    if (typeof entries !== 'object' || entries === null) {
      flat.set(group, entries);
      continue;
    }
    for (const [name, text] of Object.entries(entries)) flat.set(`${group}.${name}`, text);
  }
  return flat;
}

const expectedKeys = Object.entries(KEYS).flatMap(([group, names]) => names.map((name) => `${group}.${name}`)).sort();
const english = flatten(tables.en ?? {});

describe('translation tables', () => {
  it('has one table per interface translation code', () => {
    expect(Object.keys(tables).sort()).toEqual([...CODES].sort());
  });

  it.each(CODES)('%s has exactly the groups and every key', (code) => {
    const table = tables[code] ?? {};
    expect(Object.keys(table).sort()).toEqual(Object.keys(KEYS).sort());
    expect([...flatten(table).keys()].sort()).toEqual(expectedKeys);
  });

  it.each(CODES)('%s holds plain, non-empty texts', (code) => {
    for (const [key, text] of flatten(tables[code] ?? {})) {
      expect(typeof text, key).toBe('string');
      expect((text as string).trim(), key).not.toBe('');
      expect(text, key).not.toMatch(/\{\{|\}\}|<[a-z/]/i);
    }
  });

  it.each(AGREED)('%s keeps its agreed English and French wording', (key, en, fr) => {
    expect(english.get(key)).toBe(en);
    expect(flatten(tables.fr ?? {}).get(key)).toBe(fr);
  });

  it.each(CODES.filter((code) => code !== 'en'))('%s leaves no English text untranslated', (code) => {
    const leftovers = [...flatten(tables[code] ?? {})].filter(([key, text]) => {
      const en = english.get(key);
      return typeof en === 'string' && en.length > 4 && text === en && !SAME_AS_ENGLISH[en]?.includes(code);
    });
    expect(leftovers).toEqual([]);
  });

  it.each(NON_LATIN_SCRIPT)('%s writes every text in its own script', (code) => {
    const latinOnly = [...flatten(tables[code] ?? {})].filter(([, text]) => /^[\x20-\x7e]*$/.test(text as string));
    expect(latinOnly).toEqual([]);
  });
});
