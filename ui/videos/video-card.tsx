import { useRef } from 'react';
import { SeeMoreButton } from '../gallery/description';
import { videoHasMore, type GalleryItem } from '../gallery/gallery-item';
import { PLAYER_HEIGHT, useYouTubePlayer } from './use-youtube-player';
import { videoIdentifier } from './video-identifier';

/** A video's own YouTube player, its title, and its description when there is more than a few words. */
export function VideoCard({ item }: { item: GalleryItem }) {
  const playerArea = useRef<HTMLDivElement>(null);
  useYouTubePlayer(playerArea, videoIdentifier(item.url));
  return (
    <article className="flex h-full flex-col overflow-hidden rounded-xl bg-surface shadow-md" data-video-card>
      <div ref={playerArea} style={{ height: PLAYER_HEIGHT }} className="w-full bg-black/5 dark:bg-white/5" data-video-player />
      <div className="flex flex-1 flex-col gap-2 p-3">
        <h3 dir="auto" className="break-words text-start text-sm font-semibold">
          {item.title}
        </h3>
        {videoHasMore(item) && <SeeMoreButton description={item.description} />}
      </div>
    </article>
  );
}
