import * as Dialog from '@radix-ui/react-dialog';
import { Search, X } from 'lucide-react';
import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { cn } from '../../components/cn';
import { DialogBox, DialogTitle } from '../../components/dialog-box';
import { useDebouncedValue } from '../../components/lists/use-debounced-value';
import { useSermon } from '../sermon-provider';
import { VerseHits } from './verse-hits';
import { useVerseSearch, type VerseSearchHit } from './verse-search-query';
import { setVerseSearchTerm, useVerseSearchTerm } from './verse-search-term';

const TERM_QUIET_MS = 300;

const iconButtonClass =
  'inline-flex size-8 shrink-0 items-center justify-center rounded-md text-muted outline-none transition-colors hover:bg-ocean/10 hover:text-foreground focus-visible:ring-2 focus-visible:ring-ocean dark:hover:bg-white/10';

function SearchStatus({ query, term }: { query: ReturnType<typeof useVerseSearch>; term: string }) {
  const { t } = useTranslation();
  let text: string | null = null;
  if (query.isFetching) text = t('home.waiting');
  else if (query.isError) text = t('home.search_not_found_title');
  else if (term !== '' && query.data?.length === 0) text = `${t('table.no_result')}...`;
  if (text === null) return null;
  return (
    <p role="status" aria-busy={query.isFetching} className="px-5 py-2 text-sm text-muted">
      {text}
    </p>
  );
}

// Lives only while the dialog is open, so its query runs only then.
function VerseSearchPanel({ onDone }: { onDone(): void }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { fontSize, setNumber, setVerseNumber } = useSermon();
  const term = useVerseSearchTerm();
  const settledTerm = useDebouncedValue(term, TERM_QUIET_MS);
  const query = useVerseSearch(settledTerm);

  const activate = useCallback(
    (hit: VerseSearchHit) => {
      setNumber(String(hit.sermon_number));
      setVerseNumber(String(hit.number));
      onDone();
      navigate('/sermons');
    },
    [setNumber, setVerseNumber, onDone, navigate],
  );

  return (
    <>
      <div className="flex items-center gap-2 border-b border-line/30 p-3">
        <div className="relative min-w-0 flex-1">
          <Search aria-hidden className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted" />
          <input
            type="text"
            value={term}
            onChange={(event) => setVerseSearchTerm(event.target.value)}
            placeholder={t('button.search')}
            aria-label={t('button.search')}
            autoComplete="off"
            spellCheck={false}
            data-verse-search-input
            className="h-10 w-full rounded-lg border border-line/40 bg-surface pl-9 pr-10 text-[15px] text-foreground shadow-inner outline-none transition placeholder:text-muted/70 focus:border-ocean focus:ring-2 focus:ring-ocean/30 dark:focus:border-white/60 dark:focus:ring-white/20"
          />
          {term !== '' && (
            <button
              type="button"
              onClick={() => setVerseSearchTerm('')}
              aria-label={t('button.reset')}
              className={cn(iconButtonClass, 'absolute right-1 top-1/2 -translate-y-1/2')}
            >
              <X className="size-4" aria-hidden />
            </button>
          )}
        </div>
        <Dialog.Close asChild>
          <button type="button" aria-label={t('button.close')} className={iconButtonClass}>
            <X className="size-5" aria-hidden />
          </button>
        </Dialog.Close>
      </div>
      <SearchStatus query={query} term={settledTerm} />
      {query.data && query.data.length > 0 && (
        <VerseHits
          hits={query.data}
          term={settledTerm}
          fontSize={fontSize}
          label={t('button.search')}
          onActivate={activate}
        />
      )}
    </>
  );
}

interface VerseSearchDialogProps {
  readonly open: boolean;
  onOpenChange(open: boolean): void;
}

/** Finds verses by words of their title or text across the active sermons of the language. */
export function VerseSearchDialog({ open, onOpenChange }: VerseSearchDialogProps) {
  const { t } = useTranslation();
  const close = useCallback(() => onOpenChange(false), [onOpenChange]);
  return (
    <DialogBox
      open={open}
      onOpenChange={onOpenChange}
      className="h-[min(85vh,46rem)] max-w-3xl gap-0 overflow-hidden p-0"
      data-verse-search-dialog
    >
      <DialogTitle className="sr-only">{t('button.search')}</DialogTitle>
      <VerseSearchPanel onDone={close} />
    </DialogBox>
  );
}
