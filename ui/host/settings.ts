import type { HostSettings } from './bridge';

// The maker's addresses, the version and the content API base, as the host handed them over.
export function hostSettings(): HostSettings {
  const settings = window.__HOST__?.settings;
  if (!settings) throw new Error('The native host did not hand over its settings: this page runs only inside the program.');
  return settings;
}
