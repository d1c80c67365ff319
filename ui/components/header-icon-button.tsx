import { forwardRef, type ComponentProps } from 'react';
import { cn } from './cn';
import { Tooltip } from './tooltip';

interface HeaderIconButtonProps extends Omit<ComponentProps<'button'>, 'aria-label'> {
  /** the button's accessible name and its tooltip, in the interface language */
  readonly label: string;
}

/** A button of the indigo header that shows only an icon: its name is told by a tooltip. */
export const HeaderIconButton = forwardRef<HTMLButtonElement, HeaderIconButtonProps>(function HeaderIconButton(
  { label, className, ...props },
  ref,
) {
  return (
    <Tooltip content={label} side="bottom">
      <button
        ref={ref}
        type="button"
        aria-label={label}
        className={cn(
          'inline-flex size-9 items-center justify-center rounded-md text-white/90 outline-none transition-colors hover:bg-white/15 hover:text-white focus-visible:ring-2 focus-visible:ring-white/70 active:scale-95',
          className,
        )}
        {...props}
      />
    </Tooltip>
  );
});
