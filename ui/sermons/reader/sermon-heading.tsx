import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { SearchField } from '../../components/search-field';
import { useLanguage } from '../../i18n/language-provider';
import { textDirectionOf } from '../../i18n/locale-code';
import { formatSermonReference } from './citations';
import type { Sermon } from './sermon-record';

interface SermonHeadingProps {
  readonly sermon: Sermon;
  readonly search: string;
  readonly onSearch: (text: string) => void;
  /** the recording's and the PDF's buttons, right-aligned under the title */
  readonly actions?: ReactNode;
}

// Stays under the application header (h-14) while the verses scroll beneath it. The title reads in
// the content language's direction, from the right in Arabic and Persian; the reference, written
// in Latin letters, is kept apart so that its brackets stay the right way round.
export function SermonHeading({ sermon, search, onSearch, actions }: SermonHeadingProps) {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  return (
    <header className="sticky top-14 z-10 flex flex-col gap-2 border-b border-line/30 bg-background pb-3 pt-1">
      {/* Chinese and Japanese have no italic: the engine would only slant the glyphs. */}
      <h1
        dir={textDirectionOf(lng)}
        className="text-2xl font-semibold italic leading-snug text-indigo dark:text-white [&:is(:lang(zh),:lang(ja))]:not-italic"
      >
        <bdi>{`${sermon.chapter} (${formatSermonReference(sermon.number)})`}</bdi> : <bdi>{sermon.title}</bdi>
      </h1>
      {sermon.sub_title && (
        <p dir="auto" className="text-sm text-muted">
          {sermon.sub_title}
        </p>
      )}
      {actions && <div className="flex justify-end gap-2">{actions}</div>}
      <SearchField type="search" value={search} onValueChange={onSearch} label={t('button.search')} />
    </header>
  );
}
