// A content language as the interface offers it: its own name, its locale code and the interface
// translation that goes with it.
export interface LanguageRow {
  readonly id: number;
  readonly name: string;
  readonly lang: string;
  readonly countryFip: string;
  readonly icon: string;
  readonly translation: string;
  readonly exist: boolean;
}

// Offered on the landing page, in this order, before any language list has been read from the
// common database.
export const BUILT_IN_LANGUAGES: readonly LanguageRow[] = [
  { id: 1, name: 'English', lang: 'en-en', countryFip: 'en', icon: '/images/drapeau/en.jpg', translation: 'en', exist: true },
  { id: 2, name: 'Français', lang: 'fr-fr', countryFip: 'fr', icon: '/images/drapeau/fr.jpg', translation: 'fr', exist: true },
  { id: 3, name: 'Español', lang: 'es-es', countryFip: 'es', icon: '/images/drapeau/es.jpg', translation: 'es', exist: true },
  { id: 4, name: 'Português', lang: 'pt-pt', countryFip: 'pt', icon: '/images/drapeau/pt.jpg', translation: 'pt', exist: true },
  { id: 6, name: '中文', lang: 'cn-zh', countryFip: 'cn', icon: '/images/drapeau/cn.jpg', translation: 'zh', exist: true },
  { id: 7, name: 'हिन्दी', lang: 'in-hi', countryFip: 'in', icon: '/images/drapeau/in.jpg', translation: 'hi', exist: true },
  { id: 8, name: 'العربية', lang: 'sa-ar', countryFip: 'sa', icon: '/images/drapeau/sa.jpg', translation: 'ar', exist: true },
  { id: 9, name: 'فارسی', lang: 'ir-fa', countryFip: 'ir', icon: '/images/drapeau/ir.jpg', translation: 'fa', exist: true },
];
