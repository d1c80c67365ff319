// A photo's or video's description, which comes from the database: sanitised, its line breaks
// kept; and the "See more" button with the dialog that shows it whole.
import { forwardRef, useMemo, useState, type ComponentProps } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { DialogBox, DialogCloseButton, DialogTitle } from '../components/dialog-box';
import { breakLines, sanitizedHtml } from '../components/outside-html';

interface DescriptionTextProps extends Omit<ComponentProps<'div'>, 'children' | 'dangerouslySetInnerHTML'> {
  readonly text: string;
}

/**
 * Outside text or HTML, shown as sanitised HTML with its newlines as line breaks, aligned by its
 * own direction (an Arabic caption on the right).
 */
export const DescriptionText = forwardRef<HTMLDivElement, DescriptionTextProps>(function DescriptionText({ text, className, ...props }, ref) {
  const html = useMemo(() => sanitizedHtml(text, breakLines), [text]);
  return <div ref={ref} dir="auto" className={cn('text-start', className)} {...props} dangerouslySetInnerHTML={{ __html: html }} />;
});

export function SeeMoreButton({ description, className }: { description: string; className?: string }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        aria-haspopup="dialog"
        onClick={() => setOpen(true)}
        className={cn(
          'self-start rounded-md px-2 py-1 text-sm font-medium text-accent underline-offset-4 outline-none transition hover:bg-ocean/10 hover:underline focus-visible:ring-2 focus-visible:ring-ocean dark:hover:bg-white/10',
          className,
        )}
      >
        {t('button.see_more')}
      </button>
      <DialogBox open={open} onOpenChange={setOpen} className="max-w-xl">
        <DialogTitle asChild>
          <DescriptionText text={description} className="max-h-[60vh] overflow-y-auto whitespace-normal break-words text-base leading-relaxed" />
        </DialogTitle>
        <DialogCloseButton className="self-end bg-red-600 text-white hover:bg-red-700 dark:bg-red-600 dark:text-white dark:hover:bg-red-700" />
      </DialogBox>
    </>
  );
}
