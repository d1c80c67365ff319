import { Outlet, useLocation } from 'react-router';
import { AppHeader } from './app-header';
import { AppSidebar } from './app-sidebar';
import { SidebarLayout } from './sidebar';
import { SkipLink } from './skip-link';
import { useStartupChecks } from './startup-checks';

const MAIN_CONTENT = 'main-content';

// With the header, not on the landing page.
function StartupChecks() {
  useStartupChecks();
  return null;
}

// Every page but the landing page sits beside the sidebar, under the header.
export function Frame() {
  const { pathname } = useLocation();
  if (pathname === '/landing') return <Outlet />;
  return (
    <SidebarLayout>
      <SkipLink target={MAIN_CONTENT} />
      <StartupChecks />
      <AppSidebar />
      <div className="flex min-w-0 flex-1 flex-col">
        <AppHeader />
        {/* Focusable from code only, as the skip link's target. Its end scrolls above the player bar. */}
        <main
          id={MAIN_CONTENT}
          tabIndex={-1}
          className="flex flex-1 flex-col gap-4 p-4 pb-[calc(1rem+var(--player-height,0px))] outline-none"
        >
          <Outlet />
        </main>
      </div>
    </SidebarLayout>
  );
}
