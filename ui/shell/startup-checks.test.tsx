import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useLanguage } from '../i18n/language-provider';
import { BUILT_IN_LANGUAGES } from '../i18n/language-table';
import { stubContentApi, type ContentApiStub } from '../testing/content-api-stub';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { renderInApp, resetApp } from '../testing/test-app';
import { useStartupChecks } from './startup-checks';

let host: FakeHost;
let api: ContentApiStub;
function Checks() {
  useStartupChecks();
  const { setDefaultLangue } = useLanguage();
  return (
    <button type="button" onClick={() => setDefaultLangue(BUILT_IN_LANGUAGES[0]!)}>
      English
    </button>
  );
}

beforeEach(() => {
  host = installFakeHost();
  api = stubContentApi({ releases: [] });
});
afterEach(() => {
  cleanup();
  api.restore();
  host.dispose();
  vi.restoreAllMocks();
  resetApp();
});

const requestsTo = (part: string) => api.requests.map((request) => request.url).filter((url) => url.includes(part));
const releaseRequests = () => requestsTo('/langue-releases/');

it('checks the releases of the installed languages and fetches their notifications on mount, and again for another content language', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  host.placeDatabase('common/common.db');
  host.placeDatabase('fr/zefira_fr.db');
  host.placeDatabase('cn/zefira_zh.db');
  renderInApp(<Checks />);
  const asked = '?langs%5B%5D=cn-zh&langs%5B%5D=fr-fr&langs%5B%5D=common';
  await waitFor(() => expect(releaseRequests()).toEqual([`https://content.test/api/fr-fr/langue-releases/all-new-updates${asked}`]));

  const messages = `https://content.test/api/auth/messages${asked}&type=server&is_active=true&per_page=1000`;
  await waitFor(() => expect(requestsTo('/auth/messages')).toEqual([messages]));

  fireEvent.click(screen.getByRole('button', { name: 'English' }));
  await waitFor(() => expect(releaseRequests()).toHaveLength(2));
  expect(releaseRequests()[1]).toBe(`https://content.test/api/en-en/langue-releases/all-new-updates${asked}`);
  await waitFor(() => expect(requestsTo('/auth/messages')).toEqual([messages, messages]));
});
