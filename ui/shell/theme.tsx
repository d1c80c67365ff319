import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { readStored, writeStored, type StoredKey } from '../storage/stored-key';

export type Theme = 'light' | 'dark';

/** "theme": "light" or "dark" as plain text; anything else is no choice, and the light theme. */
export const themeKey: StoredKey<Theme> = {
  name: 'theme',
  read: (text) => (text === 'dark' || text === 'light' ? text : undefined),
  write: (theme) => theme,
};

interface ThemeContextValue {
  readonly theme: Theme;
  readonly toggleTheme: () => void;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

const readStoredTheme = () => readStored(themeKey, 'light');

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setTheme] = useState(readStoredTheme);

  // Before paint, so that a dark start never shows a light frame.
  useLayoutEffect(() => {
    writeStored(themeKey, theme);
    document.documentElement.classList.toggle('dark', theme === 'dark');
  }, [theme]);

  const toggleTheme = useCallback(() => setTheme((current) => (current === 'dark' ? 'light' : 'dark')), []);
  const value = useMemo(() => ({ theme, toggleTheme }), [theme, toggleTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const context = useContext(ThemeContext);
  if (!context) throw new Error('useTheme must be used within a ThemeProvider');
  return context;
}
