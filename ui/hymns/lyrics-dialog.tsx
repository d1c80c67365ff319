import { Printer } from 'lucide-react';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { DialogBox, DialogCloseButton, DialogTitle } from '../components/dialog-box';
import { IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { breakLines, sanitizedHtml } from '../components/outside-html';
import { useLanguage } from '../i18n/language-provider';
import { exportLyricsPdf } from '../pdf/export-lyrics-pdf';
import { useSermon } from '../sermons/sermon-provider';
import type { Album, Song } from './hymn-queries';

interface LyricsDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  readonly song: Song;
  /** the song's album, once looked up */
  readonly album: Album | undefined;
}

// Lyrics come from outside: sanitised, each newline a line break, at the reader's text size. Made
// only while the dialog shows.
function Lyrics({ content }: { content: string }) {
  const { fontSize } = useSermon();
  const html = useMemo(() => sanitizedHtml(content, breakLines), [content]);
  return (
    <div
      dir="auto"
      style={{ fontSize }}
      className="min-h-0 flex-1 overflow-y-auto leading-relaxed"
      data-lyrics
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}

/**
 * A song's lyrics over the whole width of the window, headed by its album's title, with the
 * printer that saves them as a PDF (closing the dialog first) and opens it.
 */
export function LyricsDialog({ open, onOpenChange, song, album }: LyricsDialogProps) {
  const { t } = useTranslation();
  const { lng } = useLanguage();

  // Nothing is told after saving, and a failure is only logged: the document opening is the answer.
  const savePdf = () => {
    onOpenChange(false);
    exportLyricsPdf(song, album?.title ?? null, lng).catch((error: unknown) => console.error('The lyric PDF failed:', error));
  };

  return (
    <DialogBox
      open={open}
      onOpenChange={onOpenChange}
      focusBox
      className="h-[75vh] w-full max-w-none border-ocean bg-background"
      data-lyrics-dialog
    >
      <div className="flex items-center justify-between gap-3">
        <DialogTitle dir="auto" className="min-w-0 truncate text-lg font-semibold text-indigo dark:text-white">
          {album?.title || t('home.hymns')}
        </DialogTitle>
        <div className="flex shrink-0 items-center gap-2">
          <IconButton label={t('button.pdf')} onClick={savePdf} className={cn(ROUND_ICON_BUTTON, 'text-accent')} data-lyrics-pdf-button>
            <Printer className="size-5" />
          </IconButton>
          <DialogCloseButton />
        </div>
      </div>
      <Lyrics content={song.content ?? ''} />
    </DialogBox>
  );
}
