import { MediaActionButtons } from '../player/media-action-buttons';
import { SermonReader } from '../sermons/reader/sermon-reader';

export default function SermonsPage() {
  return <SermonReader headerActions={(sermon) => sermon.audio && <MediaActionButtons record={sermon} type="Sermons" />} />;
}
