import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Sidebar, SidebarProvider, useSidebar } from './sidebar';

// A narrow window: the sidebar is a sheet, opened from code by the header's toggle or Ctrl+B.
beforeEach(() => vi.spyOn(window, 'innerWidth', 'get').mockReturnValue(600));
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Toggle() {
  const { toggleSidebar } = useSidebar();
  return (
    <button type="button" onClick={toggleSidebar}>
      toggle
    </button>
  );
}

function renderFrame() {
  render(
    <SidebarProvider>
      <input aria-label="typing here" />
      <Toggle />
      <Sidebar label="sidebar">
        <a href="/hymns">Hymns</a>
      </Sidebar>
    </SidebarProvider>,
  );
}

const sheet = () => screen.queryByRole('dialog', { name: 'sidebar' });
const ctrlB = () => fireEvent.keyDown(window, { key: 'b', ctrlKey: true });

describe('the sidebar sheet of a narrow window', () => {
  it.each([
    ['opened by the toggle, closed by Escape', 'toggle', () => fireEvent.keyDown(sheet()!, { key: 'Escape' })],
    ['opened by Ctrl+B while typing, closed by Ctrl+B', 'typing here', ctrlB],
  ])('gives the focus back: %s', async (_, openerName, close) => {
    renderFrame();
    const opener = screen.getByRole(openerName === 'toggle' ? 'button' : 'textbox', { name: openerName });
    opener.focus();
    if (openerName === 'toggle') fireEvent.click(opener);
    else ctrlB();
    await waitFor(() => expect(sheet()?.contains(document.activeElement)).toBe(true));
    close();
    await waitFor(() => expect(sheet()).toBeNull());
    await waitFor(() => expect(document.activeElement).toBe(opener));
  });
});
