import { Eye, MailOpen, Trash2 } from 'lucide-react';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { Tooltip } from '../components/tooltip';
import { messageText, previewHtml } from './message-html';
import { dateTime, isDeleted, isUnread, type NotificationRecord } from './notification-store';

// The maker writes in French: a message's date reads the French way whatever the interface.
const MESSAGE_DATE = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'short', year: 'numeric', hour: '2-digit', minute: '2-digit' });

/** The message's date for the reader; a text that is not a date is shown as it came. */
export function messageDate(updatedAt: unknown): string {
  const time = dateTime(updatedAt);
  if (time !== null) return MESSAGE_DATE.format(time);
  return typeof updatedAt === 'string' ? updatedAt : '';
}

// The preview takes the item's whole width; the date and the buttons share the line below.
const ITEM_BUTTON = cn(ROUND_ICON_BUTTON, 'size-7');

export const contentOf = (record: NotificationRecord): string => (typeof record.content === 'string' ? record.content : '');

// Rendered only while the tooltip shows.
function WholeText({ content }: { readonly content: string }) {
  return <span className="block max-w-xs whitespace-pre-line break-words">{messageText(content)}</span>;
}

interface NotificationItemProps {
  readonly record: NotificationRecord;
  readonly onView: (record: NotificationRecord) => void;
  readonly onMarkRead: (record: NotificationRecord) => void;
  readonly onDelete: (record: NotificationRecord) => void;
}

export function NotificationItem({ record, onView, onMarkRead, onDelete }: NotificationItemProps) {
  const { t } = useTranslation();
  const content = contentOf(record);
  const preview = useMemo(() => previewHtml(content), [content]);
  const unread = isUnread(record);
  return (
    <li className="flex flex-col gap-0.5 rounded-lg px-2 py-1.5 hover:bg-ocean/10 dark:hover:bg-white/5" data-notification={String(record.id)}>
      <Tooltip content={<WholeText content={content} />} side="left">
        <button
          type="button"
          onClick={() => onView(record)}
          dir="auto"
          className={cn(
            'truncate rounded text-left text-sm outline-none focus-visible:ring-2 focus-visible:ring-ocean/60',
            unread ? 'font-bold text-foreground' : 'font-normal text-foreground/70',
          )}
          data-notification-preview
          data-unread={unread || undefined}
          dangerouslySetInnerHTML={{ __html: preview }}
        />
      </Tooltip>
      <div className="flex items-center gap-1">
        <span className="flex-1 text-xs tabular-nums text-muted" data-notification-date>
          {messageDate(record.updated_at)}
        </span>
        <IconButton label={t('notification.see')} onClick={() => onView(record)} className={cn(ITEM_BUTTON, 'text-accent')} data-notification-see>
          <Eye className="size-4" />
        </IconButton>
        {unread && (
          <IconButton
            label={t('notification.make_as_read')}
            onClick={() => onMarkRead(record)}
            className={cn(ITEM_BUTTON, 'text-accent')}
            data-notification-read
          >
            <MailOpen className="size-4" />
          </IconButton>
        )}
        {!isDeleted(record) && (
          <IconButton
            label={t('notification.deleted')}
            onClick={() => onDelete(record)}
            className={cn(ITEM_BUTTON, 'text-red-600 hover:bg-red-600/10 dark:text-red-400')}
            data-notification-delete
          >
            <Trash2 className="size-4" />
          </IconButton>
        )}
      </div>
    </li>
  );
}
