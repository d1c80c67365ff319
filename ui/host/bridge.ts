// Page side of the command bridge. The native host defines window.__HOST__ before any page
// script runs; every call to the host goes through this module.

export interface HostBridge {
  readonly invoke: (command: string, args: Record<string, unknown>) => Promise<unknown>;
  readonly listen: (event: string, handler: (payload: unknown) => void) => Promise<() => void>;
  readonly settings: HostSettings;
}

// Fixed at build time in the host (native/config), overridable on its command line.
export interface HostSettings {
  readonly version: string;
  readonly contentApiBase: string;
  /** where the host streams the files of the media tree: ends with "/" */
  readonly mediaBase: string;
  readonly makerWebsite: string;
  readonly makerEmail: string;
  readonly privacyPolicy: string;
  readonly supportEmail: string;
  readonly supportTelegram: string;
  readonly supportWhatsApp: string;
}

declare global {
  interface Window {
    __HOST__?: HostBridge;
  }
}

// Rejections carry a plain string, like the host's own, so callers handle one kind of reason.
const NO_HOST =
  'The native host is not available (window.__HOST__ is missing): this page runs only inside the Prophet Tobrenn program.';

export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const host = window.__HOST__;
  if (!host) return Promise.reject(NO_HOST);
  return host.invoke(command, args) as Promise<T>;
}

export function listen<T>(event: string, handler: (payload: T) => void): Promise<() => void> {
  const host = window.__HOST__;
  if (!host) return Promise.reject(NO_HOST);
  return host.listen(event, (payload) => handler(payload as T));
}
