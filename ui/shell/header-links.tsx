import * as Menu from '@radix-ui/react-dropdown-menu';
import { Ellipsis } from 'lucide-react';
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { matchPath, NavLink, useLocation } from 'react-router';
import { cn } from '../components/cn';
import { IconButton } from '../components/icon-button';
import { linksThatFit } from './links-that-fit';
import { NAVIGATION_ITEMS } from './navigation';

const linkClass =
  'whitespace-nowrap rounded-md px-2 py-1.5 text-sm lg:px-3 text-white/80 outline-none transition-colors hover:bg-white/10 hover:text-white focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-white/70 aria-[current=page]:bg-white/15 aria-[current=page]:font-bold aria-[current=page]:text-white';

const moreButtonClass =
  'size-8 rounded-md text-white/80 transition-colors hover:bg-white/10 hover:text-white focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-white/70 data-[current]:bg-white/15 data-[current]:text-white data-[state=open]:bg-white/15';

const menuItemClass =
  'flex cursor-pointer select-none items-center gap-2 rounded-md px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-ocean/15 aria-[current=page]:font-bold dark:data-[highlighted]:bg-white/10';

// Reads the widths of the hidden copy of the row: every link and the "more" button, as laid out
// in the current language and font (the current page's link in bold), and the room the row has.
function measure(row: HTMLElement, copy: HTMLElement) {
  const widths = Array.from(copy.children, (child) => child.getBoundingClientRect().width);
  const more = widths.pop() ?? 0;
  const gap = Number.parseFloat(getComputedStyle(copy).columnGap) || 0;
  return linksThatFit({ links: widths, more, gap, room: row.getBoundingClientRect().width });
}

/**
 * The header's row of navigation links: the links that fit whole, then, when some do not, a
 * "more" button whose menu holds the rest. The row takes the room the header leaves it, so
 * whatever sits to its right counts; a hidden copy of the row gives each link's width.
 */
export function HeaderLinks() {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const row = useRef<HTMLElement>(null);
  const copy = useRef<HTMLDivElement>(null);
  const [shown, setShown] = useState(NAVIGATION_ITEMS.length);

  const fit = useCallback(() => {
    if (row.current && copy.current) setShown(measure(row.current, copy.current));
  }, []);
  const labels = NAVIGATION_ITEMS.map(({ labelKey }) => t(labelKey)).join('\n');
  // Before paint on each language and page, then on every change of the room or of the links' widths.
  useLayoutEffect(fit, [fit, labels, pathname]);
  useLayoutEffect(() => {
    const observer = new ResizeObserver(fit);
    if (row.current) observer.observe(row.current);
    if (copy.current) observer.observe(copy.current);
    return () => observer.disconnect();
  }, [fit]);

  const isCurrent = (route: string) => matchPath(route, pathname) !== null;
  const hidden = NAVIGATION_ITEMS.slice(shown);
  const more = t('button.see_more');

  return (
    <nav
      ref={row}
      aria-label={t('home.menu')}
      data-header-links
      className="relative hidden min-w-0 flex-1 items-center gap-0.5 overflow-hidden md:flex"
    >
      {/* No size of its own, so it never widens the row it measures. */}
      <div aria-hidden className="invisible absolute left-0 top-0 size-0 overflow-hidden">
        <div ref={copy} className="flex w-max gap-0.5">
          {NAVIGATION_ITEMS.map(({ labelKey, route }) => (
            <span key={route} aria-current={isCurrent(route) ? 'page' : undefined} className={linkClass}>
              {t(labelKey)}
            </span>
          ))}
          <span className={cn('inline-flex', moreButtonClass)} />
        </div>
      </div>
      {NAVIGATION_ITEMS.slice(0, shown).map(({ labelKey, route }) => (
        <NavLink key={route} to={route} className={linkClass}>
          {t(labelKey)}
        </NavLink>
      ))}
      {hidden.length > 0 && (
        <Menu.Root>
          <Menu.Trigger asChild>
            <IconButton
              label={more}
              className={moreButtonClass}
              data-current={hidden.some(({ route }) => isCurrent(route)) || undefined}
              data-header-more
            >
              <Ellipsis className="size-5" aria-hidden />
            </IconButton>
          </Menu.Trigger>
          <Menu.Portal>
            <Menu.Content
              align="start"
              sideOffset={6}
              data-header-more-menu
              className="z-50 min-w-44 rounded-lg border border-line/50 bg-sidebar p-1 text-foreground shadow-xl"
            >
              {hidden.map(({ labelKey, route, icon: Icon }) => (
                <Menu.Item key={route} asChild className={menuItemClass}>
                  <NavLink to={route}>
                    <Icon className="size-4 text-accent" aria-hidden />
                    {t(labelKey)}
                  </NavLink>
                </Menu.Item>
              ))}
            </Menu.Content>
          </Menu.Portal>
        </Menu.Root>
      )}
    </nav>
  );
}
