// A photo over the whole window, with zoom (buttons and wheel) and, once zoomed in, panning by
// dragging. Its state is made afresh each time it opens, since the content mounts only while open.
import * as Dialog from '@radix-ui/react-dialog';
import { RotateCcw, X, ZoomIn, ZoomOut, type LucideIcon } from 'lucide-react';
import { useEffect, useReducer, useRef, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useFocusReturn } from '../components/dialog-box';
import { IconButton } from '../components/icon-button';
import { canReset, canZoomOut, INITIAL_VIEWER_STATE, viewerReducer, viewerTransform } from './viewer-state';

// The same in every language.
const VIEWER_TITLE = 'Image en plein écran';

interface ImageViewerProps {
  readonly url: string;
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
}

export function ImageViewer({ url, open, onOpenChange }: ImageViewerProps) {
  const focusReturn = useFocusReturn();
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        {/* Radix locks the page's scrolling with its overlay; the content covers it anyway. */}
        <Dialog.Overlay className="fixed inset-0 z-50 bg-sand dark:bg-gray-800" />
        <Dialog.Content
          aria-describedby={undefined}
          {...focusReturn}
          className="fixed inset-0 z-50 overflow-hidden bg-sand outline-none dark:bg-gray-800"
          data-image-viewer
        >
          <Dialog.Title className="sr-only">{VIEWER_TITLE}</Dialog.Title>
          <ZoomableImage url={url} onClose={() => onOpenChange(false)} />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

function ZoomableImage({ url, onClose }: { url: string; onClose: () => void }) {
  const { t } = useTranslation();
  const [state, dispatch] = useReducer(viewerReducer, INITIAL_VIEWER_STATE);
  const image = useRef<HTMLImageElement>(null);

  // React's wheel handlers are passive and cannot keep the page from scrolling.
  useEffect(() => {
    const element = image.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      dispatch({ type: 'wheel', deltaY: event.deltaY });
    };
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => element.removeEventListener('wheel', onWheel);
  }, []);

  const pointer = (event: MouseEvent) => ({ x: event.clientX, y: event.clientY });
  const button = (label: string, Icon: LucideIcon, onClick: () => void, disabled = false) => (
    <IconButton
      label={label}
      tooltipSide="top"
      disabled={disabled}
      onClick={onClick}
      className="size-10 rounded-md text-white transition hover:bg-white/20 focus-visible:ring-2 focus-visible:ring-white/70 active:scale-95 disabled:pointer-events-none disabled:opacity-40"
    >
      <Icon aria-hidden className="size-5" />
    </IconButton>
  );

  return (
    <>
      <div className="flex h-full w-full items-center justify-center">
        <img
          ref={image}
          src={url || undefined}
          alt="fullscreen"
          decoding="async"
          draggable={false}
          onMouseDown={(event) => {
            event.preventDefault();
            dispatch({ type: 'press', pointer: pointer(event) });
          }}
          onMouseMove={(event) => dispatch({ type: 'move', pointer: pointer(event) })}
          onMouseUp={() => dispatch({ type: 'release' })}
          onMouseLeave={() => dispatch({ type: 'release' })}
          style={{
            transform: viewerTransform(state),
            transition: state.eased ? 'transform 0.2s' : 'none',
            cursor: state.dragStart ? 'grabbing' : state.zoom > 1 ? 'grab' : 'default',
          }}
          className="max-h-full max-w-full select-none object-contain"
        />
      </div>
      <div className="absolute bottom-4 right-4 flex gap-1 rounded-lg bg-black/50 p-1.5">
        {button(t('button.zoom_in'), ZoomIn, () => dispatch({ type: 'zoom-in' }))}
        {button(t('button.zoom_out'), ZoomOut, () => dispatch({ type: 'zoom-out' }), !canZoomOut(state))}
        {button(t('button.reset_zoom'), RotateCcw, () => dispatch({ type: 'reset' }), !canReset(state))}
        {button(t('button.close'), X, onClose)}
      </div>
    </>
  );
}
