import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { buildMediaPath, mediaAddress, mediaFileTitle, openDownloadedFile, readDownloadedMedia, type MediaType } from './media-layout';

let host: FakeHost;
const downloads = () => join(host.root, 'downloads');

beforeEach(() => {
  host = installFakeHost({ commands: { open_file: () => null } });
});
afterEach(() => host.dispose());

describe('buildMediaPath', () => {
  it.each<[string, MediaType, string, string, string]>([
    ['fr-fr', 'Sermons', 'Le_Livre', 'mp3', 'Alvectobrenn/Sermons/fr/fr/Le_Livre.mp3'],
    ['fr-fr', 'Sermons', 'Le_Livre.PDF', 'pdf', 'Alvectobrenn/Sermons/fr/fr/pdf/Le_Livre.pdf'],
    ['en-en', 'Hymns', 'Amazing', 'mp3', 'Alvectobrenn/Hymns/Amazing.mp3'],
    ['en-en', 'Hymns', 'amazing-grace.pdf', 'pdf', 'Alvectobrenn/Hymns/pdf/amazing-grace.pdf'],
    ['CN-Zh', 'Others', 'tb3-v2-1', 'mp4', 'Alvectobrenn/Others/cn/zh/tb3-v2-1.mp4'],
    ['fr-FRAN', 'Others', 'doc', 'pdf', 'Alvectobrenn/Others/fr/fran/pdf/doc.pdf'],
    // Only one trailing extension goes, and only the one asked for.
    ['fr-fr', 'Sermons', 'a.mp3.mp3', 'mp3', 'Alvectobrenn/Sermons/fr/fr/a.mp3.mp3'],
    ['fr-fr', 'Sermons', 'a.pdf', 'mp3', 'Alvectobrenn/Sermons/fr/fr/a.pdf.mp3'],
  ])('%s %s %j .%s goes to %s and its folder is made', async (code, type, name, extension, expected) => {
    const path = await buildMediaPath(code, type, name, extension);
    expect(path).toBe(expected);
    expect(existsSync(join(downloads(), dirname(path)))).toBe(true);
    expect(existsSync(join(downloads(), path))).toBe(false);
  });

  it('makes the folders again without complaint when they are there', async () => {
    await buildMediaPath('fr-fr', 'Sermons', 'x', 'pdf');
    await expect(buildMediaPath('fr-fr', 'Sermons', 'x', 'pdf')).resolves.toBe('Alvectobrenn/Sermons/fr/fr/pdf/x.pdf');
  });

  it.each(['fra-fr', 'fr_fr', 'fr-', 'fr-frenc', '../fr'])('refuses the code %j in both operations', async (code) => {
    const message = `Invalid format: ${code} must be in the format 'AA-AA{BC}'`;
    await expect(buildMediaPath(code, 'Sermons', 'x', 'mp3')).rejects.toThrow(message);
    await expect(readDownloadedMedia(code, 'Sermons', 'x')).rejects.toThrow(message);
    expect(existsSync(join(downloads(), 'Alvectobrenn'))).toBe(false);
  });

  it.each(['', '..', 'a/b', 'a\\b', 'a\nb'])('refuses the name %j, which is not one file name', async (name) => {
    await expect(buildMediaPath('fr-fr', 'Sermons', name, 'pdf')).rejects.toThrow('Not a file name');
  });
});

describe('readDownloadedMedia', () => {
  it.each<[string, MediaType, string, string | undefined, string, string]>([
    [
      'fr-fr', 'Sermons', 'Le Livre : Titre', undefined,
      'Alvectobrenn/Sermons/fr/fr/Le_Livre_Titre.mp3', 'tobrenn-test-media://files/Sermons/fr/fr/Le_Livre_Titre.mp3',
    ],
    ['en-en', 'Hymns', 'Amazing Grace', 'mp3', 'Alvectobrenn/Hymns/Amazing_Grace.mp3', 'tobrenn-test-media://files/Hymns/Amazing_Grace.mp3'],
    ['fr-fr', 'Others', 'tb1-v2-1', 'pdf', 'Alvectobrenn/Others/fr/fr/pdf/tb1v21.pdf', 'tobrenn-test-media://files/Others/fr/fr/pdf/tb1v21.pdf'],
  ])('%s %s %j finds the file at its place and answers its media address', async (code, type, name, extension, place, address) => {
    host.placeDownload(place);
    await expect(readDownloadedMedia(code, type, name, extension)).resolves.toBe(address);
  });

  it('fails when the file is not on disk, as the "not downloaded" answer', async () => {
    await expect(readDownloadedMedia('fr-fr', 'Sermons', 'Absent : Titre')).rejects.toThrow(
      'Alvectobrenn/Sermons/fr/fr/Absent_Titre.mp3 is not in the Downloads folder',
    );
  });

});

describe('mediaAddress', () => {
  it('encodes each part of the path, keeping the slashes between them', () => {
    expect(mediaAddress('Alvectobrenn/Sermons/fr/fr/pdf/Prédication #1?-fr-fr.pdf')).toBe(
      'tobrenn-test-media://files/Sermons/fr/fr/pdf/Pr%C3%A9dication%20%231%3F-fr-fr.pdf',
    );
  });
});

it('opens a downloaded file by its absolute path in the Downloads folder', async () => {
  await openDownloadedFile('Alvectobrenn/Others/fr/fr/pdf/doc.pdf');
  expect(host.calls.at(-1)).toEqual({ command: 'open_file', args: { path: `${downloads()}/Alvectobrenn/Others/fr/fr/pdf/doc.pdf` } });
});

it('names a sermon\'s file after "<chapter>_<title>", the first " : " only', () => {
  expect(mediaFileTitle('T52 : Le Livre : Deux')).toBe('T52_Le Livre : Deux');
  expect(mediaFileTitle('Sans deux-points')).toBe('Sans deux-points');
});
