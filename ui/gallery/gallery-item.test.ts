import { galleryItem, photoCaption, photoHasMore, videoHasMore } from './gallery-item';

const item = (title: string, description: string) => galleryItem({ id: 1, title, description, url: 'u' }, 0);

describe('the cards of the galleries', () => {
  it.each([
    ['a title', item('Baptême', 'Au bord du fleuve'), 'Baptême', true],
    ['no title: the description is the caption, and it is still offered', item('', 'Au bord du fleuve'), 'Au bord du fleuve', true],
    ['a title without description', item('Baptême', ''), 'Baptême', false],
    ['neither', item('', ''), '', false],
  ])('a photo with %s', (_, photo, caption, more) => {
    expect([photoCaption(photo), photoHasMore(photo)]).toEqual([caption, more]);
  });

  it.each([
    ['empty', '', false],
    ['10 characters', '0123456789', false],
    ['11 characters', '0123456789a', true],
    ['10 characters, one outside the basic plane', '012345678😀', false],
    ['10 Chinese characters', '一二三四五六七八九十', false],
    ['a long one', 'Un culte du dimanche matin, enregistré en entier.', true],
  ])('a video description %s has "See more": %s', (_, description, more) => {
    expect(videoHasMore(item('Titre', description))).toBe(more);
  });

  it('reads a field that is not text as empty and keys a row without an id by its place', () => {
    expect(galleryItem({ id: null, title: 42, description: null, url: { href: 'x' } }, 3)).toEqual({
      id: 'row-3',
      title: '',
      description: '',
      url: '',
    });
  });
});
