import { useState } from 'react';
import { DescriptionText, SeeMoreButton } from '../gallery/description';
import { photoCaption, photoHasMore, type GalleryItem } from '../gallery/gallery-item';
import { ImageViewer } from './image-viewer';

/** A photo cut to a band of fixed height, which opens it over the whole window; its caption under it. */
export function PhotoCard({ item }: { item: GalleryItem }) {
  const [viewerOpen, setViewerOpen] = useState(false);
  return (
    <article className="flex h-full flex-col overflow-hidden rounded-xl border border-line/30 bg-surface shadow-sm" data-photo-card>
      <button
        type="button"
        aria-haspopup="dialog"
        onClick={() => setViewerOpen(true)}
        className="block h-[15rem] w-full shrink-0 overflow-hidden bg-black/5 outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-ocean dark:bg-white/5"
      >
        {/* Decoded off the main thread, and only once near the screen: a page of large pictures
            would otherwise hold up the page while it decodes. */}
        <img src={item.url || undefined} alt="background" decoding="async" loading="lazy" className="block h-auto w-full" />
      </button>
      <div className="flex flex-1 flex-col gap-2 p-3">
        <DescriptionText text={photoCaption(item)} className="line-clamp-3 break-words text-sm font-medium" data-photo-caption />
        {photoHasMore(item) && <SeeMoreButton description={item.description} />}
      </div>
      <ImageViewer url={item.url} open={viewerOpen} onOpenChange={setViewerOpen} />
    </article>
  );
}
