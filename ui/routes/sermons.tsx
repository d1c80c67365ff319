import { SermonPdfButton } from '../pdf/sermon-pdf-button';
import { MediaActionButtons } from '../player/media-action-buttons';
import { SermonReader } from '../sermons/reader/sermon-reader';

export default function SermonsPage() {
  return (
    <SermonReader
      headerActions={(sermon, picture) => (
        <>
          {sermon.audio && <MediaActionButtons record={sermon} type="Sermons" />}
          <SermonPdfButton sermon={sermon} picture={picture} />
        </>
      )}
    />
  );
}
