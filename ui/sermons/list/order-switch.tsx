import * as Switch from '@radix-ui/react-switch';
import { ArrowDown01, ArrowDown10 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Tooltip } from '../../components/tooltip';
import type { SermonOrder } from './sermon-list-query';

interface OrderSwitchProps {
  readonly order: SermonOrder;
  readonly onOrderChange: (order: SermonOrder) => void;
}

// On for ascending numbers; the icon beside it shows the order in force. The tooltip takes over
// the switch's data-state, so its look follows aria-checked.
export function OrderSwitch({ order, onOrderChange }: OrderSwitchProps) {
  const { t } = useTranslation();
  const ascending = order === 'ASC';
  const Icon = ascending ? ArrowDown01 : ArrowDown10;
  const label = t(ascending ? 'button.sort_asc' : 'button.sort_desc');
  return (
    <div className="flex shrink-0 items-center gap-1.5">
      <Icon className="size-5 text-accent" aria-hidden data-order-icon={order} />
      <Tooltip content={label} side="bottom">
        <Switch.Root
          checked={ascending}
          onCheckedChange={(checked) => onOrderChange(checked ? 'ASC' : 'DESC')}
          aria-label={t('button.sort_asc')}
          className="relative inline-flex h-5 w-9 shrink-0 cursor-pointer items-center rounded-full border-2 border-transparent bg-ocean/30 outline-none transition-colors focus-visible:ring-2 focus-visible:ring-ocean focus-visible:ring-offset-1 focus-visible:ring-offset-sidebar aria-checked:bg-indigo dark:bg-white/25 dark:aria-checked:bg-white/80"
        >
          <Switch.Thumb className="pointer-events-none block size-4 rounded-full bg-white shadow-md transition-transform data-[state=checked]:translate-x-4 data-[state=unchecked]:translate-x-0 dark:data-[state=checked]:bg-indigo" />
        </Switch.Root>
      </Tooltip>
    </div>
  );
}
