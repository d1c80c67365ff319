// The part both pagination bars share: page size, "Page n / m" and the four page buttons.
import { ChevronLeft, ChevronRight, ChevronsLeft, ChevronsRight, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../cn';
import { IconButton } from '../icon-button';
import { PageSizePicker } from './page-size-picker';
import type { PageTargets } from './paging';

// The first and last buttons carry these French labels in every language.
const FIRST_PAGE_LABEL = '1ère page';
const LAST_PAGE_LABEL = 'Dernière page';

interface PagerControlsProps {
  /** shown before everything else, such as a row count */
  readonly leading?: ReactNode;
  readonly pageSize: number;
  readonly onPageSizeChange: (size: number) => void;
  /** the page shown, counted from 1 */
  readonly pageNumber: number;
  readonly pageCount: number;
  readonly targets: PageTargets;
  readonly onGo: (target: number) => void;
}

export function PagerControls({ leading, pageSize, onPageSizeChange, pageNumber, pageCount, targets, onGo }: PagerControlsProps) {
  const { t } = useTranslation();
  const button = (target: number | null, label: string, Icon: LucideIcon, className?: string) => (
    <IconButton
      label={label}
      disabled={target === null}
      onClick={() => target !== null && onGo(target)}
      className={cn(
        'h-8 w-8 rounded-md border border-line/40 bg-surface text-accent transition hover:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean active:scale-95 disabled:pointer-events-none disabled:opacity-40 dark:hover:bg-white/10',
        className,
      )}
    >
      <Icon aria-hidden className="h-4 w-4" />
    </IconButton>
  );
  return (
    <div className={cn('flex flex-wrap items-center gap-x-6 gap-y-2 text-sm text-foreground', leading ? 'justify-between' : 'justify-end')}>
      {leading}
      <div className="flex flex-wrap items-center gap-x-6 gap-y-2">
        <PageSizePicker pageSize={pageSize} onPageSizeChange={onPageSizeChange} />
        <p aria-live="polite" className="whitespace-nowrap font-medium tabular-nums">
          {t('table.page')} {pageNumber} / {pageCount}
        </p>
        <nav aria-label={t('table.page')} className="flex items-center gap-1.5">
          {button(targets.first, FIRST_PAGE_LABEL, ChevronsLeft, 'hidden lg:inline-flex')}
          {button(targets.previous, t('table.previous'), ChevronLeft)}
          {button(targets.next, t('table.next'), ChevronRight)}
          {button(targets.last, LAST_PAGE_LABEL, ChevronsRight, 'hidden lg:inline-flex')}
        </nav>
      </div>
    </div>
  );
}
