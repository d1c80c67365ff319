// What a card gives YouTube's player to play, taken from the video's address.

// A playlist's identifier wins over the video's: an address naming both came from a playlist.
const MARKERS = ['?list=', '?v='] as const;

// Identifiers of videos and playlists are made of these; anything else in the address's place
// would end up in the player's frame address.
const IDENTIFIER = /^[A-Za-z0-9_-]+$/;

/**
 * The text after "?list=", else after "?v=", up to the first "&" (`watch?v=ID&t=30s` gives `ID`);
 * null when the address holds neither, or what follows is no identifier.
 */
export function videoIdentifier(url: string): string | null {
  for (const marker of MARKERS) {
    const at = url.indexOf(marker);
    if (at < 0) continue;
    const identifier = url.slice(at + marker.length).split('&', 1)[0]!;
    return IDENTIFIER.test(identifier) ? identifier : null;
  }
  return null;
}
