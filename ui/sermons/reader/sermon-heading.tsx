import { Search } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { formatSermonReference } from './citations';
import type { Sermon } from './sermon-record';

interface SermonHeadingProps {
  readonly sermon: Sermon;
  readonly search: string;
  readonly onSearch: (text: string) => void;
  /** the recording's and the PDF's buttons, right-aligned under the title */
  readonly actions?: ReactNode;
}

// Stays under the application header (h-14) while the verses scroll beneath it.
export function SermonHeading({ sermon, search, onSearch, actions }: SermonHeadingProps) {
  const { t } = useTranslation();
  return (
    <header className="sticky top-14 z-10 flex flex-col gap-2 border-b border-line/30 bg-background pb-3 pt-1">
      <h1 className="text-2xl font-semibold italic leading-snug text-indigo dark:text-white">
        {`${sermon.chapter} (${formatSermonReference(sermon.number)}) : ${sermon.title}`}
      </h1>
      {sermon.sub_title && <p className="text-sm text-muted">{sermon.sub_title}</p>}
      {actions && <div className="flex justify-end gap-2">{actions}</div>}
      <label className="relative block">
        <Search aria-hidden className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted" />
        <input
          type="search"
          value={search}
          onChange={(event) => onSearch(event.target.value)}
          placeholder={t('button.search')}
          aria-label={t('button.search')}
          className="h-10 w-full rounded-md border border-line/40 bg-surface pl-9 pr-3 text-[15px] text-foreground outline-none placeholder:text-muted focus-visible:border-ocean focus-visible:ring-2 focus-visible:ring-ocean/40 dark:focus-visible:border-white dark:focus-visible:ring-white/30"
        />
      </label>
    </header>
  );
}
