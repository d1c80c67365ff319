import { videoIdentifier } from './video-identifier';

describe('videoIdentifier', () => {
  it.each([
    ['a watch address', 'https://www.youtube.com/watch?v=AbCdEfGhI_-', 'AbCdEfGhI_-'],
    ['a start time after the identifier', 'https://www.youtube.com/watch?v=AbCdEfGhI_-&t=30s', 'AbCdEfGhI_-'],
    ['a playlist address', 'https://www.youtube.com/playlist?list=PLx0y1Z2-_ab', 'PLx0y1Z2-_ab'],
    ['a playlist given second, after "&"', 'https://www.youtube.com/watch?v=AbCdEfGhI_-&list=PLx0y1Z2', 'AbCdEfGhI_-'],
    ['"?list=" before "?v=" in one address', 'https://www.youtube.com/embed?list=PLx0y1Z2&x=1?v=AbCdEfGhI_-', 'PLx0y1Z2'],
    ['"?list=" after "?v=" still wins', 'https://www.youtube.com/watch?v=AbCdEfGhI_-?list=PLx0y1Z2', 'PLx0y1Z2'],
    ['a short address', 'https://youtu.be/AbCdEfGhI_-', null],
    ['neither', 'https://www.youtube.com/', null],
    ['an empty address', '', null],
    ['an empty identifier', 'https://www.youtube.com/watch?v=&t=3', null],
    // What follows would otherwise become part of the player frame's address.
    ['a path where the identifier should be', 'https://www.youtube.com/watch?v=../../redirect', null],
    ['markup where the identifier should be', 'https://www.youtube.com/watch?v="><script>', null],
    ['a fragment after the identifier', 'https://www.youtube.com/watch?v=AbCdEfGhI_-#t=3', null],
  ])('%s', (_, url, identifier) => {
    expect(videoIdentifier(url)).toBe(identifier);
  });
});
