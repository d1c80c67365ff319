import * as Menu from '@radix-ui/react-dropdown-menu';
import { ChevronsUpDown, Globe, Mail } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { openLink } from '../host/link-opener';
import { hostSettings } from '../host/settings';
import { useSidebar } from './sidebar';

function MakerLogo() {
  const [loaded, setLoaded] = useState(false);
  return (
    <span className="relative flex size-8 shrink-0 items-center justify-center overflow-hidden rounded-lg bg-indigo text-xs font-semibold text-white">
      {!loaded && <span aria-hidden>CN</span>}
      <img
        src="/images/logo-ptobrenn3.jpeg"
        alt=""
        onLoad={() => setLoaded(true)}
        className={loaded ? 'absolute inset-0 size-full object-cover' : 'hidden'}
      />
    </span>
  );
}

function MakerIdentity() {
  const { t } = useTranslation();
  return (
    <>
      <MakerLogo />
      <span className="grid min-w-0 flex-1 text-left leading-tight">
        <span className="truncate text-sm font-semibold">{t('home.title')}</span>
        <span className="truncate text-xs text-muted">{hostSettings().makerWebsite}</span>
      </span>
    </>
  );
}

const menuItemClass =
  'flex cursor-pointer select-none items-center gap-2 rounded-md px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-ocean/15 dark:data-[highlighted]:bg-white/10';

/** The maker's card at the foot of the sidebar; its menu offers the maker's contacts. */
export function MakerCard() {
  const { isMobile } = useSidebar();
  const { makerEmail, makerWebsite } = hostSettings();
  return (
    <Menu.Root>
      <Menu.Trigger className="flex w-full items-center gap-3 rounded-lg p-1 text-left outline-none transition-colors hover:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean data-[state=open]:bg-ocean/15 dark:hover:bg-white/10 dark:data-[state=open]:bg-white/10">
        <MakerIdentity />
        <ChevronsUpDown className="ml-auto size-4 shrink-0 text-accent" />
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content
          side={isMobile ? 'bottom' : 'right'}
          align="end"
          sideOffset={8}
          className="z-50 min-w-64 rounded-lg border border-line/50 bg-sidebar p-1 text-foreground shadow-xl"
        >
          <Menu.Label className="flex items-center gap-2 px-1 py-1.5">
            <MakerIdentity />
          </Menu.Label>
          <Menu.Separator className="-mx-1 my-1 h-px bg-line/30" />
          <Menu.Item className={menuItemClass} onSelect={() => void openLink(`mailto:${makerEmail}`)}>
            <Mail className="size-4 text-accent" />
            {makerEmail}
          </Menu.Item>
          <Menu.Item className={menuItemClass} onSelect={() => void openLink(makerWebsite)}>
            <Globe className="size-4 text-accent" />
            {makerWebsite}
          </Menu.Item>
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
