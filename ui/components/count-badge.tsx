import type { ComponentProps } from 'react';
import { cn } from './cn';

/** The red count at the top right of a header button: downloads running, updates waiting. */
export function CountBadge({ className, ...props }: ComponentProps<'span'>) {
  return (
    <span
      className={cn(
        'absolute -right-0.5 -top-0.5 flex h-4 min-w-4 items-center justify-center rounded-full bg-red-600 px-1 text-[10px] font-bold leading-none text-white ring-2 ring-indigo',
        className,
      )}
      {...props}
    />
  );
}
