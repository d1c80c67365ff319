import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { NavLink, useNavigate } from 'react-router';
import { Tooltip } from '../components/tooltip';
import { useLanguage } from '../i18n/language-provider';
import { flagImageOf } from '../i18n/locale-code';
import { SermonListPanel } from '../sermons/list/sermon-list-panel';
import { MakerCard } from './maker-card';
import { NAVIGATION_ITEMS } from './navigation';
import { Sidebar, useSidebar } from './sidebar';

// The current content language at the top of the sidebar; it leads to the sermons.
function LanguageBadge() {
  const { t } = useTranslation();
  const { lng, langName } = useLanguage();
  const navigate = useNavigate();
  return (
    <button
      type="button"
      onClick={() => void navigate('/sermons')}
      className="flex w-full items-center gap-3 rounded-lg px-1 py-1.5 text-left outline-none transition-colors hover:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean dark:hover:bg-white/10"
    >
      <img
        src={flagImageOf(lng)}
        alt={lng}
        className="h-6 w-8 shrink-0 rounded-[3px] object-cover shadow-sm ring-1 ring-black/10"
      />
      <span className="grid min-w-0 flex-1 leading-tight">
        <span className="truncate text-sm font-bold uppercase tracking-wide text-indigo dark:text-white">
          {t('home.title')}
        </span>
        <span className="truncate text-xs font-medium uppercase tracking-wider text-muted">{langName}</span>
      </span>
    </button>
  );
}

function NavigationRail() {
  const { t } = useTranslation();
  const { setOpen, setOpenMobile } = useSidebar();
  return (
    <nav aria-label={t('home.menu')} className="flex w-[--sidebar-width-icon] shrink-0 flex-col gap-1 p-2">
      {NAVIGATION_ITEMS.map(({ labelKey, route, icon: Icon }) => (
        <Tooltip key={route} content={t(labelKey)} side="right">
          <NavLink
            to={route}
            onClick={() => {
              setOpen(true);
              setOpenMobile(false);
            }}
            className="group/nav flex h-8 items-center gap-3 rounded-md px-2 text-sm outline-none transition-colors hover:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean aria-[current=page]:bg-indigo aria-[current=page]:font-semibold aria-[current=page]:text-white dark:hover:bg-white/10 dark:aria-[current=page]:bg-white/15"
          >
            <Icon className="size-4 shrink-0 text-accent group-aria-[current=page]/nav:text-white" aria-hidden />
            <span className="sr-only">{t(labelKey)}</span>
          </NavLink>
        </Tooltip>
      ))}
    </nav>
  );
}

// The same content on wide windows and in the sheet of narrow ones, where the sermon list is the
// only way to the sermon and verse boxes and the text size.
export function AppSidebar() {
  const { t } = useTranslation();
  const { setOpenMobile } = useSidebar();
  // A sermon chosen in the sheet is shown at once, not behind the sheet.
  const closeSheet = useCallback(() => setOpenMobile(false), [setOpenMobile]);
  return (
    <Sidebar label={t('home.title')}>
      <div className="border-b border-line/30 p-1">
        <LanguageBadge />
      </div>
      <div className="flex min-h-0 flex-1">
        <NavigationRail />
        <div data-sidebar="panel" className="min-w-0 flex-1 border-l border-line/30 group-data-[state=collapsed]/sidebar:hidden">
          <SermonListPanel onSermonOpened={closeSheet} />
        </div>
      </div>
      <div className="border-t border-line/30 p-1">
        <MakerCard />
      </div>
    </Sidebar>
  );
}
