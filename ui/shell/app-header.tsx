import { Moon, PanelLeft, Sun } from 'lucide-react';
import type { ComponentProps } from 'react';
import { useTranslation } from 'react-i18next';
import { NavLink } from 'react-router';
import { cn } from '../components/cn';
import { VerseSearchButton } from '../sermons/search/verse-search-button';
import { NAVIGATION_ITEMS } from './navigation';
import { useSidebar } from './sidebar';
import { useTheme } from './theme';

function HeaderButton({ className, ...props }: ComponentProps<'button'>) {
  return (
    <button
      type="button"
      className={cn(
        'inline-flex size-9 items-center justify-center rounded-md text-white/90 outline-none transition-colors hover:bg-white/15 hover:text-white focus-visible:ring-2 focus-visible:ring-white/70 active:scale-95',
        className,
      )}
      {...props}
    />
  );
}

function ThemeButton() {
  const { theme, toggleTheme } = useTheme();
  const Icon = theme === 'dark' ? Sun : Moon;
  return (
    <HeaderButton onClick={toggleTheme} aria-label="Toggle theme" data-theme-toggle>
      <Icon className="size-5" />
    </HeaderButton>
  );
}

export function AppHeader() {
  const { t } = useTranslation();
  const { toggleSidebar } = useSidebar();
  return (
    <header className="sticky top-0 z-20 flex h-14 shrink-0 items-center gap-2 border-b border-ocean bg-indigo px-3 text-white shadow-sm dark:border-white/25">
      <span className="truncate text-base font-semibold tracking-wide md:hidden">{t('home.title')}</span>
      <nav aria-label={t('home.menu')} className="hidden min-w-0 flex-1 items-center gap-0.5 overflow-x-auto md:flex">
        {NAVIGATION_ITEMS.map(({ labelKey, route }) => (
          <NavLink
            key={route}
            to={route}
            className="whitespace-nowrap rounded-md px-3 py-1.5 text-sm text-white/80 transition-colors hover:bg-white/10 hover:text-white aria-[current=page]:bg-white/15 aria-[current=page]:font-bold aria-[current=page]:text-white"
          >
            {t(labelKey)}
          </NavLink>
        ))}
      </nav>
      <div className="ml-auto flex shrink-0 items-center gap-1">
        <VerseSearchButton />
        <HeaderButton onClick={toggleSidebar} aria-label="Toggle sidebar" data-sidebar-toggle>
          <PanelLeft className="size-5" />
        </HeaderButton>
        <ThemeButton />
      </div>
    </header>
  );
}
