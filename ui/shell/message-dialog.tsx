import * as Dialog from '@radix-ui/react-dialog';
import { useTranslation } from 'react-i18next';
import { DialogBox, DialogButton, DialogTitle } from '../components/dialog-box';

interface MessageDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  readonly title: string;
  readonly message?: string;
  /** shows a Close button */
  readonly cancel?: boolean;
}

export function MessageDialog({ open, onOpenChange, title, message, cancel = false }: MessageDialogProps) {
  const { t } = useTranslation();
  return (
    <DialogBox open={open} onOpenChange={onOpenChange} data-message-dialog>
      <DialogTitle className="text-lg font-semibold italic text-indigo dark:text-white">{title}</DialogTitle>
      {message && <p className="text-[15px] leading-relaxed">{message}</p>}
      {cancel && (
        <div className="flex justify-end">
          <Dialog.Close asChild>
            <DialogButton>{t('button.close')}</DialogButton>
          </Dialog.Close>
        </div>
      )}
    </DialogBox>
  );
}
