// The compact "rows per page" picker of both pagination bars; it opens upwards, since the bars
// often sit at the bottom of the content.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Check, ChevronsUpDown } from 'lucide-react';
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { PAGE_SIZES } from './paging';

interface PageSizePickerProps {
  readonly pageSize: number;
  readonly onPageSizeChange: (size: number) => void;
}

export function PageSizePicker({ pageSize, onPageSizeChange }: PageSizePickerProps) {
  const { t } = useTranslation();
  const labelId = useId();
  const triggerId = useId();
  return (
    <div className="flex items-center gap-2">
      <span id={labelId} className="whitespace-nowrap font-medium">
        {t('table.line_per_page')}
      </span>
      <DropdownMenu.Root modal={false}>
        <DropdownMenu.Trigger
          id={triggerId}
          aria-labelledby={`${labelId} ${triggerId}`}
          className="inline-flex h-8 min-w-[4.5rem] items-center justify-between gap-1 rounded-md border border-line/40 bg-surface px-2 tabular-nums outline-none transition-colors hover:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean dark:hover:bg-white/10"
        >
          {pageSize}
          <ChevronsUpDown aria-hidden className="h-3.5 w-3.5 opacity-60" />
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content
            side="top"
            align="start"
            sideOffset={4}
            className="z-50 max-h-[var(--radix-dropdown-menu-content-available-height)] min-w-[var(--radix-dropdown-menu-trigger-width)] overflow-y-auto rounded-md border border-line/40 bg-surface p-1 text-sm text-foreground shadow-lg"
          >
            <DropdownMenu.RadioGroup value={String(pageSize)} onValueChange={(value) => onPageSizeChange(Number(value))}>
              {PAGE_SIZES.map((size) => (
                <DropdownMenu.RadioItem
                  key={size}
                  value={String(size)}
                  className="relative flex cursor-pointer select-none items-center rounded py-1 pl-7 pr-2 tabular-nums outline-none data-[highlighted]:bg-ocean/15 dark:data-[highlighted]:bg-white/10"
                >
                  <DropdownMenu.ItemIndicator className="absolute left-2 inline-flex">
                    <Check aria-hidden className="h-3.5 w-3.5" />
                  </DropdownMenu.ItemIndicator>
                  {size}
                </DropdownMenu.RadioItem>
              ))}
            </DropdownMenu.RadioGroup>
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
    </div>
  );
}
