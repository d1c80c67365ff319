import { useEffect, useLayoutEffect, useState, type ReactNode } from 'react';
import { TurningLogo } from './turning-logo';

const SPLASH_MS = 1000;

// Takes over from the document's static loader with the same picture, then shows the interface.
export function StartupSplash({ children }: { children: ReactNode }) {
  const [done, setDone] = useState(false);

  // The marks time the start (bench/startup).
  useLayoutEffect(() => {
    document.getElementById('initial-loader')?.remove();
    performance.mark('splash-start');
  }, []);

  useEffect(() => {
    const timer = window.setTimeout(() => {
      performance.mark('splash-end');
      setDone(true);
    }, SPLASH_MS);
    return () => window.clearTimeout(timer);
  }, []);

  if (done) return <>{children}</>;
  return (
    <div data-splash className="flex h-screen w-full flex-col items-center justify-center bg-gradient-to-b from-indigo to-ocean">
      <div className="mb-5">
        <TurningLogo size={100} />
      </div>
    </div>
  );
}
