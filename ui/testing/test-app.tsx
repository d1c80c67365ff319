// Test support: renders a sermon feature inside the providers it needs, in French, and exposes
// the reading state and the current path. Not part of the page.
import { QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { MemoryRouter, useLocation } from 'react-router';
import { translator } from '../i18n/index';
import { LanguageProvider } from '../i18n/language-provider';
import { SermonProvider, useSermon } from '../sermons/sermon-provider';
import { createQueryClient } from '../shell/query-client';
import { MediaProviders } from './media-providers';

type ReadingState = ReturnType<typeof useSermon>;

export interface TestApp {
  /** the reading state as last rendered */
  readonly reading: () => ReadingState;
  readonly path: () => string;
}

// jsdom has no ResizeObserver; one that never reports will do where nothing is laid out.
export function stubResizeObserver() {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
}

// jsdom lays nothing out: the virtualised lists need a viewport and row heights to show rows.
export function giveElementsSize(viewport = 600, row = 80) {
  stubResizeObserver();
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(viewport);
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(row);
}

/**
 * jsdom scrolls nothing: a scroll box as high as `contentHeight` whose scrollTo moves it at once
 * and reports it afterwards, as a browser does. Undone by `vi.restoreAllMocks()` and
 * `endScrolling()`.
 */
export function scrollLikeABrowser(contentHeight: number) {
  vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockReturnValue(contentHeight);
  Element.prototype.scrollTo = function (this: Element, options?: ScrollToOptions | number) {
    this.scrollTop = (options as ScrollToOptions).top ?? 0;
    queueMicrotask(() => this.dispatchEvent(new Event('scroll')));
  };
}

export function endScrolling() {
  delete (Element.prototype as Partial<Element>).scrollTo;
}

export function renderInApp(ui: ReactElement): TestApp {
  localStorage.setItem('defauttLangue', JSON.stringify({ name: 'Français', lang: 'fr-fr', tr: 'fr' }));
  const client = createQueryClient();
  const seen: { reading?: ReadingState; path?: string } = {};
  function Probe() {
    seen.reading = useSermon();
    seen.path = useLocation().pathname;
    return null;
  }
  render(
    <LanguageProvider>
      <QueryClientProvider client={client}>
        <MediaProviders>
          <SermonProvider>
            <MemoryRouter initialEntries={['/hymns']}>
              <Probe />
              {ui}
            </MemoryRouter>
          </SermonProvider>
        </MediaProviders>
      </QueryClientProvider>
    </LanguageProvider>,
  );
  return { reading: () => seen.reading!, path: () => seen.path! };
}

export function resetApp() {
  localStorage.clear();
  void translator.changeLanguage('en');
}
