import { formatCitation, type Citation } from './citations';

interface CitationChipsProps {
  readonly citations: readonly Citation[];
  readonly onCitation: (citation: Citation) => void;
}

// One light-blue chip per citation, labelled as the content writes it; the hint says where it leads.
export function CitationChips({ citations, onCitation }: CitationChipsProps) {
  return (
    <ul className="mt-2 flex flex-wrap gap-1.5">
      {citations.map((citation, index) => (
        <li key={index}>
          <button
            type="button"
            title={formatCitation(citation)}
            onClick={() => onCitation(citation)}
            data-citation
            className="rounded-full border border-sky-300 bg-sky-100 px-2.5 py-0.5 text-[0.8em] font-medium text-sky-900 outline-none transition-colors hover:bg-sky-200 focus-visible:ring-2 focus-visible:ring-sky-500 active:scale-95 dark:border-sky-700 dark:bg-sky-900 dark:text-sky-100 dark:hover:bg-sky-800"
          >
            {citation.label}
          </button>
        </li>
      ))}
    </ul>
  );
}
