import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { RouterProvider } from 'react-router';
import { translator } from '../i18n/index';
import { LanguageProvider } from '../i18n/language-provider';
import { SermonProvider } from '../sermons/sermon-provider';
import { MediaProviders } from '../testing/media-providers';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { giveElementsSize } from '../testing/test-app';
import { createQueryClient } from './query-client';
import { createAppRouter } from './router';
import { SidebarProvider } from './sidebar';
import { ThemeProvider } from './theme';

let host: FakeHost;
let warnings: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  host = installFakeHost();
  host.placeDatabase('fr/zefira_fr.db');
  localStorage.setItem('defauttLangue', JSON.stringify({ name: 'Français', lang: 'fr-fr', tr: 'fr' }));
  giveElementsSize();
  warnings = vi.spyOn(console, 'warn');
});
afterEach(() => {
  cleanup();
  host.dispose();
  vi.restoreAllMocks();
  localStorage.clear();
  window.history.replaceState(null, '', '/');
  void translator.changeLanguage('en');
});

// The program's router, started at `path` as the host would open the document there.
function startAt(path: string) {
  window.history.replaceState(null, '', path);
  render(
    <LanguageProvider>
      <QueryClientProvider client={createQueryClient()}>
        <MediaProviders>
          <ThemeProvider>
            <SermonProvider>
              <SidebarProvider>
                <RouterProvider router={createAppRouter()} />
              </SidebarProvider>
            </SermonProvider>
          </ThemeProvider>
        </MediaProviders>
      </QueryClientProvider>
    </LanguageProvider>,
  );
}

const pageHeading = () => screen.findByRole('heading', { level: 1 });

describe('the route table', () => {
  it.each([
    ['the document as the host opens it', '/index.html', '/landing', 'Prophète Tobrenn v0.0.0-test'],
    ['the root', '/', '/landing', 'Prophète Tobrenn v0.0.0-test'],
    ['a page whose code loads on its first visit', '/hymns', '/hymns', 'Cantiques'],
  ])('starts on %s without a warning from the router', async (_, start, landed, heading) => {
    startAt(start);
    expect((await pageHeading()).textContent).toBe(heading);
    expect(window.location.pathname).toBe(landed);
    expect(warnings).not.toHaveBeenCalled();
  });

  it('shows the frame with a loading page while the code of the page it starts on loads', async () => {
    startAt('/hymns');
    const main = document.querySelector('main')!;
    expect(within(main).getByRole('status').textContent).toContain('En cours de chargement, veuillez partientez...');
    expect(document.querySelector('[data-sidebar="sidebar"]')).toBeTruthy();
    await pageHeading();
  });

  it('leads from the first stop of the keyboard, a skip link, to the page itself', async () => {
    startAt('/hymns');
    await pageHeading();
    const focusable = document.querySelectorAll<HTMLElement>('a[href], button, input, [tabindex="0"]');
    expect(focusable[0]?.textContent).toBe('Aller au contenu principal');
    fireEvent.click(focusable[0]!);
    expect(document.activeElement).toBe(document.querySelector('main'));
    expect(window.location.pathname).toBe('/hymns');
  });

  it('shows the error page for an unknown path', async () => {
    startAt('/nowhere');
    await waitFor(() => expect(document.body.textContent).toContain('404 Not Found'));
  });

  it.each([
    ['the landing page, which has no header, never asks', '/landing', 0],
    ['a page in the frame asks once, as its header mounts', '/hymns', 1],
  ])('checks for a newer release: %s', async (_, start, checks) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    startAt(start);
    await pageHeading();
    await waitFor(() => expect(host.calls.filter((call) => call.command === 'updater|check')).toHaveLength(checks));
  });
});
