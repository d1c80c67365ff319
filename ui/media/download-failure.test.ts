import { translator } from '../i18n/index';
import { describeFailure, failureDetail, failureKey, type DownloadFailureKey } from './download-failure';

// The texts the host, the system and the page's fetch give for each way a download can fail.
it.each<[string, DownloadFailureKey]>([
  ['Connection closed', 'download.failed_cut'],
  ['Remote host closed connection', 'download.failed_cut'],
  ['The transfer stalled: no data came for 30 s', 'download.failed_stalled'],
  ['No content-length header in response.', 'download.failed_no_length'],
  ['Upstream error: 503 Service Unavailable', 'download.failed_server'],
  ['Upstream error', 'download.failed_server'],
  ['Failed to fetch signed url.', 'download.failed_server'],
  ['Too many redirects', 'download.failed_redirect_loop'],
  ['The server sent a web page instead of the file.', 'download.failed_not_the_file'],
  ['The server answered another part of the file than was asked for.', 'download.failed_server'],
  ['The downloaded file is not a whole SQLite database: it does not begin with the SQLite header', 'download.failed_not_the_file'],
  ['The downloaded file is not a whole SQLite database: database disk image is malformed', 'download.failed_damaged'],
  ['No space left on device', 'download.failed_disk_full'],
  ['Connection refused', 'download.failed_unreachable'],
  ['Host 127.0.0.9 not found', 'download.failed_unreachable'],
  ['Failed to fetch', 'download.failed_unreachable'],
  ['too many downloads at once: 32 are running; wait for one to end', 'download.langue_download_failed'],
  ['', 'download.langue_download_failed'],
])('tells "%s" as %s', (reason, key) => {
  expect(failureKey(reason)).toBe(key);
});

it.each<[string, string | undefined]>([
  ['  Connection closed ', 'Connection closed'],
  ['', undefined],
  ['first line\nsecond line', undefined],
  ['x'.repeat(161), undefined],
])('shows the host\'s own line under the sentence only when it is one short line: %j', (reason, detail) => {
  expect(failureDetail(reason)).toBe(detail);
});

it("tells the host's line under the sentence, but not its own English sentence twice", () => {
  const t = translator.getFixedT('en');
  expect(describeFailure(t, 'Upstream error: 503 Service Unavailable')).toEqual({
    sentence: 'The server answered with an error.',
    detail: 'Upstream error: 503 Service Unavailable',
  });
  expect(describeFailure(t, 'The server sent a web page instead of the file.')).toEqual({
    sentence: 'The server sent a web page instead of the file.',
    detail: undefined,
  });
});
