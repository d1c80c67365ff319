import type { ComponentType } from 'react';
import { createBrowserRouter, redirect } from 'react-router';
import LandingPage from '../routes/landing';
import { Frame } from './frame';
import { RouteErrorPage } from './route-error-page';

type PageModule = { default: ComponentType };

// A page's code loads on its first visit; a failure names the page so that the error page can
// tell a failed load from a fault of the page itself.
function lazyPage(path: string, load: () => Promise<PageModule>) {
  return {
    path,
    lazy: async () => {
      try {
        return { Component: (await load()).default };
      } catch (error) {
        throw new Error(`Failed to load the page /${path}: ${error instanceof Error ? error.message : String(error)}`);
      }
    },
  };
}

export function createAppRouter() {
  return createBrowserRouter([
    {
      path: '/',
      Component: Frame,
      errorElement: <RouteErrorPage />,
      children: [
        { index: true, loader: () => redirect('/landing') },
        // The host opens the document by its file name; that is the start too.
        { path: 'index.html', loader: () => redirect('/landing') },
        { path: 'landing', Component: LandingPage },
        lazyPage('sermons', () => import('../routes/sermons')),
        lazyPage('hymns', () => import('../routes/hymns')),
        lazyPage('photos', () => import('../routes/photos')),
        lazyPage('videos', () => import('../routes/videos')),
        lazyPage('biographies', () => import('../routes/biographies')),
        lazyPage('assemblees', () => import('../routes/assemblees')),
      ],
    },
  ]);
}
