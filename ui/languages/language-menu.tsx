import * as Popover from '@radix-ui/react-popover';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ChevronDown, CloudDownload, RefreshCw, RotateCw, Trash2 } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { CountBadge } from '../components/count-badge';
import { HeaderPanel } from '../components/header-popover';
import { HEADER_ICON_BUTTON, IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { SearchField } from '../components/search-field';
import { deleteDatabase } from '../data/delete-database';
import { useLanguage } from '../i18n/language-provider';
import { describeFailure } from '../media/download-failure';
import { DownloadProgressDialog } from '../media/download-progress-dialog';
import { useSermon } from '../sermons/sermon-provider';
import { MessageDialog } from '../shell/message-dialog';
import { LANGUAGE_MENU_ROWS, loadLanguageMenuRows, type LanguageMenuRow } from './language-menu-rows';
import { languagesToUpdate } from './release-records';
import { useLanguagePackDownload } from './use-language-pack-download';

/** The rows whose name holds the text, in any letter case. */
export function rowsMatching(rows: readonly LanguageMenuRow[], search: string): LanguageMenuRow[] {
  const wanted = search.toLowerCase();
  return rows.filter((row) => row.name.toLowerCase().includes(wanted));
}

function Flag({ row, className }: { readonly row: LanguageMenuRow; readonly className?: string }) {
  return <img src={row.icon} alt="" className={cn('h-4 w-6 shrink-0 rounded-sm object-cover shadow-sm', className)} />;
}

interface RowActionsProps {
  readonly row: LanguageMenuRow;
  /** its last download or update failed: offered again in one press */
  readonly failed: boolean;
  readonly onDownload: (row: LanguageMenuRow) => void;
  readonly onDelete: (row: LanguageMenuRow) => void;
}

function RowActions({ row, failed, onDownload, onDelete }: RowActionsProps) {
  const { t } = useTranslation();
  const retry = (
    <IconButton label={t('button.retry')} tooltipSide="left" onClick={() => onDownload(row)} className={cn(ROUND_ICON_BUTTON, 'text-accent')} data-language-retry-button>
      <RotateCw className="size-4" />
    </IconButton>
  );
  if (!row.exist) {
    if (failed) return retry;
    return (
      <IconButton label={t('button.download')} tooltipSide="left" onClick={() => onDownload(row)} className={cn(ROUND_ICON_BUTTON, 'text-accent')} data-language-download-button>
        <CloudDownload className="size-4" />
      </IconButton>
    );
  }
  return (
    <>
      {row.currentUpdate && failed && retry}
      {row.currentUpdate && !failed && (
        <IconButton
          label={t('language_menu.update')}
          tooltipSide="left"
          onClick={() => onDownload(row)}
          className={cn(ROUND_ICON_BUTTON, 'text-accent')}
          data-language-update-button
        >
          <RefreshCw className="size-4" />
        </IconButton>
      )}
      <IconButton
        label={t('button.delete')}
        tooltipSide="left"
        onClick={() => onDelete(row)}
        className={cn(ROUND_ICON_BUTTON, 'text-red-600 hover:bg-red-600/10 dark:text-red-400')}
        data-language-delete-button
      >
        <Trash2 className="size-4" />
      </IconButton>
    </>
  );
}

/** The header's language control: the current language, and the languages to apply, download, update or delete. */
export function LanguageMenu() {
  const { t } = useTranslation();
  const { lng, setDefaultLangue } = useLanguage();
  const { startOver } = useSermon();
  const queryClient = useQueryClient();
  const rows = useQuery({ queryKey: [LANGUAGE_MENU_ROWS, lng], queryFn: () => loadLanguageMenuRows(lng) });
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [notInstalled, setNotInstalled] = useState(false);

  // A language in place anew: the rows, and every page that reads it, read it again.
  const onInstalled = useCallback(
    (code: string) =>
      void queryClient.invalidateQueries({ predicate: ({ queryKey }) => queryKey[0] === LANGUAGE_MENU_ROWS || queryKey.includes(code) }),
    [queryClient],
  );
  const download = useLanguagePackDownload(onInstalled);

  const current = rows.data?.find((row) => row.lang === lng);
  const toUpdate = languagesToUpdate();
  const badge = toUpdate.includes(lng) ? toUpdate.length : 0;
  const shown = useMemo(() => rowsMatching(rows.data ?? [], search), [rows.data, search]);

  const close = () => {
    setOpen(false);
    setSearch('');
  };

  const choose = (row: LanguageMenuRow) => {
    if (!row.exist) {
      setNotInstalled(true);
      return;
    }
    setDefaultLangue(row);
    startOver();
    close();
  };

  const remove = (row: LanguageMenuRow) => {
    deleteDatabase(row.lang)
      .catch((error: unknown) => console.error('Error deleting database:', error))
      .finally(() => void rows.refetch());
  };

  const startDownload = (row: LanguageMenuRow) => {
    setOpen(false);
    void download.start(row.lang, row.currentUpdate);
  };

  return (
    <>
      <Popover.Root open={open} onOpenChange={(next) => (next ? setOpen(true) : close())}>
        <Popover.Trigger asChild>
          <IconButton
            label={t('language_menu.label')}
            className={cn(HEADER_ICON_BUTTON, 'relative w-auto gap-1 px-1 lg:w-auto lg:px-1.5')}
            data-language-menu-button
          >
            {current && <Flag row={current} className="ring-1 ring-white/50" />}
            {badge > 0 && (
              <CountBadge title={t('language_menu.updates_available')} data-language-badge>
                {badge}
              </CountBadge>
            )}
            <ChevronDown className={cn('size-4 transition-transform duration-200', open && 'rotate-180')} aria-hidden />
          </IconButton>
        </Popover.Trigger>
        <HeaderPanel
          // The search takes the keys as soon as the menu opens.
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            if (event.currentTarget instanceof HTMLElement) event.currentTarget.querySelector('input')?.focus();
          }}
          className="w-[300px] max-w-[calc(100vw-1rem)] gap-2 p-2"
          data-language-menu
        >
          <SearchField
            look="compact"
            value={search}
            onValueChange={setSearch}
            label={t('button.search')}
            // Keys typed here are the search's own, never a shortcut of the page.
            onKeyDown={(event) => event.stopPropagation()}
          />
          {shown.length === 0 ? (
            <p className="px-2 py-4 text-center text-sm text-muted">{rows.isPending ? t('home.waiting') : t('table.no_result')}</p>
          ) : (
            <ul className="-mx-1 max-h-[500px] overflow-y-auto px-1" data-language-rows>
              {shown.map((row) => {
                const failure = download.failed[row.lang];
                return (
                <li
                  key={row.lang}
                  className={cn('flex items-center gap-1 rounded-lg pr-1 hover:bg-ocean/10 dark:hover:bg-white/5', row.lang === lng && 'bg-ocean/15 dark:bg-white/10')}
                  data-language-row={row.lang}
                  data-installed={row.exist}
                >
                  <button
                    type="button"
                    onClick={() => choose(row)}
                    aria-current={row.lang === lng ? 'true' : undefined}
                    className="flex min-w-0 flex-1 items-center gap-2.5 rounded-lg px-2 py-2 text-left text-sm outline-none focus-visible:ring-2 focus-visible:ring-ocean"
                    data-language-choose
                  >
                    <Flag row={row} />
                    <span className="flex min-w-0 flex-col">
                      <span dir="auto" lang={row.translation} className={cn('truncate', row.exist ? 'font-medium' : 'text-muted')}>
                        {row.name}
                      </span>
                      {failure !== undefined && (
                        <span className="text-xs text-red-700 dark:text-red-400" data-language-failure>
                          {describeFailure(t, failure).sentence}
                        </span>
                      )}
                    </span>
                  </button>
                  <RowActions row={row} failed={failure !== undefined} onDownload={startDownload} onDelete={remove} />
                </li>
                );
              })}
            </ul>
          )}
        </HeaderPanel>
      </Popover.Root>
      <MessageDialog open={notInstalled} onOpenChange={setNotInstalled} title={t('download.langue_not_found')} cancel />
      <DownloadProgressDialog
        open={download.open}
        onOpenChange={(isOpen) => !isOpen && download.close()}
        title={t('download.waiting_for_downloaded_langue')}
        progress={download.progress}
        cancel
        stopDownloading={download.cancel}
        failure={download.failure}
        onRetry={download.retry}
        data-language-pack-download
      />
    </>
  );
}
