import * as Slider from '@radix-ui/react-slider';
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { useSermon } from '../sermon-provider';

const MIN_FONT_SIZE = 16;
const MAX_FONT_SIZE = 60;

// The text size of verses and search hits; the reader follows it while the thumb moves.
export function FontSizeSlider() {
  const { t } = useTranslation();
  const { fontSize, setFontSize } = useSermon();
  const labelId = useId();
  return (
    <div className="flex min-w-0 flex-1 flex-col gap-1.5">
      <div className="flex items-baseline justify-between gap-2 text-xs">
        <span id={labelId} className="truncate font-medium text-muted">
          {t('text.font_size')}
        </span>
        <span className="shrink-0 font-semibold tabular-nums text-indigo dark:text-white">{fontSize}px</span>
      </div>
      <Slider.Root
        aria-labelledby={labelId}
        min={MIN_FONT_SIZE}
        max={MAX_FONT_SIZE}
        step={1}
        value={[fontSize]}
        onValueChange={([value]) => value !== undefined && setFontSize(value)}
        className="relative flex h-4 w-full touch-none select-none items-center"
      >
        <Slider.Track className="relative h-1.5 grow overflow-hidden rounded-full bg-ocean/20 dark:bg-white/20">
          <Slider.Range className="absolute h-full bg-indigo dark:bg-white" />
        </Slider.Track>
        <Slider.Thumb
          aria-labelledby={labelId}
          className="block size-4 rounded-full border-2 border-indigo bg-white shadow transition-transform hover:scale-110 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ocean focus-visible:ring-offset-1 focus-visible:ring-offset-sidebar dark:border-white dark:bg-sidebar"
        />
      </Slider.Root>
    </div>
  );
}
