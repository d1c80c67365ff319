import { appDataPath } from '../data/app-data';
import { invoke } from '../host/bridge';
import { isLocaleCode } from '../i18n/locale-code';

interface FolderEntry {
  readonly name: string;
  readonly isFile: boolean;
  readonly isDirectory: boolean;
}

// The host writes a language database as "<country>/zefira_<language>.db".
const LANGUAGE_DATABASE = /^zefira_([A-Za-z]+)\.db$/;

const readFolder = (path: string) => invoke<FolderEntry[]>('fs|read_dir', { path });

async function codesIn(root: string, folder: string): Promise<string[]> {
  const entries = await readFolder(`${root}/${folder}`);
  if (!entries.some((entry) => entry.name.endsWith('.db'))) return [];
  return entries.flatMap((entry) => {
    const language = entry.isFile ? LANGUAGE_DATABASE.exec(entry.name)?.[1] : undefined;
    const code = `${folder}-${language}`;
    return language !== undefined && isLocaleCode(code) ? [code] : [];
  });
}

/** The locale codes of the language databases in the application-data folder; none when it cannot be read. */
export async function installedLanguages(): Promise<string[]> {
  try {
    const root = await appDataPath();
    const folders = (await readFolder(root)).filter((entry) => entry.name && entry.isDirectory && entry.name !== 'common');
    return (await Promise.all(folders.map((folder) => codesIn(root, folder.name)))).flat();
  } catch (error) {
    console.error('Erreur lors de la récupération des langues :', error);
    return [];
  }
}
