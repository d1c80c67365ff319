import { forwardRef, type ComponentProps } from 'react';
import { cn } from './cn';
import { Tooltip } from './tooltip';

interface IconButtonProps extends Omit<ComponentProps<'button'>, 'aria-label'> {
  /** the button's accessible name and its tooltip, in the interface language */
  readonly label: string;
  readonly tooltipSide?: ComponentProps<typeof Tooltip>['side'];
}

/** A button that shows only an icon: its name is its accessible name and its tooltip. */
export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { label, tooltipSide = 'bottom', className, ...props },
  ref,
) {
  return (
    <Tooltip content={label} side={tooltipSide}>
      <button
        ref={ref}
        type="button"
        aria-label={label}
        className={cn('inline-flex shrink-0 items-center justify-center outline-none', className)}
        {...props}
      />
    </Tooltip>
  );
});

/** The look of an icon button on the indigo header. */
export const HEADER_ICON_BUTTON =
  'size-8 lg:size-9 rounded-md text-white/90 transition-colors hover:bg-white/15 hover:text-white focus-visible:ring-2 focus-visible:ring-white/70 active:scale-95';

/** The look of a small round icon button on the page (media actions, history entries). */
export const ROUND_ICON_BUTTON =
  'size-8 rounded-full transition hover:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean/60 active:scale-95 dark:hover:bg-white/10';
