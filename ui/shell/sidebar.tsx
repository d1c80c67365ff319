import * as Dialog from '@radix-ui/react-dialog';
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useState,
  type CSSProperties,
  type ReactNode,
} from 'react';
import { useFocusReturn } from '../components/dialog-box';
import { useIsMobile } from './use-is-mobile';

// A collapsible sidebar: full width, or only its icon rail when collapsed; a sheet over the page
// on narrow windows.
const SIDEBAR_WIDTH = '350px';
const SIDEBAR_WIDTH_ICON = '3rem';
// The sheet holds the sermon list too, so it takes the sidebar's width, leaving a strip of the
// page beside it on the narrowest windows.
const SHEET_WIDTH = 'min(350px, calc(100vw - 3rem))';
const TOGGLE_KEY = 'b';

interface SidebarContextValue {
  readonly state: 'expanded' | 'collapsed';
  readonly open: boolean;
  readonly setOpen: (open: boolean) => void;
  readonly isMobile: boolean;
  readonly openMobile: boolean;
  readonly setOpenMobile: (open: boolean) => void;
  readonly toggleSidebar: () => void;
}

const SidebarContext = createContext<SidebarContextValue | null>(null);

export function useSidebar(): SidebarContextValue {
  const context = useContext(SidebarContext);
  if (!context) throw new Error('useSidebar must be used within a SidebarProvider.');
  return context;
}

export function SidebarProvider({ children }: { children: ReactNode }) {
  const isMobile = useIsMobile();
  const [open, setOpen] = useState(true);
  const [openMobile, setOpenMobile] = useState(false);

  const toggleSidebar = useCallback(() => {
    if (isMobile) setOpenMobile((current) => !current);
    else setOpen((current) => !current);
  }, [isMobile]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === TOGGLE_KEY) {
        event.preventDefault();
        toggleSidebar();
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [toggleSidebar]);

  const value = useMemo<SidebarContextValue>(
    () => ({ state: open ? 'expanded' : 'collapsed', open, setOpen, isMobile, openMobile, setOpenMobile, toggleSidebar }),
    [open, isMobile, openMobile, toggleSidebar],
  );
  return (
    <SidebarContext.Provider value={value}>
      {children}
    </SidebarContext.Provider>
  );
}

// Set on the layout and on the sheet, which lives outside it, in a portal.
const SIDEBAR_WIDTHS = {
  '--sidebar-width': SIDEBAR_WIDTH,
  '--sidebar-width-icon': SIDEBAR_WIDTH_ICON,
} as CSSProperties;

/** The row that holds the sidebar and the page column; it sets the sidebar's widths. */
export function SidebarLayout({ children }: { children: ReactNode }) {
  return (
    <div style={SIDEBAR_WIDTHS} className="flex min-h-screen w-full">
      {children}
    </div>
  );
}

// The room the fixed sidebar takes at the window's left, for what is fixed beside it (the player
// bar); none while the sidebar is a sheet.
function useSidebarInset(inset: string | null) {
  useEffect(() => {
    if (inset === null) return;
    const root = document.documentElement;
    root.style.setProperty('--sidebar-inset', inset);
    return () => {
      root.style.removeProperty('--sidebar-inset');
    };
  }, [inset]);
}

export function Sidebar({ label, children }: { label: string; children: ReactNode }) {
  const { isMobile, state, openMobile, setOpenMobile } = useSidebar();
  const focusReturn = useFocusReturn();
  useSidebarInset(isMobile ? null : state === 'collapsed' ? SIDEBAR_WIDTH_ICON : SIDEBAR_WIDTH);

  if (isMobile) {
    return (
      <Dialog.Root open={openMobile} onOpenChange={setOpenMobile}>
        <Dialog.Portal>
          <Dialog.Overlay className="fixed inset-0 z-40 bg-black/50" />
          <Dialog.Content
            aria-describedby={undefined}
            {...focusReturn}
            data-sidebar="sheet"
            style={{ ...SIDEBAR_WIDTHS, width: SHEET_WIDTH }}
            className="fixed inset-y-0 left-0 z-50 flex h-full flex-col border-r border-line/60 bg-sidebar text-foreground shadow-2xl outline-none"
          >
            <Dialog.Title className="sr-only">{label}</Dialog.Title>
            {children}
          </Dialog.Content>
        </Dialog.Portal>
      </Dialog.Root>
    );
  }

  // The first box keeps the sidebar's room in the row; the second, fixed, holds its content.
  return (
    <aside
      aria-label={label}
      data-sidebar="sidebar"
      data-state={state}
      className="group/sidebar hidden shrink-0 md:block"
    >
      <div className="w-[--sidebar-width] transition-[width] duration-200 ease-linear group-data-[state=collapsed]/sidebar:w-[--sidebar-width-icon]" />
      <div className="fixed inset-y-0 left-0 z-30 flex h-screen w-[--sidebar-width] flex-col overflow-hidden border-r border-line/60 bg-sidebar transition-[width] duration-200 ease-linear group-data-[state=collapsed]/sidebar:w-[--sidebar-width-icon]">
        {children}
      </div>
    </aside>
  );
}
