import { createContext, useCallback, useContext, useMemo, useState, type Dispatch, type ReactNode, type SetStateAction } from 'react';

// What the sermon list, the verse search and the reader share: which sermon and verse to show,
// the reader's search text and the text size. Kept in memory only; every start begins afresh.
interface SermonContextValue {
  readonly number: string;
  readonly verseNumber: string;
  readonly search: string;
  readonly fontSize: number;
  setNumber: Dispatch<SetStateAction<string>>;
  setVerseNumber: Dispatch<SetStateAction<string>>;
  setSearch: Dispatch<SetStateAction<string>>;
  setFontSize: Dispatch<SetStateAction<number>>;
  /** back to the first sermon, with no verse and no search: what another content language starts with */
  readonly startOver: () => void;
}

const SermonContext = createContext<SermonContextValue | null>(null);

export function SermonProvider({ children }: { children: ReactNode }) {
  const [number, setNumber] = useState('1');
  const [verseNumber, setVerseNumber] = useState('');
  const [search, setSearch] = useState('');
  const [fontSize, setFontSize] = useState(16);

  const startOver = useCallback(() => {
    setNumber('1');
    setVerseNumber('');
    setSearch('');
  }, []);

  const value = useMemo(
    () => ({ number, verseNumber, search, fontSize, setNumber, setVerseNumber, setSearch, setFontSize, startOver }),
    [number, verseNumber, search, fontSize, startOver],
  );
  return <SermonContext.Provider value={value}>{children}</SermonContext.Provider>;
}

export function useSermon(): SermonContextValue {
  const context = useContext(SermonContext);
  if (!context) throw new Error('useSermon must be used within an SermonProvider');
  return context;
}
