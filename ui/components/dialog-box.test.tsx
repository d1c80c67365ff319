import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState, type ReactElement } from 'react';
import { LanguageProvider } from '../i18n/language-provider';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { MessageDialog } from '../shell/message-dialog';

afterEach(cleanup);

type DialogOf = (open: boolean, setOpen: (open: boolean) => void) => ReactElement;

const message: DialogOf = (open, setOpen) => <MessageDialog open={open} onOpenChange={setOpen} title="Not found" message="Tobrenn 999" cancel />;
const question: DialogOf = (open, setOpen) => (
  <ConfirmDialog open={open} onOpenChange={setOpen} message="Are you sure?" closeOnly={false} onConfirm={() => {}} />
);

// A control that opens the dialog from code, as the pages do: no Radix trigger to go back to.
function Page({ dialog }: { dialog: DialogOf }) {
  const [open, setOpen] = useState(false);
  return (
    <LanguageProvider>
      <button type="button" onClick={() => setOpen(true)}>
        opener
      </button>
      {dialog(open, setOpen)}
    </LanguageProvider>
  );
}

const inDialog = () => within(screen.getByRole('dialog'));

describe('a dialog opened from code', () => {
  // Regression: closing left the focus on the page's body, so the keyboard started over at the top.
  it.each([
    ['a message, by Escape', message, () => fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' })],
    ['a message, by its Close button', message, () => fireEvent.click(inDialog().getByRole('button', { name: 'Close' }))],
    ['a question, by Cancel', question, () => fireEvent.click(inDialog().getByRole('button', { name: 'Cancel' }))],
    ['a question, by Confirm', question, () => fireEvent.click(inDialog().getByRole('button', { name: 'Confirm' }))],
    ['a question, by Space', question, () => fireEvent.keyDown(screen.getByRole('dialog'), { key: ' ' })],
  ])('gives the focus back to the control that opened it: %s', async (_, dialog, close) => {
    render(<Page dialog={dialog} />);
    const opener = screen.getByRole('button', { name: 'opener' });
    opener.focus();
    fireEvent.click(opener);
    await waitFor(() => expect(screen.getByRole('dialog').contains(document.activeElement)).toBe(true));
    close();
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await waitFor(() => expect(document.activeElement).toBe(opener));
  });
});
