import { useCallback, useDeferredValue, useEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { PageLoader } from '../../components/lists/page-loader';
import { useLanguage } from '../../i18n/language-provider';
import { failureReason } from '../../data/network-failure';
import { isDamagedDatabase } from '../../media/download-failure';
import { DownloadProgressDialog } from '../../media/download-progress-dialog';
import { MessageDialog } from '../../shell/message-dialog';
import { useSermon } from '../sermon-provider';
import type { Citation } from './citations';
import { useLanguageDownload } from './use-language-download';
import { SermonBody, scrollToVerse } from './sermon-body';
import { useSermonByNumber } from './sermon-by-number';
import { SermonHeading } from './sermon-heading';
import { useSermonImage, type SermonPicture } from './sermon-image';
import type { Sermon } from './sermon-record';
import { firstVerseContaining, highlightedVerse, verseTarget } from './verse-target';

const SEARCH_SCROLL_DELAY_MS = 100;

// Whenever the chosen verse or the sermon change: scroll to that verse, or say the sermon has none.
// A missing verse is cleared once told, so that it does not follow the reader to the next sermon.
function useGoToVerse(
  root: RefObject<HTMLElement>,
  sermon: Sermon | undefined,
  verseNumber: string,
  setVerseNumber: (verseNumber: string) => void,
) {
  const [missing, setMissing] = useState<{ chapter: string; verseNumber: string } | null>(null);
  useEffect(() => {
    if (!sermon) return;
    const target = verseTarget(sermon.verses, verseNumber);
    if (target?.found) scrollToVerse(root.current, target.number);
    else if (target) {
      // eslint-disable-next-line react-hooks/set-state-in-effect -- the message outlives the verse number cleared in the same step
      setMissing({ chapter: sermon.chapter, verseNumber });
      setVerseNumber('');
    }
  }, [root, sermon, verseNumber, setVerseNumber]);
  return { missing, dismiss: useCallback(() => setMissing(null), []) };
}

// Another content language starts over at sermon 1. The first showing keeps the reading state:
// a sermon chosen elsewhere is the one to display.
function useStartOverOnLanguageChange(lng: string, startOver: () => void) {
  const shownLanguage = useRef(lng);
  useEffect(() => {
    if (shownLanguage.current === lng) return;
    shownLanguage.current = lng;
    startOver();
  }, [lng, startOver]);
}

export interface SermonReaderProps {
  /** The heading's media buttons (recording, PDF) for the shown sermon and its decoded image. */
  readonly headerActions?: (sermon: Sermon, picture: SermonPicture | null) => ReactNode;
}

/** The page of "/sermons": the sermon of the reading state, in the current content language. */
export function SermonReader({ headerActions }: SermonReaderProps) {
  const { t } = useTranslation();
  const { lng, langName } = useLanguage();
  const { number, verseNumber, search, fontSize, setNumber, setVerseNumber, setSearch, startOver } = useSermon();
  const root = useRef<HTMLDivElement>(null);

  const download = useLanguageDownload();
  const query = useSermonByNumber(lng, number, download.onProgress);
  const image = useSermonImage(lng, query.data?.cover);
  // Shown together with its decoded image, so that nothing moves once the reader has scrolled to a verse.
  const sermon = image.settled ? query.data : undefined;

  const goTo = useGoToVerse(root, sermon, verseNumber, setVerseNumber);

  useStartOverOnLanguageChange(
    lng,
    useCallback(() => {
      root.current?.scrollIntoView({ block: 'start' });
      startOver();
    }, [startOver]),
  );

  const searchScroll = useRef<number>();
  useEffect(() => () => window.clearTimeout(searchScroll.current), []);
  const onSearch = (text: string) => {
    setSearch(text);
    window.clearTimeout(searchScroll.current);
    const match = sermon && text.trim().length > 2 ? firstVerseContaining(sermon.verses, text) : undefined;
    setVerseNumber(match ? String(match.number) : '');
    if (match) searchScroll.current = window.setTimeout(() => scrollToVerse(root.current, match.number), SEARCH_SCROLL_DELAY_MS);
  };

  const onCitation = useCallback(
    (citation: Citation) => {
      if (citation.sermon_number !== 0) setNumber(String(citation.sermon_number));
      if (citation.verse_number !== 0) setVerseNumber(String(citation.verse_number));
    },
    [setNumber, setVerseNumber],
  );

  // Marking every verse may take a moment on a long sermon: typing stays ahead of it.
  const markedSearch = useDeferredValue(search);
  let message = t('home.waiting');
  if (query.isError) {
    // A database broken on disk gives the same answer however often it is asked: say what mends it.
    message = isDamagedDatabase(failureReason(query.error)) ? t('download.database_damaged') : `${t('home.sermon_unvailable')} ${langName}`;
  }
  // The database is not here and the download waits for the network.
  else if (query.fetchStatus === 'paused') message = t('alert.cannot_download');

  return (
    <div ref={root} data-sermon-reader className="mx-auto w-full max-w-4xl scroll-mt-20">
      <PageLoader loading={!sermon} message={message}>
        {sermon && (
          <>
            <SermonHeading sermon={sermon} search={search} onSearch={onSearch} actions={headerActions?.(sermon, image.picture)} />
            <SermonBody
              // A sermon of its own lays out its verses afresh.
              key={sermon.id}
              sermon={sermon}
              picture={image.picture}
              fontSize={fontSize}
              highlighted={highlightedVerse(verseNumber)}
              search={markedSearch}
              onCitation={onCitation}
            />
          </>
        )}
      </PageLoader>
      <DownloadProgressDialog
        type="appLoad"
        cancel
        open={download.open}
        onOpenChange={(open) => !open && download.close()}
        title={t('download.waiting_for_downloaded_langue')}
        progress={download.progress}
        // Every try failed: the reader may close the dialog, and the page says what is missing.
        failure={query.isError && query.fetchStatus === 'idle' ? failureReason(query.error) : undefined}
        onRetry={() => void query.refetch()}
        data-language-download
      />
      <MessageDialog
        open={goTo.missing !== null}
        onOpenChange={(open) => !open && goTo.dismiss()}
        title={t('home.search_not_found_title')}
        message={goTo.missing ? `${goTo.missing.chapter} ${t('home.search_not_found_vers_message')} ${goTo.missing.verseNumber}` : ''}
        cancel
      />
    </div>
  );
}
