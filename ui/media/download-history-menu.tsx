import { useQueryClient } from '@tanstack/react-query';
import { CloudDownload, FileAudio, FileText, Play, RotateCw, Trash2 } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { HeaderPopover } from '../components/header-popover';
import { IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { useDebouncedValue } from '../components/lists/use-debounced-value';
import { ProgressBar } from '../components/progress-bar';
import { SearchField } from '../components/search-field';
import { useAudioPlayer } from '../player/audio-player-provider';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { isDocumentEntry, type DownloadHistoryEntry } from './download-history';
import { useDownloadHistory } from './download-history-provider';
import { describeFailure } from './download-failure';
import { cancelDownload, downloadEntryAgain, forgetKeptBytes } from './download-media';
import { mediaPlace, openDownloadedFile } from './media-layout';
import { refreshMediaOnDisk } from './media-on-disk';

const SEARCH_QUIET_MS = 300;
const REFRESH_MS = 1000;

const running = (entry: DownloadHistoryEntry) => entry.progress < 100;

/** The entries whose shown name holds the text, in any letter case; all of them for no text. */
export function entriesMatching(history: readonly DownloadHistoryEntry[], search: string): DownloadHistoryEntry[] {
  const wanted = search.toLowerCase();
  return history.filter((entry) => entry.fileOriginalName.toLowerCase().includes(wanted));
}

/** "<received>M / <total>M" while a download with a known length runs, else "<total>M". */
export function entrySizes(entry: DownloadHistoryEntry): string {
  return entry.totalSize > 0 && running(entry) ? `${entry.downloadedSize}M / ${entry.totalSize}M` : `${entry.totalSize}M`;
}

// A stored entry names its own language and folder; a broken one fails here, not in the host.
async function openDocument(entry: DownloadHistoryEntry) {
  await openDownloadedFile(mediaPlace(entry.lng, entry.folder, entry.fileName, 'pdf').path);
}

type Question = { readonly kind: 'entry'; readonly entry: DownloadHistoryEntry } | { readonly kind: 'all' };

interface EntryRowProps {
  readonly entry: DownloadHistoryEntry;
  readonly onOpen: (entry: DownloadHistoryEntry) => void;
  readonly onRetry: (entry: DownloadHistoryEntry) => void;
  readonly onTrash: (entry: DownloadHistoryEntry) => void;
}

function EntryRow({ entry, onOpen, onRetry, onTrash }: EntryRowProps) {
  const { t } = useTranslation();
  const isRunning = running(entry);
  const document = isDocumentEntry(entry);
  const OpenIcon = document ? FileText : Play;
  // Entries written before failures were kept say only that it failed.
  const told = entry.status === 'error' ? describeFailure(t, entry.failure ?? '') : undefined;
  return (
    <li className="flex items-center gap-2.5 rounded-lg px-2 py-2 hover:bg-ocean/10 dark:hover:bg-white/5" data-history-entry={entry.fileName}>
      <FileAudio aria-hidden className="size-5 shrink-0 text-accent" />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <span dir="auto" className="truncate text-sm font-medium" title={entry.fileOriginalName}>
          {entry.fileOriginalName}
        </span>
        {isRunning && (
          <div className="flex items-center gap-2">
            <ProgressBar value={entry.progress} label={entry.fileOriginalName} className="h-1.5" failed={told !== undefined} />
            <span className="text-xs tabular-nums text-muted">{entry.progress}%</span>
          </div>
        )}
        <span className="text-xs tabular-nums text-muted" data-history-sizes>
          {entrySizes(entry)}
        </span>
        {told && (
          <span className="text-xs text-red-700 dark:text-red-400" title={told.detail} data-history-failure>
            {told.sentence}
          </span>
        )}
      </div>
      {told && (
        <IconButton
          label={t('button.retry')}
          tooltipSide="left"
          onClick={() => onRetry(entry)}
          className={cn(ROUND_ICON_BUTTON, 'text-accent')}
          data-history-retry
        >
          <RotateCw className="size-4" />
        </IconButton>
      )}
      {!(entry.url && isRunning) && (
        <IconButton
          label={t(document ? 'button.open' : 'button.play')}
          tooltipSide="left"
          onClick={() => onOpen(entry)}
          className={cn(ROUND_ICON_BUTTON, 'text-accent')}
          data-history-open={document ? 'document' : 'audio'}
        >
          <OpenIcon className="size-4" />
        </IconButton>
      )}
      <IconButton
        label={t('button.delete')}
        tooltipSide="left"
        onClick={() => onTrash(entry)}
        className={cn(ROUND_ICON_BUTTON, 'text-red-600 hover:bg-red-600/10 dark:text-red-400')}
        data-history-trash
      >
        <Trash2 className="size-4" />
      </IconButton>
    </li>
  );
}

/** The header's download history: what was downloaded and what still runs, to play, open or forget. */
export function DownloadHistoryMenu() {
  const { t } = useTranslation();
  const { history, refreshHistory, clearHistory, clearHistories } = useDownloadHistory();
  const { setAudio } = useAudioPlayer();
  const queryClient = useQueryClient();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [question, setQuestion] = useState<Question | null>(null);
  const quietSearch = useDebouncedValue(search, SEARCH_QUIET_MS);

  // Downloads write the stored list as they report; the view reads it every second.
  useEffect(() => {
    const timer = window.setInterval(refreshHistory, REFRESH_MS);
    return () => window.clearInterval(timer);
  }, [refreshHistory]);

  const shown = useMemo(() => entriesMatching(history, quietSearch), [history, quietSearch]);
  const runningCount = shown.filter(running).length;

  const openEntry = (entry: DownloadHistoryEntry) => {
    setOpen(false);
    if (!isDocumentEntry(entry)) {
      setAudio(entry.url, entry.fileOriginalName, entry.modelId, entry.albumId, true, entry.fileOriginalName);
      return;
    }
    openDocument(entry).catch((error: unknown) => console.error("Erreur lors de l'ouverture du fichier :", error));
  };

  // The menu stays open: the entry shows the new try's progress in its place.
  const retry = (entry: DownloadHistoryEntry) => {
    downloadEntryAgain(entry)
      .then(() => refreshMediaOnDisk(queryClient))
      .catch((error: unknown) => console.error('❌ Download failed:', error))
      .finally(refreshHistory);
    refreshHistory();
  };

  const ask = (next: Question) => {
    setOpen(false);
    setQuestion(next);
  };

  const confirm = () => {
    if (question?.kind === 'all') {
      history.forEach((entry) => void forgetKeptBytes(entry));
      clearHistories();
    } else if (question?.kind === 'entry') {
      const { entry } = question;
      // Every entry of the item goes, the files of its verses with its recording.
      history.filter((each) => each.modelId === entry.modelId).forEach((each) => void forgetKeptBytes(each));
      if (entry.url && running(entry)) void cancelDownload(entry.modelId).then(() => clearHistory(entry.modelId));
      else clearHistory(entry.modelId);
    }
  };

  return (
    <>
      <HeaderPopover
        label={t('download.history')}
        icon={<CloudDownload className="size-5" />}
        badge={runningCount > 0 ? String(runningCount) : undefined}
        open={open}
        onOpenChange={setOpen}
        buttonData={{ 'data-history-button': true }}
        badgeData={{ 'data-history-badge': true }}
        panelData={{ 'data-history-menu': true }}
        panelClassName="max-h-[min(70vh,32rem)] w-[min(24rem,calc(100vw-1rem))] gap-2 p-3"
      >
        <h2 className="px-1 text-sm font-semibold text-indigo dark:text-white">{t('download.history')}</h2>
        <SearchField look="compact" value={search} onValueChange={setSearch} label={t('button.search')} clearLabel={t('button.reset')} />
        {shown.length === 0 ? (
          <p className="px-2 py-6 text-center text-sm text-muted">{t('table.no_result')}</p>
        ) : (
          <ul className="-mx-1 min-h-0 flex-1 overflow-y-auto px-1" data-history-list>
            {shown.map((entry) => (
              <EntryRow
                key={`${entry.folder}/${entry.fileName}`}
                entry={entry}
                onOpen={openEntry}
                onRetry={retry}
                onTrash={(item) => ask({ kind: 'entry', entry: item })}
              />
            ))}
          </ul>
        )}
        {shown.some((entry) => entry.progress === 100) && (
          <button
            type="button"
            onClick={() => ask({ kind: 'all' })}
            className="self-center rounded-md px-3 py-1.5 text-sm font-medium text-red-600 underline-offset-2 outline-none transition hover:bg-red-600/10 hover:underline focus-visible:ring-2 focus-visible:ring-red-600/50 dark:text-red-400"
            data-history-clear
          >
            {t('button.clear_all_history')}
          </button>
        )}
      </HeaderPopover>
      <ConfirmDialog
        open={question !== null}
        onOpenChange={(isOpen) => !isOpen && setQuestion(null)}
        message={t('button.confirm_action')}
        closeOnly={false}
        onConfirm={confirm}
      />
    </>
  );
}
