import { useCallback, useId, useMemo, useState, type ComponentProps, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { cn } from '../../components/cn';
import { useDebouncedValue } from '../../components/lists/use-debounced-value';
import { SearchField } from '../../components/search-field';
import { useLanguage } from '../../i18n/language-provider';
import { MessageDialog } from '../../shell/message-dialog';
import { FontSizeSlider } from './font-size-slider';
import { OrderSwitch } from './order-switch';
import { useSermonList, type SermonListParams, type SermonOrder } from './sermon-list-query';
import { firstVerseNumber, type SermonRecord } from '../sermon-record';
import { SermonRows } from './sermon-rows';
import { usePanelSelection } from './use-panel-selection';

const LIST_QUIET_MS = 300;

const fieldClass =
  'h-8 rounded-md border border-line/40 bg-surface px-2 text-sm text-foreground shadow-inner outline-none transition placeholder:text-muted/70 focus:border-ocean focus:ring-2 focus:ring-ocean/30 dark:focus:border-white/60 dark:focus:ring-white/20';

function NumberBox({ label, className, ...input }: ComponentProps<'input'> & { label: string }) {
  const id = useId();
  return (
    <span className={cn('flex min-w-0 items-center gap-1.5', className)}>
      <label htmlFor={id} dir="auto" className="whitespace-nowrap text-xs font-medium text-muted">
        {label}:
      </label>
      <input
        id={id}
        type="text"
        inputMode="numeric"
        autoComplete="off"
        spellCheck={false}
        placeholder={label}
        className={cn(fieldClass, 'w-[4.75rem] min-w-0 px-1.5 text-center tabular-nums placeholder:text-[11px]')}
        {...input}
      />
    </span>
  );
}

function Notice({ children, busy = false }: { children: ReactNode; busy?: boolean }) {
  return (
    <p role="status" aria-busy={busy} dir="auto" className="px-3 py-6 text-center text-sm text-muted">
      {children}
    </p>
  );
}

interface SermonListPanelProps {
  /** after a row was chosen and its sermon opened in the reader */
  readonly onSermonOpened?: () => void;
}

/** The sermon list of the sidebar: text size, order, sermon and verse boxes, search and rows. */
export function SermonListPanel({ onSermonOpened }: SermonListPanelProps) {
  const { t } = useTranslation();
  const { langName } = useLanguage();
  const navigate = useNavigate();

  const [order, setOrder] = useState<SermonOrder>('ASC');
  const [search, setSearch] = useState('');
  const params = useMemo<SermonListParams>(() => ({ search, order }), [search, order]);
  const list = useSermonList(useDebouncedValue(params, LIST_QUIET_MS));
  // Judged once typing pauses, so that "9999" is reported whole and the message does not take
  // the focus in the middle of a number.
  const selection = usePanelSelection(list.data?.pagination.meta.total);

  const { open } = selection;
  const activate = useCallback(
    (sermon: SermonRecord) => {
      open(String(sermon.number), firstVerseNumber(sermon));
      void navigate('/sermons');
      onSermonOpened?.();
    },
    [open, navigate, onSermonOpened],
  );

  let body: ReactNode;
  if (list.isPending && list.fetchStatus === 'paused') body = <Notice>{t('alert.cannot_download')}</Notice>;
  else if (list.isPending) body = <Notice busy>{t('home.waiting')}</Notice>;
  else if (list.isError)
    body = (
      <Notice>
        {t('home.sermon_unvailable')} <strong className="font-semibold text-foreground">{langName}</strong>
      </Notice>
    );
  else if (list.data.data.length === 0) body = <Notice>{t('table.no_result')}</Notice>;
  else
    body = (
      <SermonRows
        sermons={list.data.data}
        selectedNumber={selection.number}
        label={t('home.sermon')}
        onActivate={activate}
      />
    );

  return (
    <section aria-label={t('home.sermon')} className="flex h-full min-h-0 flex-col bg-sidebar" data-sermon-list-panel>
      <div className="flex flex-col gap-2.5 border-b border-line/20 px-3 pb-3 pt-2.5">
        <div className="flex items-end gap-4">
          <FontSizeSlider />
          <OrderSwitch order={order} onOrderChange={setOrder} />
        </div>
        <div className="flex items-center justify-between gap-2">
          <NumberBox
            label={t('home.sermon_num')}
            value={selection.number}
            onChange={(event) => selection.setNumber(event.target.value)}
            data-sermon-number-box
          />
          <NumberBox
            label={t('home.verset_num')}
            value={selection.verseNumber}
            onChange={(event) => selection.setVerseNumber(event.target.value)}
            data-verse-number-box
          />
        </div>
        <SearchField
          look="compact"
          value={search}
          onValueChange={setSearch}
          label={t('button.search')}
          clearLabel={t('button.reset')}
          data-sermon-search-box
        />
      </div>
      <div className="flex min-h-0 flex-1 flex-col pt-2">{body}</div>
      <MessageDialog
        open={selection.unavailableNumber !== null}
        onOpenChange={(isOpen) => !isOpen && selection.dismissUnavailable()}
        title={t('home.search_not_found_title')}
        message={`Tobrenn ${selection.unavailableNumber ?? ''} ${t('home.search_not_found_pred_message')}`}
        cancel
      />
    </section>
  );
}
