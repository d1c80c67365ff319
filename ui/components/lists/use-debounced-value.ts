// The text of a search box as the query sees it: it follows the typed text once no keystroke has
// come for the page's quiet period, so the database is not searched once per keystroke.
import { useEffect, useState } from 'react';

export function useDebouncedValue<T>(value: T, quietMs: number): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = window.setTimeout(() => setSettled(value), quietMs);
    return () => window.clearTimeout(timer);
  }, [value, quietMs]);
  return settled;
}
