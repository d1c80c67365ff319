import { useLayoutEffect, useRef, type FocusEvent } from 'react';

/**
 * Keeps the reader typing in a filter box that is created afresh with its table: when
 * `generation` changes while a text box inside the holder had the focus, the new text box takes
 * it. Spread the answer on the holder of the table.
 */
export function useFilterFocusKept(generation: unknown) {
  const holder = useRef<HTMLDivElement>(null);
  const typing = useRef(false);
  useLayoutEffect(() => {
    const box = holder.current;
    if (typing.current && box && !box.contains(document.activeElement)) box.querySelector('input')?.focus();
  }, [generation]);
  return {
    ref: holder,
    onFocus: (event: FocusEvent) => {
      typing.current = event.target instanceof HTMLInputElement;
    },
    onBlur: (event: FocusEvent) => {
      // A box removed with the old table still counts as focused: its successor takes over.
      if (event.target.isConnected) typing.current = false;
    },
  };
}
