import { Hourglass, Printer } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { useLanguage } from '../i18n/language-provider';
import type { SermonPicture } from '../sermons/reader/sermon-image';
import type { Sermon } from '../sermons/reader/sermon-record';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { exportSermonPdf } from './export-sermon-pdf';

interface SermonPdfButtonProps {
  readonly sermon: Sermon;
  readonly picture: SermonPicture | null;
}

/**
 * The printer of the reader's heading: saves the sermon as shown as a PDF file and opens it. It
 * waits while the document is made; a failure is told in one short message.
 */
export function SermonPdfButton({ sermon, picture }: SermonPdfButtonProps) {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);

  const onExport = async () => {
    setBusy(true);
    try {
      await exportSermonPdf(sermon, picture, lng);
    } catch (error) {
      console.error('The PDF export failed:', error);
      setFailed(true);
    } finally {
      setBusy(false);
    }
  };

  // Still, not spinning: an animation would take the frames the engine needs for the print.
  const Icon = busy ? Hourglass : Printer;
  return (
    <>
      <IconButton
        label={t(busy ? 'download.pdf_download_message' : 'button.pdf')}
        onClick={() => void onExport()}
        disabled={busy}
        aria-busy={busy || undefined}
        className={cn(ROUND_ICON_BUTTON, 'text-accent disabled:cursor-progress')}
        data-pdf-button
      >
        <Icon className="size-5" />
      </IconButton>
      <ConfirmDialog open={failed} onOpenChange={setFailed} message={t('alert.pdf_failed')} />
    </>
  );
}
