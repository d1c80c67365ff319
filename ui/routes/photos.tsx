import { GridPage } from '../gallery/grid-page';
import { PhotoCard } from '../photos/photo-card';

const PHOTO_SEARCH_QUIET_MS = 300;

export default function PhotosPage() {
  return <GridPage name="photos" quietMs={PHOTO_SEARCH_QUIET_MS} Card={PhotoCard} />;
}
