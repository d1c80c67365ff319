import type { ComponentType } from 'react';
import { useTranslation } from 'react-i18next';
import { createBrowserRouter, Navigate } from 'react-router';
import { PageLoader } from '../components/lists/page-loader';
import LandingPage from '../routes/landing';
import { Frame } from './frame';
import { RouteErrorPage } from './route-error-page';

type PageModule = { default: ComponentType };

// Shown in the frame when the program starts on a page whose code has not loaded yet.
function PageLoading() {
  const { t } = useTranslation();
  return (
    <PageLoader loading message={t('home.waiting')}>
      {null}
    </PageLoader>
  );
}

// A page's code loads on its first visit; a failure names the page so that the error page can
// tell a failed load from a fault of the page itself.
function lazyPage(path: string, load: () => Promise<PageModule>) {
  return {
    path,
    hydrateFallbackElement: <PageLoading />,
    lazy: async () => {
      try {
        return { Component: (await load()).default };
      } catch (error) {
        throw new Error(`Failed to load the page /${path}: ${error instanceof Error ? error.message : String(error)}`, {
          cause: error,
        });
      }
    },
  };
}

// Outside the frame, so that nothing but the landing page shows at the start.
const toLanding = <Navigate to="/landing" replace />;

export function createAppRouter() {
  return createBrowserRouter([
    {
      errorElement: <RouteErrorPage />,
      children: [
        { index: true, element: toLanding },
        // The host opens the document by its file name; that is the start too.
        { path: 'index.html', element: toLanding },
        {
          Component: Frame,
          children: [
            { path: 'landing', Component: LandingPage },
            lazyPage('sermons', () => import('../routes/sermons')),
            lazyPage('hymns', () => import('../routes/hymns')),
            lazyPage('photos', () => import('../routes/photos')),
            lazyPage('videos', () => import('../routes/videos')),
            lazyPage('biographies', () => import('../routes/biographies')),
            lazyPage('assemblees', () => import('../routes/assemblees')),
          ],
        },
      ],
    },
  ]);
}
