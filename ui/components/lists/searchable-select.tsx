// A drop-down with a search box, for choosing the parent record of a list (an album, a country,
// a city). Focus stays in the search box; the arrow keys move through the entries and Enter
// chooses, so typed letters only ever filter.
import * as Popover from '@radix-ui/react-popover';
import { Check, ChevronsUpDown, Search } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { cn } from '../cn';

export type SelectKind = 'country' | 'city' | 'singer';

export interface SelectChoice {
  readonly id: number;
  readonly type: SelectKind;
}

type Identified = { readonly id: number | string };

interface SearchableSelectProps<T extends Identified> {
  /** shown while nothing is chosen; also the search box's placeholder and the list's heading */
  readonly title: string;
  readonly rows: readonly T[];
  /** the row field an entry shows */
  readonly field: keyof T & string;
  readonly kind: SelectKind;
  readonly onChoose: (choice: SelectChoice) => void;
}

// This text is the same in every language.
const NO_MATCH_TEXT = 'No results found';

const entryId = (baseId: string, index: number) => `${baseId}-option-${index}`;
const entryText = <T,>(row: T, field: keyof T) => String(row[field] ?? '');

/** The rows whose field, lower-cased, contains `lowerCaseText`. */
export function matchingRows<T>(rows: readonly T[], field: keyof T, lowerCaseText: string): readonly T[] {
  if (lowerCaseText === '') return rows;
  return rows.filter((row) => entryText(row, field).toLowerCase().includes(lowerCaseText));
}

export function SearchableSelect<T extends Identified>({ title, rows, field, kind, onChoose }: SearchableSelectProps<T>) {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const [activeIndex, setActiveIndex] = useState(0);
  const [chosenId, setChosenId] = useState<T['id'] | null>(null);
  const [rowsSeen, setRowsSeen] = useState(rows);
  const inputRef = useRef<HTMLInputElement>(null);
  const focusTimer = useRef<number>();
  const baseId = useId();
  const listId = `${baseId}-list`;
  const headingId = `${baseId}-heading`;
  const optionId = (index: number) => entryId(baseId, index);

  // A new set of rows is shown whole.
  if (rowsSeen !== rows) {
    setRowsSeen(rows);
    setText('');
    setActiveIndex(0);
  }

  const entries = useMemo(() => matchingRows(rows, field, text), [rows, field, text]);
  const chosen = chosenId === null ? undefined : rows.find((row) => row.id === chosenId);

  useEffect(() => () => window.clearTimeout(focusTimer.current), []);
  useEffect(() => {
    if (open) document.getElementById(entryId(baseId, activeIndex))?.scrollIntoView?.({ block: 'nearest' });
  }, [open, activeIndex, baseId]);

  const changeOpen = (next: boolean) => {
    setOpen(next);
    setText('');
    const chosenIndex = rows.findIndex((row) => row.id === chosenId);
    setActiveIndex(next && chosenIndex >= 0 ? chosenIndex : 0);
  };

  const choose = (row: T) => {
    setChosenId(row.id);
    onChoose({ id: Number.parseInt(String(row.id), 10), type: kind });
    changeOpen(false);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const moveTo = (index: number) => {
      event.preventDefault();
      setActiveIndex(Math.max(0, Math.min(index, entries.length - 1)));
    };
    if (event.key === 'ArrowDown') moveTo(activeIndex + 1);
    else if (event.key === 'ArrowUp') moveTo(activeIndex - 1);
    else if (event.key === 'PageDown') moveTo(activeIndex + 10);
    else if (event.key === 'PageUp') moveTo(activeIndex - 10);
    else if (event.key === 'Enter') {
      event.preventDefault();
      const row = entries[activeIndex];
      if (row) choose(row);
    }
  };

  return (
    <Popover.Root open={open} onOpenChange={changeOpen}>
      <Popover.Trigger
        className="inline-flex h-9 w-[280px] items-center justify-between gap-2 rounded-md border border-line/50 bg-surface px-3 text-sm text-foreground shadow-sm outline-none transition-colors hover:bg-ocean/10 focus-visible:ring-2 focus-visible:ring-ocean data-[state=open]:ring-2 data-[state=open]:ring-ocean/40 dark:hover:bg-white/10"
      >
        <span className={cn('truncate', !chosen && 'text-muted')}>{chosen ? entryText(chosen, field) : title}</span>
        <ChevronsUpDown aria-hidden className="h-4 w-4 shrink-0 opacity-60" />
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          aria-label={title}
          align="end"
          sideOffset={4}
          // The box takes the focus once the list is on screen.
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            focusTimer.current = window.setTimeout(() => inputRef.current?.focus(), 0);
          }}
          className="z-50 w-[280px] overflow-hidden rounded-md border border-line/40 bg-surface text-sm text-foreground shadow-lg outline-none"
        >
          <div className="flex items-center gap-2 border-b border-line/25 px-3">
            <Search aria-hidden className="h-4 w-4 shrink-0 opacity-60" />
            <input
              ref={inputRef}
              type="text"
              role="combobox"
              aria-expanded
              aria-controls={listId}
              aria-autocomplete="list"
              aria-activedescendant={entries.length > 0 ? optionId(activeIndex) : undefined}
              aria-label={title}
              placeholder={title}
              value={text}
              onChange={(event) => {
                setText(event.target.value.toLowerCase());
                setActiveIndex(0);
              }}
              onKeyDown={onKeyDown}
              className="h-10 w-full bg-transparent outline-none placeholder:text-muted"
            />
          </div>
          <div id={headingId} className="px-3 pb-1 pt-2 text-xs font-semibold text-muted">
            {title}
          </div>
          <ul id={listId} role="listbox" aria-labelledby={headingId} className="max-h-64 overflow-y-auto px-1 pb-1">
            {entries.map((row, index) => {
              const selected = row.id === chosenId;
              return (
                <li
                  key={row.id}
                  id={optionId(index)}
                  role="option"
                  aria-selected={selected}
                  data-value={row.id}
                  onClick={() => choose(row)}
                  onMouseMove={() => setActiveIndex(index)}
                  className={cn(
                    'flex cursor-pointer select-none items-center justify-between gap-2 rounded px-2 py-1.5',
                    index === activeIndex && 'bg-ocean/15 dark:bg-white/10',
                  )}
                >
                  <span className="truncate">{entryText(row, field)}</span>
                  {selected && <Check aria-hidden className="h-4 w-4 shrink-0 text-accent" />}
                </li>
              );
            })}
          </ul>
          {entries.length === 0 && (
            <p role="status" className="px-3 pb-3 pt-1 text-center text-muted">
              {NO_MATCH_TEXT}
            </p>
          )}
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
