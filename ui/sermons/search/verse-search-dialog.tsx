import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { DialogBox, DialogTitle } from '../../components/dialog-box';
import { IconButton } from '../../components/icon-button';
import { useDebouncedValue } from '../../components/lists/use-debounced-value';
import { SearchField } from '../../components/search-field';
import { useSermon } from '../sermon-provider';
import { VerseHits } from './verse-hits';
import { useVerseSearch, type VerseSearchHit } from './verse-search-query';
import { setVerseSearchTerm, useVerseSearchTerm } from './verse-search-term';

const TERM_QUIET_MS = 300;

// The hits show from the first chunk on, so the waiting line is only for the time before it, and
// "no result" is said only once the search has run to its end.
function SearchStatus({ query, term }: { query: ReturnType<typeof useVerseSearch>; term: string }) {
  const { t } = useTranslation();
  let text: string | null = null;
  if (query.fetchStatus === 'paused') text = t('alert.cannot_download');
  else if (query.isFetching && query.data === undefined) text = t('home.waiting');
  else if (query.isError) text = t('home.search_not_found_title');
  else if (term !== '' && !query.isFetching && query.data?.ids.length === 0) text = `${t('table.no_result')}...`;
  if (text === null) return null;
  return (
    <p role="status" aria-busy={query.isFetching} dir="auto" className="px-5 py-2 text-sm text-muted">
      {text}
    </p>
  );
}

// Lives only while the dialog is open, so its query runs only then.
function VerseSearchPanel({ onDone }: { onDone: () => void }) {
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
      void navigate('/sermons');
    },
    [setNumber, setVerseNumber, onDone, navigate],
  );

  return (
    <>
      <div className="flex items-center gap-2 border-b border-line/30 p-3">
        <SearchField
          value={term}
          onValueChange={setVerseSearchTerm}
          label={t('button.search')}
          clearLabel={t('button.reset')}
          className="min-w-0 flex-1"
          data-verse-search-input
        />
        <Dialog.Close asChild>
          <IconButton
            label={t('button.close')}
            className="size-8 rounded-md text-muted transition-colors hover:bg-ocean/10 hover:text-foreground focus-visible:ring-2 focus-visible:ring-ocean dark:hover:bg-white/10"
          >
            <X className="size-5" aria-hidden />
          </IconButton>
        </Dialog.Close>
      </div>
      <SearchStatus query={query} term={settledTerm} />
      {query.data && query.data.ids.length > 0 && (
        <VerseHits
          search={query.data}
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
  readonly onOpenChange: (open: boolean) => void;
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
