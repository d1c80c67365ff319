import { hostSettings } from '../host/settings';

// The maker's content API ("https://<server>/api"), fixed in the host's settings.
export function contentApiBase(): string {
  return hostSettings().contentApiBase;
}

// Answers {download_url}: a signed address of the database file.
export function databaseDownloadAddress(code: string, isCommon = false): string {
  return `${contentApiBase()}/${isCommon ? 'common' : code}/download-url`;
}
