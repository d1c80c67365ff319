import { invoke } from '../host/bridge';
import { hostSettings } from '../host/settings';
import { localeCodeParts } from '../i18n/locale-code';
import { slugifyFileName } from './slugify-file-name';

/** The first folder under the download root: what kind of item a file belongs to. */
export type MediaType = 'Sermons' | 'Hymns' | 'Others';

/** The download root, in the reader's Downloads folder. */
export const MEDIA_ROOT = 'Alvectobrenn';

// Base folder of every relative media path handed to the file-system facility.
const DOWNLOADS = 'Download';

const PDF = 'pdf';

export interface MediaPlace {
  /** the folder that holds the file, relative to the Downloads folder */
  readonly folder: string;
  /** the file, relative to the Downloads folder */
  readonly path: string;
}

function escapeForPattern(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// Names reach the file system as one path component; a name from outside that would climb or
// branch out is refused rather than mended behind the caller's back.
const PATH_SEPARATOR_OR_CONTROL = /[/\\\p{Cc}]/u;

function checkFileName(name: string): string {
  if (name === '' || name === '.' || name === '..' || PATH_SEPARATOR_OR_CONTROL.test(name))
    throw new Error(`Not a file name: ${JSON.stringify(name)}`);
  return name;
}

/**
 * Where a file of a content language goes, relative to the Downloads folder:
 * Alvectobrenn/<type>/<country part>/<language part>/[pdf/]<name>.<extension>, or, for hymns,
 * Alvectobrenn/Hymns/[pdf/]<name>.<extension> (the two parts of the code in lower case).
 */
export function mediaPlace(code: string, type: MediaType, name: string, extension: string): MediaPlace {
  const { countryPart, languagePart } = localeCodeParts(code);
  const isPdf = extension.toLowerCase() === PDF;
  const folders = [MEDIA_ROOT, type];
  if (type !== 'Hymns') folders.push(countryPart.toLowerCase(), languagePart.toLowerCase());
  if (isPdf) folders.push(PDF);
  const folder = folders.join('/');
  return { folder, path: `${folder}/${checkFileName(name)}.${isPdf ? PDF : extension}` };
}

/**
 * The relative path where a file is to be written, after making its folders. The name is taken as
 * given, less one trailing ".<extension>" (in any letter case).
 */
export async function buildMediaPath(code: string, type: MediaType, name: string, extension: string): Promise<string> {
  const bare = name.replace(new RegExp(`\\.${escapeForPattern(extension)}$`, 'i'), '');
  const place = mediaPlace(code, type, bare, extension);
  await invoke('fs|mkdir', { path: place.folder, baseDir: DOWNLOADS, recursive: true });
  return place.path;
}

/** The address at which the host streams a file of the media tree (relative to the Downloads folder). */
export function mediaAddress(relativePath: string): string {
  const inRoot = relativePath.slice(MEDIA_ROOT.length + 1);
  return hostSettings().mediaBase + inRoot.split('/').map(encodeURIComponent).join('/');
}

/**
 * The playable address of a downloaded file, the name passed through the file-name rule; fails
 * when the file is not on disk. Pages use it as their "is it downloaded?" check.
 */
export async function readDownloadedMedia(code: string, type: MediaType, name: string, extension = 'mp3'): Promise<string> {
  const place = mediaPlace(code, type, slugifyFileName(name), extension);
  if (!(await invoke<boolean>('fs|exists', { path: place.path, baseDir: DOWNLOADS })))
    throw new Error(`${place.path} is not in the Downloads folder`);
  return mediaAddress(place.path);
}

/** The names of what a folder of the media tree holds; none when it does not exist (yet). */
export async function mediaFolderNames(folder: string): Promise<ReadonlySet<string>> {
  const entries = await invoke<{ readonly name: string }[]>('fs|read_dir', { path: folder, baseDir: DOWNLOADS }).catch(() => []);
  return new Set(entries.map((entry) => entry.name));
}

export function downloadsFolder(): Promise<string> {
  return invoke<string>('path|resolve_directory', { directory: DOWNLOADS });
}

/** The absolute path of a file of the media tree. */
export async function absoluteMediaPath(relativePath: string): Promise<string> {
  return `${await downloadsFolder()}/${relativePath}`;
}

/** Opens a file of the media tree with the system's application for its type. */
export async function openDownloadedFile(relativePath: string): Promise<void> {
  await invoke('open_file', { path: await absoluteMediaPath(relativePath) });
}

/** The title of an item as its file is named: a sermon's "<chapter> : <title>" becomes "<chapter>_<title>". */
export function mediaFileTitle(title: string): string {
  return title.replace(' : ', '_');
}
