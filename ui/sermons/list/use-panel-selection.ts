import { useCallback, useEffect, useMemo, useState } from 'react';
import { useDebouncedValue } from '../../components/lists/use-debounced-value';
import { useSermon } from '../sermon-provider';

export const SELECTION_QUIET_MS = 300;

export interface PanelSelection {
  readonly number: string;
  readonly verseNumber: string;
  setNumber(number: string): void;
  setVerseNumber(verseNumber: string): void;
  /** opens a sermon at once, without waiting for the typing pause */
  open(number: string, verseNumber: string): void;
}

// The sermon and verse chosen in the panel, mirrored both ways with the reading state: what the
// reader changes shows here at once; what is typed here reaches the reader once typing pauses, so
// the reader does not load a sermon per keystroke.
export function usePanelSelection(): PanelSelection {
  const reading = useSermon();
  const [number, setNumber] = useState(reading.number);
  const [verseNumber, setVerseNumber] = useState(reading.verseNumber);

  useEffect(() => setNumber(reading.number), [reading.number]);
  useEffect(() => setVerseNumber(reading.verseNumber), [reading.verseNumber]);

  const selection = useMemo(() => ({ number, verseNumber }), [number, verseNumber]);
  const settled = useDebouncedValue(selection, SELECTION_QUIET_MS);
  const { setNumber: readNumber, setVerseNumber: readVerse, setSearch: readSearch } = reading;
  useEffect(() => {
    if (settled.number !== '') readNumber(settled.number);
    readVerse(settled.verseNumber);
  }, [settled, readNumber, readVerse]);

  // A click is no keystroke: the reader gets the sermon and its verse in the same step, and its
  // own search is cleared since it belonged to the sermon left behind.
  const open = useCallback(
    (nextNumber: string, nextVerse: string) => {
      setNumber(nextNumber);
      setVerseNumber(nextVerse);
      readNumber(nextNumber);
      readVerse(nextVerse);
      readSearch('');
    },
    [readNumber, readVerse, readSearch],
  );

  return { number, verseNumber, setNumber, setVerseNumber, open };
}
