import { SermonReader } from '../sermons/reader/sermon-reader';

export default function SermonsPage() {
  return <SermonReader />;
}
