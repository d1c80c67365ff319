import { canReset, canZoomOut, INITIAL_VIEWER_STATE, viewerReducer, viewerTransform, type ViewerAction, type ViewerState } from './viewer-state';

const run = (actions: readonly ViewerAction[], from: ViewerState = INITIAL_VIEWER_STATE) => actions.reduce(viewerReducer, from);
const times = (count: number, action: ViewerAction) => Array<ViewerAction>(count).fill(action);

const zoomIn: ViewerAction = { type: 'zoom-in' };
const zoomOut: ViewerAction = { type: 'zoom-out' };
const wheelAway: ViewerAction = { type: 'wheel', deltaY: -100 };
const wheelTowards: ViewerAction = { type: 'wheel', deltaY: 53 };
const press = (x: number, y: number): ViewerAction => ({ type: 'press', pointer: { x, y } });
const move = (x: number, y: number): ViewerAction => ({ type: 'move', pointer: { x, y } });
const release: ViewerAction = { type: 'release' };

describe('viewerReducer', () => {
  it.each<[string, readonly ViewerAction[], number]>([
    ['the buttons step by a half', [zoomIn, zoomIn, zoomOut], 1.5],
    ['zoom in stops at 5', times(12, zoomIn), 5],
    ['zoom out stops at 1', [zoomIn, ...times(4, zoomOut)], 1],
    ['the wheel turned away steps up by a tenth', times(3, wheelAway), 1.3],
    ['the wheel stops at 5', [...times(7, zoomIn), ...times(8, wheelAway)], 5],
    ['ten steps towards the reader at zoom 1 stay at 1', times(10, wheelTowards), 1],
    // Ten tenths up and down land on exactly 1, not a float a hair above it.
    ['ten steps up then ten down end at exactly 1', [...times(10, wheelAway), ...times(10, wheelTowards)], 1],
    ['a sideways wheel turn leaves the zoom', [zoomIn, { type: 'wheel', deltaY: 0 }], 1.5],
    ['buttons and wheel add up in tenths', [zoomIn, wheelAway, wheelAway, zoomOut, wheelTowards], 1.1],
  ])('%s', (_, actions, zoom) => {
    expect(run(actions).zoom).toBe(zoom);
  });

  it.each<[string, readonly ViewerAction[], { x: number; y: number }, boolean]>([
    ['at zoom 1 a drag does nothing', [press(100, 100), move(160, 130), release], { x: 0, y: 0 }, false],
    ['above zoom 1 the image follows the pointer', [zoomIn, press(100, 100), move(160, 130)], { x: 60, y: 30 }, true],
    ['a second drag starts where the first left it', [zoomIn, press(100, 100), move(160, 130), release, press(10, 10), move(20, 0)], { x: 70, y: 20 }, true],
    ['moving without a press does nothing', [zoomIn, move(160, 130)], { x: 0, y: 0 }, false],
    ['after the release the pointer no longer moves it', [zoomIn, press(0, 0), move(5, 5), release, move(50, 50)], { x: 5, y: 5 }, false],
    ['the wheel during a drag keeps the drag', [zoomIn, press(0, 0), wheelAway, move(-8, 4)], { x: -8, y: 4 }, true],
  ])('%s', (_, actions, offset, dragging) => {
    const state = run(actions);
    expect([state.offset, state.dragStart !== null]).toEqual([offset, dragging]);
  });

  it('keeps the offset when zooming back out to 1, and only reset clears it', () => {
    const moved = run([zoomIn, zoomIn, press(0, 0), move(40, -20), release]);
    const zoomedOut = run([zoomOut, zoomOut, zoomOut, ...times(5, wheelTowards)], moved);
    expect([zoomedOut.zoom, zoomedOut.offset]).toEqual([1, { x: 40, y: -20 }]);
    expect([canZoomOut(zoomedOut), canReset(zoomedOut)]).toEqual([false, true]);
    expect(run([{ type: 'reset' }], zoomedOut)).toEqual(INITIAL_VIEWER_STATE);
  });

  it.each<[string, ViewerState, boolean, boolean]>([
    ['at the start', INITIAL_VIEWER_STATE, false, false],
    ['zoomed in', { ...INITIAL_VIEWER_STATE, zoom: 1.1 }, true, true],
    ['moved at zoom 1', { ...INITIAL_VIEWER_STATE, offset: { x: 0, y: -1 } }, false, true],
  ])('enables zoom out and reset %s', (_, state, zoomOutEnabled, resetEnabled) => {
    expect([canZoomOut(state), canReset(state)]).toEqual([zoomOutEnabled, resetEnabled]);
  });

  it('scales first, then moves by the offset', () => {
    expect(viewerTransform(run([zoomIn, press(0, 0), move(12, -3)]))).toBe('scale(1.5) translate(12px, -3px)');
  });
});
