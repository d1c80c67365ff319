import * as Dialog from '@radix-ui/react-dialog';
import type { KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { DialogBox, DialogButton, DialogCloseButton, DialogTitle } from '../components/dialog-box';
import { sanitizedHtml } from '../components/outside-html';

interface ConfirmDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  /** HTML; sanitised, line breaks kept */
  readonly message: string;
  /** a single Close button instead of Confirm and Cancel */
  readonly closeOnly?: boolean;
  readonly onConfirm?: () => void;
  readonly title?: string;
}

// Backspace and Space dismiss the question like Escape does.
const DISMISS_KEYS = new Set(['Backspace', ' ']);

export function ConfirmDialog({ open, onOpenChange, ...content }: ConfirmDialogProps) {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!DISMISS_KEYS.has(event.key)) return;
    event.preventDefault();
    onOpenChange(false);
  };
  return (
    <DialogBox open={open} onOpenChange={onOpenChange} onKeyDown={onKeyDown} data-confirm-dialog>
      <ConfirmContent {...content} close={() => onOpenChange(false)} />
    </DialogBox>
  );
}

// Made only while the dialog is open: a closed one sits in every download button and verse link,
// and sanitising its message on each of their renders cost more than the rest of them.
function ConfirmContent({
  message,
  closeOnly = true,
  onConfirm,
  title,
  close,
}: Omit<ConfirmDialogProps, 'open' | 'onOpenChange'> & { readonly close: () => void }) {
  const { t } = useTranslation();
  const body = (
    <div
      dir="auto"
      data-message
      className="whitespace-pre-line text-[15px] leading-relaxed"
      dangerouslySetInnerHTML={{ __html: sanitizedHtml(message) }}
    />
  );

  return (
    <>
      {title ? (
        <>
          <DialogTitle dir="auto" className="text-lg font-semibold text-indigo dark:text-white">
            {title}
          </DialogTitle>
          {body}
        </>
      ) : (
        <DialogTitle asChild>{body}</DialogTitle>
      )}
      <div className="flex justify-end gap-2">
        {closeOnly ? (
          <DialogCloseButton />
        ) : (
          <>
            <Dialog.Close asChild>
              <DialogButton variant="secondary">{t('button.cancel')}</DialogButton>
            </Dialog.Close>
            <DialogButton
              onClick={() => {
                onConfirm?.();
                close();
              }}
            >
              {t('button.confirm')}
            </DialogButton>
          </>
        )}
      </div>
    </>
  );
}
