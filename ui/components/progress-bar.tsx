import { cn } from './cn';

interface ProgressBarProps {
  /** percent, 0 to 100 */
  readonly value: number;
  readonly label?: string;
  readonly className?: string;
  /** the download stopped short: the bar keeps its length in red */
  readonly failed?: boolean;
}

/** How far a download is, as every download of the interface shows it. */
export function ProgressBar({ value, label, className, failed = false }: ProgressBarProps) {
  return (
    <div
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={value}
      aria-label={label}
      className={cn('h-2.5 flex-1 overflow-hidden rounded-full bg-ocean/20 dark:bg-white/20', className)}
    >
      <div
        className={cn('h-full rounded-full transition-[width] duration-300', failed ? 'bg-red-600 dark:bg-red-400' : 'bg-ocean dark:bg-white')}
        style={{ width: `${value}%` }}
      />
    </div>
  );
}
