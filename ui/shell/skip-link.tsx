import type { MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';

/**
 * The first stop of the keyboard on every page of the frame: out of sight until focused, it jumps
 * over the sidebar and the header to the page itself. The jump moves the focus, not the address,
 * so the router is not involved.
 */
export function SkipLink({ target }: { target: string }) {
  const { t } = useTranslation();
  const skip = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    document.getElementById(target)?.focus();
  };
  return (
    <a
      href={`#${target}`}
      onClick={skip}
      className="sr-only rounded-md bg-indigo px-4 py-2 text-sm font-semibold text-white shadow-lg outline-none ring-2 ring-white focus:not-sr-only focus:fixed focus:left-3 focus:top-2 focus:z-[60]"
    >
      {t('button.skip_to_content')}
    </a>
  );
}
