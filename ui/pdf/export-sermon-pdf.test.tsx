import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import type { Args } from '../testing/fake-files';
import { installFakeHost, type FakeHost } from '../testing/fake-host';
import { sermonOf, verseOf } from '../testing/sermon-fixture';
import { renderInApp, resetApp } from '../testing/test-app';
import { exportSermonPdf, sermonPdfName } from './export-sermon-pdf';
import { SermonPdfButton } from './sermon-pdf-button';

const SERMON = sermonOf({ verses: [verseOf(1, '<b>Dieu</b> dit')] });

let host: FakeHost;
let downloads: string;
// What the host printed, in order: each document with the file it went to.
let printed: { html: string; fileFullPath: string }[];
let printFailure: string | null;
let openFailure: string | null;

// Writes the document where the host would write the PDF, under the host's own rules for the path.
function renderPdf(args: Args) {
  const fileFullPath = String(args.fileFullPath);
  if (printFailure) throw printFailure;
  if (!fileFullPath.startsWith(join(downloads, 'Alvectobrenn') + '/')) throw `outside the media tree: ${fileFullPath}`;
  if (!/\.pdf$/i.test(fileFullPath)) throw `fileFullPath must name a .pdf file: ${fileFullPath}`;
  if (!existsSync(dirname(fileFullPath))) throw `the folder of ${fileFullPath} does not exist`;
  writeFileSync(fileFullPath, String(args.html));
  printed.push({ html: String(args.html), fileFullPath });
  return null;
}

beforeEach(() => {
  printed = [];
  printFailure = null;
  openFailure = null;
  host = installFakeHost({
    commands: {
      render_pdf: renderPdf,
      open_file: () => {
        if (openFailure) throw openFailure;
        return null;
      },
    },
  });
  downloads = join(host.root, 'downloads');
});
afterEach(() => {
  cleanup();
  resetApp();
  host.dispose();
  vi.restoreAllMocks();
});

const commandsCalled = () => host.calls.map((call) => call.command).filter((command) => command === 'render_pdf' || command === 'open_file');

describe('sermonPdfName', () => {
  it.each([
    ['the chapter and the code, as written', 'Prédication', 'fr-fr', 'Prédication-fr-fr'],
    ['letters of any script kept', 'خطبة ١', 'sa-ar', 'خطبة ١-sa-ar'],
    ['a slash, which would make a folder: the chapter through the file-name rule', 'T52/0309', 'fr-fr', 'T520309-fr-fr'],
    ['a control character: the same', 'Pré\ndication', 'fr-fr', 'Pre_dication-fr-fr'],
  ])('%s', (_, chapter, code, name) => {
    expect(sermonPdfName(chapter, code)).toBe(name);
  });
});

describe('exportSermonPdf', () => {
  it('prints the sermon into the pdf folder of its language, then opens that file', async () => {
    await exportSermonPdf(SERMON, null, 'fr-fr');
    const file = join(downloads, 'Alvectobrenn/Sermons/fr/fr/pdf/Prédication-fr-fr.pdf');
    expect(printed.map((entry) => entry.fileFullPath)).toEqual([file]);
    expect(readFileSync(file, 'utf8')).toContain('Prédication (Tb.3) : La foi');
    expect(commandsCalled()).toEqual(['render_pdf', 'open_file']);
    expect(host.calls.find((call) => call.command === 'open_file')?.args).toEqual({ path: file });
  });

  it('keeps the folders of a code in capitals in lower case, and the name as written', async () => {
    await exportSermonPdf(SERMON, null, 'CN-ZH');
    expect(printed.map((entry) => entry.fileFullPath)).toEqual([join(downloads, 'Alvectobrenn/Sermons/cn/zh/pdf/Prédication-CN-ZH.pdf')]);
  });

  it('replaces the file of an earlier export of the same sermon in the same language', async () => {
    await exportSermonPdf(SERMON, null, 'fr-fr');
    await exportSermonPdf({ ...SERMON, title: 'La grâce' }, null, 'fr-fr');
    expect(new Set(printed.map((entry) => entry.fileFullPath)).size).toBe(1);
    expect(readFileSync(printed[0]!.fileFullPath, 'utf8')).toContain('La grâce');
  });

  it('opens nothing when the host could not print', async () => {
    printFailure = 'the PDF was not made: the page did not load';
    await expect(exportSermonPdf(SERMON, null, 'fr-fr')).rejects.toBe('the PDF was not made: the page did not load');
    expect(commandsCalled()).toEqual(['render_pdf']);
  });
});

describe('SermonPdfButton', () => {
  const button = () => screen.getByRole('button', { name: 'Enregistrer en PDF' });

  it('exports the sermon in the content language when pressed', async () => {
    renderInApp(<SermonPdfButton sermon={SERMON} picture={null} />);
    fireEvent.click(button());
    await waitFor(() => expect(commandsCalled()).toEqual(['render_pdf', 'open_file']));
    expect(printed[0]?.fileFullPath).toMatch(/\/Sermons\/fr\/fr\/pdf\/Prédication-fr-fr\.pdf$/);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('waits while the document is made: a second press makes no second document', async () => {
    let finish: () => void = () => {};
    host.dispose();
    host = installFakeHost({
      commands: {
        render_pdf: () => new Promise<null>((resolve) => (finish = () => resolve(null))),
        open_file: () => null,
      },
    });
    renderInApp(<SermonPdfButton sermon={SERMON} picture={null} />);
    fireEvent.click(button());
    const busy = await screen.findByRole('button', { name: 'Création du document PDF en cours, veuillez patienter.' });
    expect((busy as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(busy);
    await act(async () => finish());
    await waitFor(() => expect((button() as HTMLButtonElement).disabled).toBe(false));
    expect(commandsCalled()).toEqual(['render_pdf', 'open_file']);
  });

  it.each([
    ['printing', () => (printFailure = 'the PDF was not made: the renderer stopped')],
    ['opening', () => (openFailure = 'no application opens this file')],
  ])('tells the reader in one message when %s fails', async (_, fail) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fail();
    renderInApp(<SermonPdfButton sermon={SERMON} picture={null} />);
    fireEvent.click(button());
    const dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain("Le document PDF n'a pas pu être créé.");
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect((button() as HTMLButtonElement).disabled).toBe(false);
  });
});
