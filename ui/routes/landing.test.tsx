import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { renderInApp, resetApp } from '../testing/test-app';
import LandingPage from './landing';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost();
});
afterEach(() => {
  cleanup();
  host.dispose();
  resetApp();
});

describe('LandingPage', () => {
  it.each([
    ['another language', 'en-en', 'English'],
    ['the same language again', 'fr-fr', 'Français'],
  ])('choosing %s starts the reader over at sermon 1, without verse or search', (_, lang, name) => {
    const app = renderInApp(<LandingPage />);
    act(() => {
      app.reading().setNumber('40');
      app.reading().setVerseNumber('12');
      app.reading().setSearch('berger');
    });
    fireEvent.click(screen.getByRole('button', { name }));
    expect(app.reading()).toMatchObject({ number: '1', verseNumber: '', search: '' });
    expect(app.path()).toBe('/sermons');
    expect(JSON.parse(localStorage.getItem('defauttLangue')!)).toMatchObject({ lang, name });
  });
});
