import { Moon, PanelLeft, Sun } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { HEADER_ICON_BUTTON, IconButton } from '../components/icon-button';
import { LanguageMenu } from '../languages/language-menu';
import { DownloadHistoryMenu } from '../media/download-history-menu';
import { NotificationBell } from '../notifications/notification-bell';
import { VerseSearchButton } from '../sermons/search/verse-search-button';
import { UpdateControl } from '../updates/update-control';
import { HeaderLinks } from './header-links';
import { useSidebar } from './sidebar';
import { useTheme } from './theme';

function ThemeButton() {
  const { t } = useTranslation();
  const { theme, toggleTheme } = useTheme();
  const Icon = theme === 'dark' ? Sun : Moon;
  return (
    <IconButton label={t('button.toggle_theme')} onClick={toggleTheme} className={HEADER_ICON_BUTTON} data-theme-toggle>
      <Icon className="size-5" />
    </IconButton>
  );
}

// The links take the room the buttons on the right leave them; the buttons never shrink.
export function AppHeader() {
  const { t } = useTranslation();
  const { toggleSidebar } = useSidebar();
  return (
    <header className="sticky top-0 z-20 flex h-14 shrink-0 items-center gap-1 border-b border-ocean bg-indigo px-2 text-white lg:gap-2 lg:px-3 shadow-sm dark:border-white/25">
      <span className="min-w-0 flex-1 truncate text-base font-semibold tracking-wide md:hidden">{t('home.title')}</span>
      <HeaderLinks />
      <div className="ml-auto flex shrink-0 items-center gap-0.5 lg:gap-1" data-header-actions>
        <NotificationBell />
        <UpdateControl />
        <DownloadHistoryMenu />
        <VerseSearchButton />
        <IconButton label={t('button.toggle_sidebar')} onClick={toggleSidebar} className={HEADER_ICON_BUTTON} data-sidebar-toggle>
          <PanelLeft className="size-5" />
        </IconButton>
        <ThemeButton />
        <LanguageMenu />
      </div>
    </header>
  );
}
