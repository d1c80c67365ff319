// Whole multiples of 3 bytes encode without padding, so the pieces join into one valid text.
const PIECE = 3 * 8192;

export function bytesToBase64(bytes: Uint8Array): string {
  const pieces: string[] = [];
  for (let start = 0; start < bytes.length; start += PIECE) {
    const piece = bytes.subarray(start, start + PIECE);
    pieces.push(btoa(String.fromCharCode(...piece)));
  }
  return pieces.join('');
}
