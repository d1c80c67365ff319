import { Search, X } from 'lucide-react';
import type { ComponentProps } from 'react';
import { cn } from './cn';
import { IconButton } from './icon-button';

// compact: the sidebar's boxes; roomy: a field that heads a page or a dialog.
const LOOKS = {
  compact: { input: 'h-8 rounded-md pl-8 text-sm', clearRoom: 'pr-8', icon: 'left-2', clear: 'size-6 rounded' },
  roomy: { input: 'h-10 rounded-lg pl-9 text-[15px]', clearRoom: 'pr-10', icon: 'left-3', clear: 'size-8 rounded-md' },
} as const;

interface SearchFieldProps extends Omit<ComponentProps<'input'>, 'value' | 'onChange' | 'size' | 'placeholder'> {
  readonly value: string;
  readonly onValueChange: (value: string) => void;
  /** the placeholder and the accessible name */
  readonly label: string;
  /** the name of the button that empties the field; without it there is no such button */
  readonly clearLabel?: string;
  readonly look?: keyof typeof LOOKS;
  /** more classes for the text box itself, after the look's */
  readonly inputClassName?: string;
}

/** A text field with the search icon and, when it has text, a button that empties it. */
export function SearchField({ value, onValueChange, label, clearLabel, look = 'roomy', className, inputClassName, ...input }: SearchFieldProps) {
  const sizes = LOOKS[look];
  return (
    <div className={cn('relative', className)}>
      <Search aria-hidden className={cn('pointer-events-none absolute top-1/2 size-4 -translate-y-1/2 text-muted', sizes.icon)} />
      <input
        type="text"
        autoComplete="off"
        spellCheck={false}
        // Arabic or Persian typed here reads from the right.
        dir="auto"
        {...input}
        value={value}
        onChange={(event) => onValueChange(event.target.value)}
        placeholder={label}
        aria-label={label}
        className={cn(
          'w-full border border-line/40 bg-surface text-foreground shadow-inner outline-none transition placeholder:text-muted/70 focus:border-ocean focus:ring-2 focus:ring-ocean/30 dark:focus:border-white/60 dark:focus:ring-white/20',
          sizes.input,
          clearLabel ? sizes.clearRoom : 'pr-3',
          inputClassName,
        )}
      />
      {clearLabel && value !== '' && (
        <IconButton
          label={clearLabel}
          onClick={() => onValueChange('')}
          className={cn(
            'absolute right-1 top-1/2 -translate-y-1/2 text-muted transition-colors hover:bg-ocean/10 hover:text-foreground focus-visible:ring-2 focus-visible:ring-ocean dark:hover:bg-white/10',
            sizes.clear,
          )}
        >
          <X className="size-4" aria-hidden />
        </IconButton>
      )}
    </div>
  );
}
