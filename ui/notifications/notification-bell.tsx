import * as Tabs from '@radix-ui/react-tabs';
import { Bell } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { CountBadge } from '../components/count-badge';
import { HeaderPopover } from '../components/header-popover';
import { useDebouncedValue } from '../components/lists/use-debounced-value';
import { SearchField } from '../components/search-field';
import { openLink } from '../host/link-opener';
import { useLanguage } from '../i18n/language-provider';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { messageText } from './message-html';
import { contentOf, NotificationItem } from './notification-item';
import {
  deleteAllNotifications,
  deleteNotification,
  isDeleted,
  isUnread,
  markAllRead,
  markRead,
  notificationsFor,
  useStoredNotifications,
  type NotificationRecord,
} from './notification-store';

const SEARCH_QUIET_MS = 300;

const TABS = {
  all: (record: NotificationRecord) => !isDeleted(record),
  unread: isUnread,
  deleted: isDeleted,
} as const;
type Tab = keyof typeof TABS;

/** The bell's badge: "99+" above 99, so it stays a badge; the unread tab has room for the number. */
export const badgeCount = (count: number) => (count > 99 ? '99+' : String(count));

/** The records of one tab whose text holds the search, in any case; a record without content never shows. */
export function recordsShown(records: readonly NotificationRecord[], tab: Tab, search: string): NotificationRecord[] {
  const wanted = search.toLowerCase();
  return records.filter(
    (record) =>
      TABS[tab](record) && typeof record.content === 'string' && (wanted === '' || messageText(record.content).toLowerCase().includes(wanted)),
  );
}

// Only a web address is opened from a message; anything else it names stays where it is.
function isWebAddress(address: unknown): address is string {
  if (typeof address !== 'string') return false;
  try {
    return ['http:', 'https:'].includes(new URL(address).protocol);
  } catch {
    return false;
  }
}

type Question = { readonly kind: 'read' | 'delete'; readonly record: NotificationRecord } | { readonly kind: 'read_all' | 'delete_all' };

const ERROR_LOGS: Record<Question['kind'], string> = {
  read: 'Erreur lors du marquage des notifications:',
  read_all: 'Erreur lors du marquage des notifications:',
  delete: 'Erreur lors de la suppression:',
  delete_all: 'Erreur lors de la suppression:',
};

function answer(question: Question) {
  switch (question.kind) {
    case 'read':
      return markRead(question.record.id);
    case 'delete':
      return deleteNotification(question.record.id);
    case 'read_all':
      return markAllRead();
    case 'delete_all':
      return deleteAllNotifications();
  }
}

// The unread tab shares its text with the bell's name ("3 unread"); as a tab it starts upper case.
function TabLabel({ children }: { readonly children: string }) {
  return <span className="inline-block first-letter:uppercase">{children}</span>;
}

const TAB_TRIGGER =
  'flex flex-1 items-center justify-center gap-1.5 rounded-md px-2 py-1 text-sm font-medium text-muted outline-none transition focus-visible:ring-2 focus-visible:ring-ocean/60 data-[state=active]:bg-surface data-[state=active]:text-foreground data-[state=active]:shadow-sm';

const FOOTER_BUTTON =
  'inline-flex h-8 items-center justify-center rounded-md px-3 text-sm font-medium outline-none transition focus-visible:ring-2 focus-visible:ring-offset-1 focus-visible:ring-offset-sidebar active:scale-95 disabled:pointer-events-none disabled:opacity-50';

/** The header's bell: the messages for the interface language, their marks and the full view. */
export function NotificationBell() {
  const { t } = useTranslation();
  const { webTranslation } = useLanguage();
  const stored = useStoredNotifications();
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<Tab>('all');
  const [search, setSearch] = useState('');
  const [question, setQuestion] = useState<Question | null>(null);
  const [viewed, setViewed] = useState<NotificationRecord | null>(null);
  const quietSearch = useDebouncedValue(search, SEARCH_QUIET_MS);

  // The counts are those of the listed records; the bulk operations act on every stored one.
  const listed = useMemo(() => notificationsFor(stored, webTranslation), [stored, webTranslation]);
  const unreadCount = listed.filter(isUnread).length;
  const anyNotDeleted = listed.some((record) => !isDeleted(record));
  const shown = useMemo(() => recordsShown(listed, tab, quietSearch), [listed, tab, quietSearch]);

  const ask = (next: Question) => {
    setOpen(false);
    setQuestion(next);
  };

  // The operations are synchronous writes to local storage: nothing can be pressed while one runs.
  const run = (chosen: Question) => {
    try {
      answer(chosen);
    } catch (error) {
      console.error(ERROR_LOGS[chosen.kind], error);
    }
  };

  // Viewing marks read without asking.
  const view = (record: NotificationRecord) => {
    setOpen(false);
    run({ kind: 'read', record });
    setViewed(record);
  };

  const label = `${t('notification.notifications')} (${unreadCount} ${t('notification.unread')})`;
  return (
    <>
      <HeaderPopover
        label={label}
        icon={<Bell className="size-5" />}
        badge={unreadCount > 0 ? badgeCount(unreadCount) : undefined}
        open={open}
        onOpenChange={setOpen}
        buttonData={{ 'data-notification-bell': true }}
        badgeData={{ 'data-notification-badge': true }}
        panelData={{ 'data-notification-panel': true }}
        panelClassName="w-[min(28rem,calc(100vw-1rem))] gap-2 p-3"
      >
        <h2 className="px-1 text-sm font-semibold text-indigo dark:text-white">{t('notification.notifications')}</h2>
        <Tabs.Root value={tab} onValueChange={(value) => setTab(value as Tab)} className="flex flex-col gap-2">
          <Tabs.List className="flex gap-1 rounded-lg bg-ocean/10 p-1 dark:bg-white/10">
            <Tabs.Trigger value="all" className={TAB_TRIGGER}>
              <TabLabel>{t('notification.all')}</TabLabel>
            </Tabs.Trigger>
            <Tabs.Trigger value="unread" className={TAB_TRIGGER}>
              <TabLabel>{t('notification.unread')}</TabLabel>
              {unreadCount > 0 && (
                <CountBadge className="static ring-0" data-notification-badge>
                  {unreadCount}
                </CountBadge>
              )}
            </Tabs.Trigger>
            <Tabs.Trigger value="deleted" className={TAB_TRIGGER}>
              <TabLabel>{t('notification.deleted')}</TabLabel>
            </Tabs.Trigger>
          </Tabs.List>
          <SearchField look="compact" value={search} onValueChange={setSearch} label={t('button.search')} />
          <Tabs.Content value={tab} className="outline-none">
            {shown.length === 0 ? (
              <p className="px-2 py-6 text-center text-sm text-muted">{t('notification.no_notification')}</p>
            ) : (
              <ul className="-mx-1 max-h-[400px] overflow-y-auto px-1" data-notification-list>
                {shown.map((record) => (
                  <NotificationItem
                    key={String(record.id)}
                    record={record}
                    onView={view}
                    onMarkRead={(item) => ask({ kind: 'read', record: item })}
                    onDelete={(item) => ask({ kind: 'delete', record: item })}
                  />
                ))}
              </ul>
            )}
          </Tabs.Content>
        </Tabs.Root>
        <div className="flex justify-between gap-2 border-t border-line/30 pt-2">
          <button
            type="button"
            disabled={unreadCount === 0}
            onClick={() => ask({ kind: 'read_all' })}
            className={cn(FOOTER_BUTTON, 'bg-indigo text-white hover:bg-indigo/90 focus-visible:ring-ocean dark:bg-white dark:text-indigo')}
            data-notification-read-all
          >
            {t('notification.read_all')}
          </button>
          <button
            type="button"
            disabled={!anyNotDeleted}
            onClick={() => ask({ kind: 'delete_all' })}
            className={cn(FOOTER_BUTTON, 'bg-red-600 text-white hover:bg-red-700 focus-visible:ring-red-600')}
            data-notification-delete-all
          >
            {t('notification.delete_all')}
          </button>
        </div>
      </HeaderPopover>
      <ConfirmDialog
        open={question !== null}
        onOpenChange={(isOpen) => !isOpen && setQuestion(null)}
        message={t('button.confirm_action')}
        closeOnly={false}
        onConfirm={() => question && run(question)}
      />
      <ConfirmDialog
        open={viewed !== null}
        onOpenChange={(isOpen) => !isOpen && setViewed(null)}
        message={viewed ? contentOf(viewed) : ''}
        closeOnly={!viewed?.url}
        onConfirm={() => {
          if (isWebAddress(viewed?.url)) void openLink(viewed.url);
        }}
      />
    </>
  );
}
