// Holds a list page's content: a grey, pulsing skeleton with a message while there is nothing to
// show, then the content, fading in.
import { motion } from 'motion/react';
import type { ReactNode } from 'react';

interface PageLoaderProps {
  readonly message: string;
  readonly loading: boolean;
  readonly children: ReactNode;
}

const bar = 'animate-pulse rounded-md bg-gray-300 dark:bg-gray-700';

function Skeleton({ message }: { message: string }) {
  return (
    <div role="status" aria-busy="true" className="flex flex-col gap-3">
      <p dir="auto" className="text-sm text-muted">
        {message}
      </p>
      <div aria-hidden className="flex flex-col gap-3">
        <div className={`${bar} h-8 w-2/3`} />
        <div className={`${bar} h-6 w-1/2`} />
        {Array.from({ length: 8 }, (_, group) => (
          <div key={group} className="flex flex-col gap-2">
            <div className={`${bar} h-4 w-3/4`} />
            <div className={`${bar} h-4 w-full`} />
          </div>
        ))}
      </div>
    </div>
  );
}

export function PageLoader({ message, loading, children }: PageLoaderProps) {
  if (loading) return <Skeleton message={message} />;
  return (
    <motion.div
      className="min-h-[200px]"
      initial={{ opacity: 0, y: 10 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.4, ease: 'easeOut' }}
    >
      {children}
    </motion.div>
  );
}
