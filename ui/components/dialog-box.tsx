import * as Dialog from '@radix-ui/react-dialog';
import { useMemo, useRef, type ComponentProps, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from './cn';

interface DialogBoxProps extends Omit<ComponentProps<typeof Dialog.Content>, 'title'> {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  /** focus the box itself on opening rather than its first control (which may stop something) */
  readonly focusBox?: boolean;
  readonly children: ReactNode;
}

type FocusHandlers = Pick<ComponentProps<typeof Dialog.Content>, 'onOpenAutoFocus' | 'onCloseAutoFocus'>;

/**
 * For a dialog opened from code rather than by a Radix trigger: focus goes back, however the
 * dialog closes, to the control that had it when the dialog opened (the button pressed, the box
 * typed in). Without a trigger Radix would leave it on the page's body.
 */
export function useFocusReturn(): FocusHandlers {
  const opener = useRef<HTMLElement | null>(null);
  return useMemo(
    () => ({
      onOpenAutoFocus: () => {
        const focused = document.activeElement;
        opener.current = focused instanceof HTMLElement && focused !== document.body ? focused : null;
      },
      onCloseAutoFocus: (event) => {
        const element = opener.current;
        opener.current = null;
        if (!element?.isConnected) return;
        event.preventDefault();
        element.focus();
      },
    }),
    [],
  );
}

/** A modal box over the dimmed window, in the sidebar's colours; closed, it gives the focus back. */
export function DialogBox({ open, onOpenChange, focusBox = false, className, children, ...contentProps }: DialogBoxProps) {
  const focusReturn = useFocusReturn();
  const onOpenAutoFocus: FocusHandlers['onOpenAutoFocus'] = (event) => {
    focusReturn.onOpenAutoFocus?.(event);
    if (!focusBox || !(event.currentTarget instanceof HTMLElement)) return;
    event.preventDefault();
    event.currentTarget.focus();
  };
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <Dialog.Content
          aria-describedby={undefined}
          {...focusReturn}
          onOpenAutoFocus={onOpenAutoFocus}
          className={cn(
            'fixed left-1/2 top-1/2 z-50 flex w-[calc(100%-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 flex-col gap-4 rounded-xl border-2 border-line/70 bg-sidebar p-6 text-foreground shadow-2xl outline-none',
            className,
          )}
          {...contentProps}
        >
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

export const DialogTitle = Dialog.Title;

export function DialogButton({ variant = 'primary', className, ...props }: ComponentProps<'button'> & { variant?: 'primary' | 'secondary' }) {
  return (
    <button
      type="button"
      className={cn(
        'inline-flex h-9 items-center justify-center rounded-md px-4 text-sm font-medium outline-none transition focus-visible:ring-2 focus-visible:ring-ocean focus-visible:ring-offset-2 focus-visible:ring-offset-sidebar active:scale-95',
        variant === 'primary'
          ? 'bg-indigo text-white hover:bg-indigo/90 dark:bg-white dark:text-indigo dark:hover:bg-white/90'
          : 'border border-line/60 bg-transparent text-foreground hover:bg-ocean/10 dark:hover:bg-white/10',
        className,
      )}
      {...props}
    />
  );
}

/** The "Close" button that ends a dialog, as every dialog with one shows it; `className` restyles it. */
export function DialogCloseButton({ className }: { className?: string }) {
  const { t } = useTranslation();
  return (
    <Dialog.Close asChild>
      <DialogButton className={className}>{t('button.close')}</DialogButton>
    </Dialog.Close>
  );
}
