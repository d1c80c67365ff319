import { useEffect, useLayoutEffect, useState, type ComponentType } from 'react';
import { TurningLogo } from './turning-logo';

const SPLASH_MS = 1000;

export interface Interface {
  readonly App: ComponentType;
  /** Work for the first page that can start while the splash shows (its pictures). */
  readonly prepare: () => void;
}

type Loaded = { readonly App: ComponentType } | { readonly failure: unknown };

// Takes over from the document's static loader with the same picture and, meanwhile, loads the
// interface; shows it once the splash's time is over and it has loaded, whichever comes last.
export function StartupSplash({ load }: { load: () => Promise<Interface> }) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [timeOver, setTimeOver] = useState(false);

  // The marks time the start (bench/startup).
  useLayoutEffect(() => {
    document.getElementById('initial-loader')?.remove();
    performance.mark('splash-start');
  }, []);

  useEffect(() => {
    let current = true;
    load().then(
      (loadedInterface) => {
        loadedInterface.prepare();
        if (current) setLoaded({ App: loadedInterface.App });
      },
      (error: unknown) => {
        // Named so that the error page can tell a failed load from a fault of the interface.
        const failure = new Error(`Failed to load the interface: ${error instanceof Error ? error.message : String(error)}`, {
          cause: error,
        });
        if (current) setLoaded({ failure });
      },
    );
    const timer = window.setTimeout(() => {
      performance.mark('splash-end');
      setTimeOver(true);
    }, SPLASH_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [load]);

  // The error boundary around shows a failed load.
  if (loaded && 'failure' in loaded) throw loaded.failure;
  if (timeOver && loaded) return <loaded.App />;
  return (
    <div data-splash className="flex h-screen w-full flex-col items-center justify-center bg-gradient-to-b from-indigo to-ocean">
      <div className="mb-5">
        <TurningLogo size={100} />
      </div>
    </div>
  );
}
