import { act, renderHook } from '@testing-library/react';
import { useDebouncedValue } from './use-debounced-value';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it('takes the typed text only once no keystroke has come for the quiet period', () => {
  const { result, rerender } = renderHook(({ text }) => useDebouncedValue(text, 300), { initialProps: { text: '' } });
  rerender({ text: 'a' });
  act(() => {
    vi.advanceTimersByTime(200);
  });
  rerender({ text: 'ab' });
  act(() => {
    vi.advanceTimersByTime(299);
  });
  expect(result.current).toBe('');
  act(() => {
    vi.advanceTimersByTime(1);
  });
  expect(result.current).toBe('ab');
});
