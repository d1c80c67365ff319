// The full-screen viewer's zoom and panning, as a reducer the viewer's events feed. The viewer
// starts from INITIAL_VIEWER_STATE each time it opens.

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface ViewerState {
  /** 1 (fitted to the window) to 5 */
  readonly zoom: number;
  /** in pixels, applied after the scale */
  readonly offset: Point;
  /** the pointer position minus the offset when the drag began; null while no drag is under way */
  readonly dragStart: Point | null;
  /**
   * Whether the last change eases into place (zoom, reset) rather than follows the pointer (a
   * drag): a released drag leaves the picture where the pointer left it, even when the last move
   * and the release come in one frame.
   */
  readonly eased: boolean;
}

export type ViewerAction =
  | { readonly type: 'zoom-in' }
  | { readonly type: 'zoom-out' }
  | { readonly type: 'reset' }
  | { readonly type: 'wheel'; readonly deltaY: number }
  | { readonly type: 'press'; readonly pointer: Point }
  | { readonly type: 'move'; readonly pointer: Point }
  | { readonly type: 'release' };

export const MIN_ZOOM = 1;
export const MAX_ZOOM = 5;
const BUTTON_STEP = 0.5;
const WHEEL_STEP = 0.1;

const ORIGIN: Point = { x: 0, y: 0 };

export const INITIAL_VIEWER_STATE: ViewerState = { zoom: MIN_ZOOM, offset: ORIGIN, dragStart: null, eased: true };

// Every step is a tenth: rounding keeps ten wheel steps up and ten down at exactly 1, where the
// zoom-out and reset buttons are disabled, instead of at 1.0000000000000002.
function zoomedBy(state: ViewerState, step: number): ViewerState {
  const zoom = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, Math.round((state.zoom + step) * 10) / 10));
  return zoom === state.zoom ? state : { ...state, zoom, eased: true };
}

export function viewerReducer(state: ViewerState, action: ViewerAction): ViewerState {
  switch (action.type) {
    case 'reset':
      return INITIAL_VIEWER_STATE;
    case 'zoom-in':
      return zoomedBy(state, BUTTON_STEP);
    // Zooming out leaves the offset where the reader moved the image.
    case 'zoom-out':
      return zoomedBy(state, -BUTTON_STEP);
    case 'wheel':
      if (action.deltaY === 0) return state;
      return zoomedBy(state, action.deltaY < 0 ? WHEEL_STEP : -WHEEL_STEP);
    case 'press':
      if (state.zoom <= MIN_ZOOM) return state;
      return { ...state, dragStart: { x: action.pointer.x - state.offset.x, y: action.pointer.y - state.offset.y }, eased: false };
    case 'move':
      if (!state.dragStart) return state;
      return { ...state, offset: { x: action.pointer.x - state.dragStart.x, y: action.pointer.y - state.dragStart.y } };
    case 'release':
      return state.dragStart ? { ...state, dragStart: null } : state;
  }
}

export const canZoomOut = (state: ViewerState) => state.zoom > MIN_ZOOM;

export const canReset = (state: ViewerState) => state.zoom !== MIN_ZOOM || state.offset.x !== 0 || state.offset.y !== 0;

/** The image's transform: the scale first, then the offset, so on screen it moves by offset × zoom. */
export const viewerTransform = ({ zoom, offset }: ViewerState) => `scale(${zoom}) translate(${offset.x}px, ${offset.y}px)`;
