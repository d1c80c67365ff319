import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { loaderState } from '../components/lists/loader-state';
import { PageLoader } from '../components/lists/page-loader';
import { sanitizedHtml } from '../components/outside-html';
import { useLanguage } from '../i18n/language-provider';
import { useSermon } from '../sermons/sermon-provider';
import { biographyQueryOptions } from './biography-query';
import { emphasiseHeadings } from './heading-emphasis';

const PORTRAIT = '/images/photo-prophete.jpg';

/** The preacher's biography in the content language, beside his portrait. */
export function BiographyPage() {
  const { t } = useTranslation();
  const { lng } = useLanguage();
  const { fontSize } = useSermon();
  const biography = useQuery(biographyQueryOptions(lng));
  const loader = loaderState(biography);
  const description = biography.data?.description ?? '';
  const html = useMemo(() => sanitizedHtml(description, emphasiseHeadings), [description]);

  return (
    <div className="flex flex-col gap-4" data-biography-page="">
      {loader.loading && (
        <p dir="auto" data-biography-status="">
          {t(loader.messageKey)}
        </p>
      )}
      <PageLoader message={t(loader.messageKey)} loading={loader.loading}>
        <article className="flow-root">
          <img
            src={PORTRAIT}
            alt="background"
            width={200}
            height={200}
            className="float-left mb-2 mr-5 size-[200px] rounded-lg object-cover shadow-md"
          />
          <div
            dir="auto"
            data-biography-text=""
            className="text-justify leading-relaxed [&_h1]:mb-3 [&_h1]:mt-2 [&_h1]:font-semibold [&_h2]:mb-2 [&_h2]:mt-5 [&_h2]:font-semibold [&_p]:mb-3"
            style={{ fontSize }}
            dangerouslySetInnerHTML={{ __html: html }}
          />
        </article>
      </PageLoader>
    </div>
  );
}
