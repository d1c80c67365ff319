import { Search } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../components/cn';
import { Tooltip } from '../../components/tooltip';
import { VerseSearchDialog } from './verse-search-dialog';

/** The header's search button and the verse search dialog it opens. */
export function VerseSearchButton({ className }: { className?: string }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <>
      <Tooltip content={t('button.search')} side="bottom">
        <button
          type="button"
          onClick={() => setOpen(true)}
          aria-label={t('button.search')}
          aria-haspopup="dialog"
          data-verse-search-button
          className={cn(
            'inline-flex size-9 items-center justify-center rounded-md text-white/90 outline-none transition-colors hover:bg-white/15 hover:text-white focus-visible:ring-2 focus-visible:ring-white/70 active:scale-95',
            className,
          )}
        >
          <Search className="size-5" />
        </button>
      </Tooltip>
      <VerseSearchDialog open={open} onOpenChange={setOpen} />
    </>
  );
}
