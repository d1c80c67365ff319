import { GridPage } from '../gallery/grid-page';
import { VideoCard } from '../videos/video-card';

const VIDEO_SEARCH_QUIET_MS = 1000;

export default function VideosPage() {
  return <GridPage name="videos" quietMs={VIDEO_SEARCH_QUIET_MS} Card={VideoCard} />;
}
