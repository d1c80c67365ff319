// One YouTube player in a container, for as long as the component that holds it: created for the
// first identifier, given each later one without starting it, destroyed with the component.
import { useEffect, useRef, type RefObject } from 'react';
import createPlayer from 'youtube-player';

type Player = ReturnType<typeof createPlayer>;

// The player's errors (YouTube out of reach, an unknown video) are not the reader's business: the
// area stays empty and the card still shows its title.
const ignore = () => {};

export const PLAYER_HEIGHT = '400px';

export function useYouTubePlayer(container: RefObject<HTMLElement>, videoId: string | null) {
  const player = useRef<{ instance: Player; videoId: string } | null>(null);

  useEffect(() => {
    const host = container.current;
    if (!host || videoId === null) return;
    if (player.current) {
      if (player.current.videoId !== videoId) void player.current.instance.cueVideoById(videoId).catch(ignore);
      player.current.videoId = videoId;
      return;
    }
    // The API replaces the element it is given by its frame: an element of its own, not React's.
    const target = host.ownerDocument.createElement('div');
    host.replaceChildren(target);
    const instance = createPlayer(target, { height: PLAYER_HEIGHT, width: '100%', videoId, playerVars: { autoplay: 0 } });
    instance.on('error', ignore);
    // Nothing plays until the reader presses play in the player.
    instance.on('ready', () => void instance.pauseVideo().catch(ignore));
    player.current = { instance, videoId };
  }, [container, videoId]);

  useEffect(() => {
    const host = container.current;
    return () => {
      void player.current?.instance.destroy().catch(ignore);
      player.current = null;
      host?.replaceChildren();
    };
  }, [container]);
}
