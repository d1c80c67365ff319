import { isRouteErrorResponse } from 'react-router';
import type { ReactNode } from 'react';
import { openLink } from '../host/link-opener';
import { hostSettings } from '../host/settings';
import { TurningLogo } from './turning-logo';

// Words that point at the platform or the build rather than at the interface's own code.
const SYSTEM_ERROR_MARKERS = [
  'qtwebengine',
  'electron',
  'unsupported platform',
  'failed to load',
  'webgl',
  'permission denied',
  'vite',
  'module build failed',
];

export function errorHeading(message: string): string {
  const lowered = message.toLowerCase();
  return SYSTEM_ERROR_MARKERS.some((marker) => lowered.includes(marker))
    ? 'A system error has occurred.'
    : 'An error occurred in the application.';
}

export function errorMessageOf(error: unknown): string {
  if (isRouteErrorResponse(error)) {
    const detail = typeof error.data === 'string' ? error.data : '';
    return [`${error.status} ${error.statusText}`.trim(), detail].filter(Boolean).join(': ');
  }
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : JSON.stringify(error) ?? String(error);
}

interface ErrorPageProps {
  readonly error: unknown;
  readonly reset: () => void;
  readonly navigateTo: (path: string) => void;
  readonly componentStack?: string;
}

function ErrorPageButton({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="rounded-lg border-0 bg-white px-[15px] py-[10px] font-semibold text-[#2E7D32] shadow-md transition-transform hover:bg-white/90 active:scale-95"
    >
      {children}
    </button>
  );
}

function openSupport(contact: 'supportEmail' | 'supportTelegram' | 'supportWhatsApp') {
  void openLink(hostSettings()[contact]);
}

// Not translated: it must show even when the translations are what failed.
export function ErrorPage({ error, reset, navigateTo, componentStack }: ErrorPageProps) {
  const message = errorMessageOf(error);
  return (
    <div
      role="alert"
      className="flex min-h-screen w-full flex-col items-center justify-center gap-5 bg-gradient-to-b from-indigo to-ocean p-6 text-center font-sans text-white"
    >
      <TurningLogo size={80} />
      <h1 className="text-2xl font-bold tracking-tight">{errorHeading(message)}</h1>
      <p className="max-w-2xl break-words text-base text-amber-300">{message}</p>
      {componentStack && (
        <pre className="max-h-56 w-full max-w-3xl overflow-auto whitespace-pre-wrap rounded-lg bg-black/25 p-3 text-left text-xs text-white/80">
          {componentStack.trim()}
        </pre>
      )}
      <div className="flex flex-wrap justify-center gap-3">
        <ErrorPageButton onClick={reset}>Retry</ErrorPageButton>
        <ErrorPageButton onClick={() => navigateTo('/')}>Home Page</ErrorPageButton>
        <ErrorPageButton onClick={() => navigateTo('/sermons')}>Sermons Page</ErrorPageButton>
      </div>
      <div className="flex flex-wrap justify-center gap-3">
        <ErrorPageButton onClick={() => openSupport('supportEmail')}>Email Developer</ErrorPageButton>
        <ErrorPageButton onClick={() => openSupport('supportTelegram')}>Telegram</ErrorPageButton>
        <ErrorPageButton onClick={() => openSupport('supportWhatsApp')}>WhatsApp</ErrorPageButton>
      </div>
    </div>
  );
}
