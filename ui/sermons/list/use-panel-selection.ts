import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useDebouncedValue } from '../../components/lists/use-debounced-value';
import { useSermon } from '../sermon-provider';
import { isBeyondTotal } from './beyond-total';

const SELECTION_QUIET_MS = 300;

export interface PanelSelection {
  readonly number: string;
  readonly verseNumber: string;
  readonly setNumber: (number: string) => void;
  readonly setVerseNumber: (verseNumber: string) => void;
  /** opens a sermon at once, without waiting for the typing pause */
  readonly open: (number: string, verseNumber: string) => void;
  /** a typed number beyond the listed sermons, to be reported; null once dismissed */
  readonly unavailableNumber: string | null;
  readonly dismissUnavailable: () => void;
}

interface Handed {
  number: string | null;
  verseNumber: string | null;
}

// The sermon and verse chosen in the panel, mirrored both ways with the reading state: what the
// reader changes shows here at once; what is typed here reaches the reader once typing pauses, so
// the reader does not load a sermon per keystroke. A number beyond the `total` sermons listed is
// reported, and still handed over: the reader then says the sermon is unavailable.
export function usePanelSelection(total: number | undefined): PanelSelection {
  const reading = useSermon();
  const [number, setNumber] = useState(reading.number);
  const [verseNumber, setVerseNumber] = useState(reading.verseNumber);

  // A value the panel handed over comes back through the reading state; taking it again would
  // overwrite whatever was typed meanwhile, so it is recognised once and let pass.
  const handed = useRef<Handed>({ number: null, verseNumber: null });
  useEffect(() => {
    const echo = handed.current.number === reading.number;
    handed.current.number = null;
    if (!echo) setNumber(reading.number);
  }, [reading.number]);
  useEffect(() => {
    const echo = handed.current.verseNumber === reading.verseNumber;
    handed.current.verseNumber = null;
    if (!echo) setVerseNumber(reading.verseNumber);
  }, [reading.verseNumber]);

  const selection = useMemo(() => ({ number, verseNumber }), [number, verseNumber]);
  const settled = useDebouncedValue(selection, SELECTION_QUIET_MS);
  const { setNumber: writeNumber, setVerseNumber: writeVerse, setSearch: writeSearch } = reading;
  const [unavailableNumber, setUnavailableNumber] = useState<string | null>(null);
  // Read when the typing pause ends, not a reason to hand anything over by itself.
  const shown = useRef({ reading, total });
  useLayoutEffect(() => {
    shown.current = { reading, total };
  });
  useEffect(() => {
    const { reading: current, total: listed } = shown.current;
    const numberChanged = settled.number !== '' && settled.number !== current.number;
    if (numberChanged && listed !== undefined && isBeyondTotal(settled.number, listed)) setUnavailableNumber(settled.number);
    if (numberChanged) {
      handed.current.number = settled.number;
      writeNumber(settled.number);
    }
    if (settled.verseNumber !== current.verseNumber) {
      handed.current.verseNumber = settled.verseNumber;
      writeVerse(settled.verseNumber);
    }
  }, [settled, writeNumber, writeVerse]);

  // A click is no keystroke: the reader gets the sermon and its verse in the same step, and its
  // own search is cleared since it belonged to the sermon left behind.
  const open = useCallback(
    (nextNumber: string, nextVerse: string) => {
      setNumber(nextNumber);
      setVerseNumber(nextVerse);
      writeNumber(nextNumber);
      writeVerse(nextVerse);
      writeSearch('');
    },
    [writeNumber, writeVerse, writeSearch],
  );

  const dismissUnavailable = useCallback(() => setUnavailableNumber(null), []);
  return { number, verseNumber, setNumber, setVerseNumber, open, unavailableNumber, dismissUnavailable };
}
