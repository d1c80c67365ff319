import { act, cleanup, render, screen } from '@testing-library/react';
import { ThemeProvider, useTheme } from './theme';

function ThemeSwitch() {
  const { theme, toggleTheme } = useTheme();
  return <button onClick={toggleTheme}>{theme}</button>;
}

const renderTheme = () =>
  render(
    <ThemeProvider>
      <ThemeSwitch />
    </ThemeProvider>,
  );

const isDark = () => document.documentElement.classList.contains('dark');

afterEach(() => {
  cleanup();
  localStorage.clear();
  document.documentElement.classList.remove('dark');
});

describe('ThemeProvider', () => {
  it('starts light when nothing is stored, and stores it', () => {
    renderTheme();
    expect(screen.getByRole('button').textContent).toBe('light');
    expect(localStorage.getItem('theme')).toBe('light');
    expect(isDark()).toBe(false);
  });

  it('takes a stored dark theme and marks the document', () => {
    localStorage.setItem('theme', 'dark');
    renderTheme();
    expect(screen.getByRole('button').textContent).toBe('dark');
    expect(isDark()).toBe(true);
  });

  it('treats an unknown stored value as light', () => {
    localStorage.setItem('theme', 'sepia');
    renderTheme();
    expect(localStorage.getItem('theme')).toBe('light');
  });

  it('stores every change and moves the class with it', () => {
    renderTheme();
    act(() => screen.getByRole('button').click());
    expect([localStorage.getItem('theme'), isDark()]).toEqual(['dark', true]);
    act(() => screen.getByRole('button').click());
    expect([localStorage.getItem('theme'), isDark()]).toEqual(['light', false]);
  });
});
