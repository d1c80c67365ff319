// Element Timing (Chromium): an element named by this attribute has the moment of its first paint
// recorded in the page's performance timeline, where the start-up bench reads it.
import 'react';

declare module 'react' {
  // An augmentation repeats the interface's own type parameter, used or not.
  // eslint-disable-next-line @typescript-eslint/no-unused-vars
  interface HTMLAttributes<T> {
    elementtiming?: string;
  }
}
