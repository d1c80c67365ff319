import * as Popover from '@radix-ui/react-popover';
import type { ComponentPropsWithoutRef, ReactNode } from 'react';
import { cn } from './cn';
import { CountBadge } from './count-badge';
import { HEADER_ICON_BUTTON, IconButton } from './icon-button';

type DataAttributes = { readonly [name: `data-${string}`]: string | boolean | undefined };

interface HeaderPopoverProps {
  /** the button's accessible name and tooltip */
  readonly label: string;
  readonly icon: ReactNode;
  /** the badge's text over the button's corner; none without */
  readonly badge?: string;
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  /** a press of the button, besides opening or closing the panel */
  readonly onPress?: () => void;
  readonly buttonData: DataAttributes;
  readonly badgeData?: DataAttributes;
  readonly panelData: DataAttributes;
  /** the panel's width and spacing */
  readonly panelClassName: string;
  readonly children: ReactNode;
}

/** A round button of the indigo header, with its count, opening a panel below it. */
export function HeaderPopover({ label, icon, badge, open, onOpenChange, onPress, buttonData, badgeData, panelData, panelClassName, children }: HeaderPopoverProps) {
  return (
    <Popover.Root open={open} onOpenChange={onOpenChange}>
      <Popover.Trigger asChild>
        <IconButton label={label} onClick={onPress} className={cn(HEADER_ICON_BUTTON, 'relative rounded-full')} {...buttonData}>
          {icon}
          {badge !== undefined && (
            <CountBadge {...badgeData}>
              {badge}
            </CountBadge>
          )}
        </IconButton>
      </Popover.Trigger>
      <HeaderPanel className={panelClassName} {...panelData}>
        {children}
      </HeaderPanel>
    </Popover.Root>
  );
}

/** The panel of a header control: below it, aligned on its right end, kept inside the window. */
export function HeaderPanel({ className, ...content }: ComponentPropsWithoutRef<typeof Popover.Content>) {
  return (
    <Popover.Portal>
      <Popover.Content
        align="end"
        sideOffset={8}
        collisionPadding={8}
        className={cn('z-40 flex flex-col rounded-xl border-2 border-line/70 bg-sidebar text-foreground shadow-2xl outline-none', className)}
        {...content}
      />
    </Popover.Portal>
  );
}
