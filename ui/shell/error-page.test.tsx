import { UNSAFE_ErrorResponseImpl as ErrorResponseImpl } from 'react-router';
import { errorHeading, errorMessageOf } from './error-page';

const SYSTEM = 'A system error has occurred.';
const APPLICATION = 'An error occurred in the application.';

describe('error page', () => {
  it.each([
    ['QtWebEngine renderer process crashed', SYSTEM],
    ['Electron is not there', SYSTEM],
    ['Unsupported platform: win32', SYSTEM],
    ['Failed to load the page /hymns: Failed to fetch', SYSTEM],
    ['WEBGL context lost', SYSTEM],
    ['Permission Denied', SYSTEM],
    ['PERMISSION DENIED while reading', SYSTEM],
    ['[vite] hot update failed', SYSTEM],
    ['Module build failed: SyntaxError', SYSTEM],
    ['Cannot read properties of undefined (reading "title")', APPLICATION],
    ['404 Not Found: Error: No route matches URL "/nope"', APPLICATION],
    ['', APPLICATION],
  ])('heads %j with %j', (message, heading) => {
    expect(errorHeading(message)).toBe(heading);
  });

  it.each([
    [new Error('boom'), 'boom'],
    ['plain text', 'plain text'],
    [new ErrorResponseImpl(404, 'Not Found', 'Error: No route matches URL "/nope"'), '404 Not Found: Error: No route matches URL "/nope"'],
    [{ code: 7 }, '{"code":7}'],
  ])('tells the message of %j', (error, message) => {
    expect(errorMessageOf(error)).toBe(message);
  });
});
