import { onlineManager } from '@tanstack/react-query';
import { FileText, Music, Video } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { VerseLink } from '../../data/verse-links';
import { useLanguage } from '../../i18n/language-provider';
import { downloadMedia } from '../../media/download-media';
import { mediaPlace, openDownloadedFile, readDownloadedMedia } from '../../media/media-layout';
import { slugifyFileName } from '../../media/slugify-file-name';
import { useAudioPlayer } from '../../player/audio-player-provider';
import { ConfirmDialog } from '../../shell/confirm-dialog';

/** What a link's file is saved as: a recording, a video, or a document for any other type. */
export function linkExtension(type: string): 'mp3' | 'mp4' | 'pdf' {
  if (type === 'audio') return 'mp3';
  if (type === 'video') return 'mp4';
  return 'pdf';
}

// A link without a name of its own is named after its address, so that two of them never share one file.
export function linkFileName(link: VerseLink): string {
  const named = slugifyFileName(link.fileName ?? '');
  if (named !== '') return named;
  let last = '';
  try {
    last = decodeURIComponent(new URL(link.url).pathname.split('/').pop() ?? '');
  } catch {
    // not an address: no name
  }
  return slugifyFileName(last.replace(/\.[^.]*$/, ''));
}

/** "Download <content>", the file's name for a document or a video, and its place when the verse has several. */
export function linkLabel(download: string, link: VerseLink, position: number, count: number): string {
  let label = `${download} ${link.content ?? ''}`.trim();
  if (link.type !== 'audio' && link.fileName) label += ` (${link.fileName})`;
  if (count > 1) label += ` (${position})`;
  return label;
}

const ICONS = { mp3: Music, mp4: Video, pdf: FileText } as const;

interface VerseLinksRowProps {
  readonly links: readonly VerseLink[];
  /** the sermon the verse belongs to: its files are its downloads */
  readonly sermonId: number;
}

/**
 * The files attached to a verse. A file on disk plays (a recording or video) or opens (a document);
 * otherwise it is downloaded into the media tree, and a recording or video plays from its address
 * meanwhile. The percent of a running download shows after the buttons.
 */
export function VerseLinksRow({ links, sermonId }: VerseLinksRowProps) {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const { setAudio } = useAudioPlayer();
  const [percent, setPercent] = useState<number | null>(null);
  const [offline, setOffline] = useState(false);

  const activate = async (link: VerseLink) => {
    if (!link.url) return;
    const extension = linkExtension(link.type);
    const fileName = linkFileName(link);
    const play = () => setAudio(link.url, fileName, sermonId, undefined, true);
    const onDisk = await readDownloadedMedia(lng, 'Others', fileName, extension).then(
      () => true,
      () => false,
    );
    if (onDisk) {
      if (extension === 'pdf') await openDownloadedFile(mediaPlace(lng, 'Others', fileName, extension).path);
      else play();
      return;
    }
    if (!onlineManager.isOnline()) {
      setOffline(true);
      return;
    }
    downloadMedia({
      code: lng,
      url: link.url,
      type: 'Others',
      fileName,
      modelId: sermonId,
      displayName: fileName,
      extension,
      onProgress: (report) => setPercent(report.percent),
    }).catch((error: unknown) => console.error('❌ Download failed:', error));
    if (extension !== 'pdf') play();
  };

  const download = t('table.lien_audio');
  return (
    <div className="mt-1.5 flex flex-wrap items-center gap-1.5" data-verse-links>
      {links.map((link, index) => {
        const Icon = ICONS[linkExtension(link.type)];
        return (
          <button
            key={index}
            type="button"
            onClick={() => void activate(link).catch((error: unknown) => console.error("Erreur lors de l'ouverture du fichier :", error))}
            className="inline-flex max-w-full items-center gap-1.5 rounded-full border border-ocean/40 bg-ocean/10 px-3 py-1 text-[13px] font-medium leading-tight text-ocean outline-none transition hover:bg-ocean/20 focus-visible:ring-2 focus-visible:ring-ocean/60 active:scale-[0.98] dark:border-white/30 dark:bg-white/10 dark:text-white dark:hover:bg-white/20 [[aria-current=true]_&]:border-current [[aria-current=true]_&]:bg-transparent [[aria-current=true]_&]:text-current"
            data-verse-link={linkExtension(link.type)}
          >
            <Icon aria-hidden className="size-3.5 shrink-0" />
            <span dir="auto" className="truncate">
              {linkLabel(download, link, index + 1, links.length)}
            </span>
          </button>
        );
      })}
      {percent !== null && percent > 0 && percent < 100 && (
        <span className="text-xs font-semibold tabular-nums text-muted" data-verse-link-percent>
          {percent}%
        </span>
      )}
      {/* Made only while open: a sermon has many rows of links. */}
      {offline && <ConfirmDialog open onOpenChange={setOffline} message={t('alert.cannot_download')} />}
    </div>
  );
}
