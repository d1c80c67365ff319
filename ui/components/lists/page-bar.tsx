import type { ReactNode } from 'react';

/** The bar that heads a list page and stays under the header while the content scrolls: the page's
 * pickers at its right, or its search box across it. */
export function PageBar({ children }: { children: ReactNode }) {
  return (
    <div className="sticky top-14 z-10 -mx-1 flex flex-wrap items-center justify-end gap-2 border-b border-line/30 bg-background px-1 py-2">
      {children}
    </div>
  );
}
