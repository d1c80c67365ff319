import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { SearchField } from './search-field';

afterEach(cleanup);

describe('SearchField', () => {
  it.each([
    ['with text and a clear label', 'foi', 'Clear', true],
    ['empty', '', 'Clear', false],
    ['without a clear label', 'foi', undefined, false],
  ])('%s: a clear button only when there is text to clear and a name for the button', (_, value, clearLabel, shown) => {
    const onValueChange = vi.fn();
    render(<SearchField value={value} onValueChange={onValueChange} label="Search" clearLabel={clearLabel} />);
    const clear = screen.queryByRole('button', { name: 'Clear' });
    expect(clear !== null).toBe(shown);
    clear?.click();
    expect(onValueChange.mock.calls).toEqual(shown ? [['']] : []);
  });

  it('is named and hinted by its label, hands on typed text, and passes other input attributes on', () => {
    const onValueChange = vi.fn();
    render(<SearchField type="search" value="" onValueChange={onValueChange} label="Search" data-probe="yes" />);
    const field = screen.getByRole('searchbox', { name: 'Search' });
    expect([field.getAttribute('placeholder'), field.getAttribute('data-probe')]).toEqual(['Search', 'yes']);
    fireEvent.change(field, { target: { value: 'berger' } });
    expect(onValueChange).toHaveBeenCalledWith('berger');
  });
});
