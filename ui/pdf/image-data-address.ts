import type { SermonPicture } from '../sermons/reader/sermon-image';

// About 300 dots an inch across the printed width of an A4 page: more only makes the file bigger.
const LONGEST_SIDE = 2400;
const JPEG_QUALITY = 0.92;

/**
 * The picture as a `data:` address, the only kind the host's printer loads. Its in-memory address
 * cannot be read back with fetch under the page's policy, so the decoded image is drawn and
 * encoded again: as JPEG, on the page's white, which is what a transparent part shows in print.
 */
export async function imageDataAddress(picture: SermonPicture): Promise<string> {
  const image = new Image();
  image.src = picture.url;
  await image.decode();
  const scale = Math.min(1, LONGEST_SIDE / Math.max(picture.width, picture.height));
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(picture.width * scale));
  canvas.height = Math.max(1, Math.round(picture.height * scale));
  const context = canvas.getContext('2d');
  if (!context) throw new Error('No 2D canvas to encode the image with');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  return canvas.toDataURL('image/jpeg', JPEG_QUALITY);
}
