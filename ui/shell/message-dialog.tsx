import { DialogBox, DialogCloseButton, DialogTitle } from '../components/dialog-box';

interface MessageDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  readonly title: string;
  readonly message?: string;
  /** shows a Close button */
  readonly cancel?: boolean;
}

export function MessageDialog({ open, onOpenChange, title, message, cancel = false }: MessageDialogProps) {
  return (
    <DialogBox open={open} onOpenChange={onOpenChange} data-message-dialog>
      <DialogTitle dir="auto" className="text-lg font-semibold italic text-indigo dark:text-white">
        {title}
      </DialogTitle>
      {message && (
        <p dir="auto" className="text-[15px] leading-relaxed">
          {message}
        </p>
      )}
      {cancel && (
        <div className="flex justify-end">
          <DialogCloseButton />
        </div>
      )}
    </DialogBox>
  );
}
