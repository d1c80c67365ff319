import { contentApiBase, databaseDownloadAddress } from '../data/content-api';
import { downloadDatabase } from '../data/download-database';
import { getLastUpdate } from '../data/last-update';
import { isLaterRelease, isReleaseRecord, storeCheckedReleases, type ReleaseRecord } from './release-records';

/** "<base>/<current code>/langue-releases/all-new-updates?langs[]=..": the installed codes, then "common", form-encoded. */
export function releaseListAddress(currentCode: string, installedCodes: readonly string[]): string {
  const query = new URLSearchParams();
  for (const code of [...installedCodes, 'common']) query.append('langs[]', code);
  return `${contentApiBase()}/${currentCode}/langue-releases/all-new-updates?${query.toString()}`;
}

async function fetchReleases(currentCode: string, installedCodes: readonly string[]): Promise<ReleaseRecord[]> {
  const response = await fetch(releaseListAddress(currentCode, installedCodes), { cache: 'no-store' });
  if (!response.ok) throw new Error(`HTTP error ${response.status}`);
  const releases: unknown = await response.json();
  if (!Array.isArray(releases) || !releases.every(isReleaseRecord))
    throw new Error('The release list is not a list of release records.');
  return releases;
}

// The common database is kept current without asking: a later release, or none recorded in it.
async function refreshCommonDatabase(currentCode: string, common: ReleaseRecord) {
  const installed = await getLastUpdate(currentCode, 'common');
  if (installed && !isLaterRelease(common, installed)) return;
  console.log('download updated common database finish', common);
  await downloadDatabase(databaseDownloadAddress(currentCode, true), currentCode, true);
}

/**
 * Asks the content API for the latest releases of the installed languages and of the common
 * database, keeps the answer and refreshes the common database when it is older. Never rejects:
 * a failure is logged and leaves every record as it was.
 */
export async function checkReleases(currentCode: string, installedCodes: readonly string[]): Promise<void> {
  try {
    const releases = await fetchReleases(currentCode, installedCodes);
    storeCheckedReleases(releases);
    const common = releases.find((record) => record.langue === 'common');
    if (common?.updated_at) await refreshCommonDatabase(currentCode, common);
  } catch (error) {
    console.error('Error fetching updates:', error);
  }
}
