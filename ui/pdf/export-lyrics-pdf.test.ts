import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import type { Args } from '../testing/fake-files';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { exportLyricsPdf, lyricsPdfName } from './export-lyrics-pdf';

let host: FakeHost;
let printed: string[];
let printFailure: string | null;

// Writes the document where the host would write the PDF, in a folder that must already exist.
function renderPdf(args: Args) {
  const file = String(args.fileFullPath);
  if (printFailure) throw printFailure;
  if (!existsSync(dirname(file))) throw `the folder of ${file} does not exist`;
  writeFileSync(file, String(args.html));
  printed.push(file);
  return null;
}

beforeEach(() => {
  printed = [];
  printFailure = null;
  host = installFakeHost({ commands: { render_pdf: renderPdf, open_file: () => null } });
});
afterEach(() => host.dispose());

const commandsCalled = () => host.calls.map((call) => call.command).filter((command) => command === 'render_pdf' || command === 'open_file');

describe('lyricsPdfName', () => {
  it.each([
    ['title and album, lower case with hyphens', '12. Garde la lampe allumée', 'Chants de la route', '12-garde-la-lampe-allumee-chants-de-la-route'],
    ['no album: ends with "-"', 'Le Matin', null, 'le-matin-'],
    ['an empty album title: the same', 'Le Matin', '', 'le-matin-'],
    ['letters of other alphabets written in Latin ones', 'Слава', 'ترانيم', 'slava-tranym'],
    ['punctuation dropped, a hyphen of the title kept as the separator', "Jusqu'à l'aube - reprise", 'A/B', 'jusqua-laube-reprise-ab'],
  ])('%s', (_, title, album, name) => {
    expect(lyricsPdfName(title, album)).toBe(name);
  });
});

describe('exportLyricsPdf', () => {
  const song = { title: 'Le Matin', content: 'un\ndeux' };
  const file = () => join(host.root, 'downloads/Alvectobrenn/Hymns/pdf/le-matin-chants.pdf');

  it('prints into the hymns\' pdf folder, outside the language folders, then opens the file', async () => {
    await exportLyricsPdf(song, 'Chants', 'cn-zh');
    expect(printed).toEqual([file()]);
    expect(commandsCalled()).toEqual(['render_pdf', 'open_file']);
    expect(host.calls.find((call) => call.command === 'open_file')?.args).toEqual({ path: file() });
  });

  it('replaces the file saved before for the same song', async () => {
    await exportLyricsPdf(song, 'Chants', 'fr-fr');
    await exportLyricsPdf({ ...song, content: 'trois' }, 'Chants', 'fr-fr');
    expect(printed).toEqual([file(), file()]);
    expect(readFileSync(file(), 'utf8')).toContain('trois');
  });

  it('opens nothing when the host could not print', async () => {
    printFailure = 'the PDF was not made';
    await expect(exportLyricsPdf(song, 'Chants', 'fr-fr')).rejects.toBe('the PDF was not made');
    expect(commandsCalled()).toEqual(['render_pdf']);
  });
});
