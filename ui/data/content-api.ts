// The maker's content API ("https://<server>/api"), fixed in the host's settings.
export function contentApiBase(): string {
  const settings = window.__HOST__?.settings;
  if (!settings) throw new Error('The host settings are not available (window.__HOST__ is missing).');
  return settings.contentApiBase;
}

// Answers {download_url}: a signed address of the database file.
export function databaseDownloadAddress(code: string, isCommon = false): string {
  return `${contentApiBase()}/${isCommon ? 'common' : code}/download-url`;
}
