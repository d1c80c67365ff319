import { makeDatabaseFolder } from './app-data';
import { getDbInfo, type DbInfo } from './db-info';
import { finishedProgress, type ProgressListener } from './download-progress';
import { fetchDatabaseBytes } from './fetch-database-bytes';
import { installDatabaseFile } from './install-database-file';

interface Participant {
  readonly onProgress?: ProgressListener;
  readonly isCancelled?: () => boolean;
}

interface SharedDownload {
  readonly participants: Participant[];
  readonly done: Promise<void>;
}

// One download per database file at a time: whoever asks while it runs joins it.
const inFlight = new Map<string, SharedDownload>();

async function download(address: string, info: DbInfo, participants: readonly Participant[]) {
  try {
    await makeDatabaseFolder(info);
    const bytes = await fetchDatabaseBytes(address, {
      onProgress: (progress) => participants.forEach((each) => each.onProgress?.(progress)),
      // Only stops when nobody still waiting wants the file.
      isCancelled: () => participants.every((each) => each.isCancelled?.() === true),
    });
    await installDatabaseFile(info.dbpath, bytes);
    const finished = finishedProgress(bytes.length);
    participants.forEach((each) => each.onProgress?.(finished));
  } catch (error) {
    console.error(error);
  }
}

// Never rejects: failures are logged, and callers learn of success by the file being there
// (and by a progress of 100, reported once it is).
export async function downloadDatabase(
  address: string,
  code: string,
  isCommon = false,
  onProgress?: ProgressListener,
  isCancelled?: () => boolean,
): Promise<void> {
  let info: DbInfo;
  try {
    info = await getDbInfo(code, isCommon);
  } catch (error) {
    console.error(error);
    return;
  }
  const participant = { onProgress, isCancelled };
  const running = inFlight.get(info.dbpath);
  if (running) {
    running.participants.push(participant);
    return running.done;
  }
  const participants = [participant];
  const done = download(address, info, participants).finally(() => inFlight.delete(info.dbpath));
  inFlight.set(info.dbpath, { participants, done });
  return done;
}
