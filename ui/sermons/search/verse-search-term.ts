import { useSyncExternalStore } from 'react';

// The term of the verse search outlives the dialog, and the header around it, so that it is still
// there when the dialog opens again.
let currentTerm = '';
const listeners = new Set<() => void>();

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function setVerseSearchTerm(term: string) {
  if (term === currentTerm) return;
  currentTerm = term;
  listeners.forEach((listener) => listener());
}

export function useVerseSearchTerm(): string {
  return useSyncExternalStore(subscribe, () => currentTerm);
}
