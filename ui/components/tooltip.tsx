import * as TooltipPrimitive from '@radix-ui/react-tooltip';
import type { ReactNode } from 'react';

interface TooltipProps {
  readonly content: ReactNode;
  readonly side?: TooltipPrimitive.TooltipContentProps['side'];
  /** the element the tooltip describes; it must accept a ref */
  readonly children: ReactNode;
}

// Each tooltip brings its own provider, so that a control with one works wherever it is shown; the
// tooltips show at once, with no delay to share between them.
export function Tooltip({ content, side = 'top', children }: TooltipProps) {
  return (
    <TooltipPrimitive.Provider delayDuration={0}>
      <TooltipPrimitive.Root>
        <TooltipPrimitive.Trigger asChild>{children}</TooltipPrimitive.Trigger>
        <TooltipPrimitive.Portal>
          <TooltipPrimitive.Content
            side={side}
            sideOffset={6}
            className="z-50 rounded-md bg-indigo px-2.5 py-1 text-xs font-medium text-white shadow-md"
          >
            {content}
            <TooltipPrimitive.Arrow className="fill-indigo" />
          </TooltipPrimitive.Content>
        </TooltipPrimitive.Portal>
      </TooltipPrimitive.Root>
    </TooltipPrimitive.Provider>
  );
}
