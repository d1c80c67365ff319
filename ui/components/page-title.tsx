import type { ReactNode } from 'react';

/** The heading at the top of a page. */
export function PageTitle({ children }: { children: ReactNode }) {
  return (
    <h1 className="border-b border-line/30 pb-3 text-2xl font-semibold tracking-tight text-indigo dark:text-white">
      {children}
    </h1>
  );
}
