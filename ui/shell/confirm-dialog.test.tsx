import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { I18nextProvider } from 'react-i18next';
import { translator } from '../i18n/index';
import { ConfirmDialog } from './confirm-dialog';

function Harness({ closeOnly, onConfirm, message = 'Sure?' }: { closeOnly?: boolean; onConfirm?: () => void; message?: string }) {
  const [open, setOpen] = useState(true);
  return (
    <I18nextProvider i18n={translator}>
      <output data-testid="state">{open ? 'open' : 'closed'}</output>
      <ConfirmDialog open={open} onOpenChange={setOpen} message={message} closeOnly={closeOnly} onConfirm={onConfirm} />
    </I18nextProvider>
  );
}

const state = () => screen.getByTestId('state').textContent;
const dialog = () => screen.getByRole('dialog');

afterEach(cleanup);

describe('ConfirmDialog', () => {
  it('offers only Close by default', () => {
    render(<Harness />);
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(['Close']);
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(state()).toBe('closed');
  });

  it('runs onConfirm once, then closes', () => {
    const onConfirm = vi.fn(() => expect(state()).toBe('open'));
    render(<Harness closeOnly={false} onConfirm={onConfirm} />);
    fireEvent.click(screen.getByRole('button', { name: 'Confirm' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(state()).toBe('closed');
  });

  it('closes on Cancel without confirming', () => {
    const onConfirm = vi.fn();
    render(<Harness closeOnly={false} onConfirm={onConfirm} />);
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect([onConfirm.mock.calls.length, state()]).toEqual([0, 'closed']);
  });

  it.each(['Escape', 'Backspace', ' '])('closes on the key %j without confirming', (key) => {
    const onConfirm = vi.fn();
    render(<Harness closeOnly={false} onConfirm={onConfirm} />);
    fireEvent.keyDown(screen.getByRole('button', { name: 'Confirm' }), { key });
    expect([onConfirm.mock.calls.length, state()]).toEqual([0, 'closed']);
  });

  it('shows the message as sanitised HTML with its line breaks', () => {
    render(<Harness message={'<b>First</b>\nsecond<img src=x onerror="alert(1)"><script>alert(2)</script>'} />);
    const body = dialog().querySelector('[data-message]')!;
    expect(body.querySelector('b')?.textContent).toBe('First');
    expect(body.textContent).toBe('First\nsecond');
    expect(body.innerHTML).not.toMatch(/onerror|script/);
  });
});
