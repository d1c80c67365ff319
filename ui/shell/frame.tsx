import { Outlet, useLocation } from 'react-router';
import { AppHeader } from './app-header';
import { AppSidebar } from './app-sidebar';
import { SidebarLayout } from './sidebar';

// Every page but the landing page sits beside the sidebar, under the header.
export function Frame() {
  const { pathname } = useLocation();
  if (pathname === '/landing') return <Outlet />;
  return (
    <SidebarLayout>
      <AppSidebar />
      <div className="flex min-w-0 flex-1 flex-col">
        <AppHeader />
        <main className="flex flex-1 flex-col gap-4 p-4">
          <Outlet />
        </main>
      </div>
    </SidebarLayout>
  );
}
