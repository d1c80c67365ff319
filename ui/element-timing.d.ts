// Element Timing (Chromium): an element named by this attribute has the moment of its first paint
// recorded in the page's performance timeline, where the start-up bench reads it.
import 'react';

declare module 'react' {
  interface HTMLAttributes<T> {
    elementtiming?: string;
  }
}
