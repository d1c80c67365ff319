import { BookAudio } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate } from 'react-router';
import { Tooltip } from '../components/tooltip';
import { useLanguage } from '../i18n/language-provider';
import { BUILT_IN_LANGUAGES, type LanguageRow } from '../i18n/language-table';
import { useSermon } from '../sermons/sermon-provider';
import { openLink } from '../host/link-opener';
import { hostSettings } from '../host/settings';

const DOWNLOAD_PAGE_PATH = '/en-en/download';
const PICTURE = '/images/1080X564.png';

// The first page's pictures, fetched and decoded while the start-up splash shows, so that the
// page is whole in its first frame. The document keeps a loaded picture for later uses of its
// address; holding the elements keeps their decoded images too.
const preloaded: HTMLImageElement[] = [];
export function preloadLandingImages() {
  if (preloaded.length > 0) return;
  for (const address of [...BUILT_IN_LANGUAGES.map((row) => row.icon), PICTURE]) {
    const image = new Image();
    image.src = address;
    image.decode().catch(() => {
      // a picture that cannot load shows as it always would, on the page itself
    });
    preloaded.push(image);
  }
}

function TopBar() {
  const { t } = useTranslation();
  const { version, privacyPolicy } = hostSettings();
  return (
    <header className="flex h-[5vh] shrink-0 items-center justify-between gap-4 bg-indigo px-[2vw] text-white">
      <h1 className="truncate text-[clamp(11px,2vh,19px)] font-bold tracking-wide">
        {t('home.title')} <span className="font-medium text-white/75">v{version}</span>
      </h1>
      <nav className="flex shrink-0 items-center gap-[1.5vw] text-[clamp(10px,1.7vh,15px)]">
        <button type="button" onClick={() => void openLink(privacyPolicy)} className="hover:underline">
          {t('home.confidentiality_clause')}
        </button>
        <Link
          to="/sermons"
          className="flex items-center gap-1.5 rounded-md border border-white/70 px-[0.8em] py-[0.15em] font-semibold transition-colors hover:bg-white/15"
        >
          <BookAudio className="size-[1.2em]" aria-hidden />
          {t('home.sermon')}
        </Link>
      </nav>
    </header>
  );
}

function LanguageChoice() {
  const { t } = useTranslation();
  const { setDefaultLangue } = useLanguage();
  const { startOver } = useSermon();
  const navigate = useNavigate();

  // A new language starts at its first sermon: no verse and no search are carried over.
  const choose = (row: LanguageRow) => {
    setDefaultLangue(row);
    startOver();
    void navigate('/sermons');
  };

  return (
    <section className="flex shrink-0 flex-col items-center gap-[1.2vh] bg-white px-4 py-[1.6vh]">
      <p dir="auto" className="text-center text-[clamp(13px,2.2vh,21px)] font-semibold text-ocean">
        {t('home.choose_langue')}
      </p>
      <div className="flex flex-wrap justify-center gap-[clamp(8px,1.2vw,18px)]">
        {BUILT_IN_LANGUAGES.map((row) => (
          <Tooltip key={row.id} content={row.name} side="bottom">
            {/* Named by the language's own name, in its own language, like its tooltip. */}
            <button
              type="button"
              aria-label={row.name}
              lang={row.translation}
              data-lang={row.lang}
              onClick={() => choose(row)}
              className="flex max-h-[70px] max-w-[100px] items-center justify-center overflow-hidden rounded-md border-2 border-indigo bg-white p-[3px] shadow-md transition duration-200 hover:scale-105 hover:shadow-xl focus-visible:scale-105 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ocean"
            >
              <img
                src={row.icon}
                alt={row.lang}
                elementtiming="landing-flag"
                className="h-[clamp(26px,5.6vh,52px)] max-w-[70px] rounded-sm object-cover"
              />
            </button>
          </Tooltip>
        ))}
      </div>
    </section>
  );
}

function PictureBand() {
  const { t } = useTranslation();
  const { makerWebsite } = hostSettings();
  const shadow = { textShadow: '0 2px 12px rgba(10, 20, 60, 0.65)' };
  return (
    <section
      className="flex min-h-0 flex-1 flex-col items-center justify-between gap-[1.5vh] bg-cover bg-center bg-no-repeat px-6 pb-[2.5vh] pt-[3.5vh] text-center"
      style={{ backgroundImage: `url('${PICTURE}')` }}
    >
      <div className="flex flex-col items-center gap-[0.8vh]" style={shadow}>
        <h2 dir="auto" className="text-[clamp(22px,5.4vh,56px)] font-extrabold leading-tight text-[#fff4b8]">
          {t('home.first_image_title')}
        </h2>
        {/* Spaced letters would tear joined scripts apart. */}
        <p dir="auto" className="text-[clamp(12px,2.4vh,24px)] font-medium uppercase tracking-[0.3em] text-white [&:is(:lang(ar),:lang(fa),:lang(hi),:lang(ta))]:tracking-normal">
          {t('home.second_image_title')}
        </p>
        <p dir="auto" className="text-[clamp(15px,3.1vh,32px)] font-bold text-amber-400">{t('home.third_image_title')}</p>
      </div>

      <div className="flex w-full max-w-4xl flex-col items-center gap-[1.6vh]">
        <figure className="w-full rounded-2xl bg-white/95 px-[clamp(16px,3vw,40px)] py-[clamp(10px,2vh,24px)] shadow-2xl">
          {/* Chinese and Japanese have no italic: the engine would only slant the glyphs. */}
          <blockquote
            dir="auto"
            className="text-[clamp(15px,2.7vh,27px)] italic leading-snug text-indigo [&:is(:lang(zh),:lang(ja))]:not-italic"
          >
            &quot;{t('home.image_message')}&quot;
          </blockquote>
          <figcaption className="mt-[0.8vh] text-right text-[clamp(12px,1.9vh,18px)] font-bold text-[#0b2566]">
            1Cor 2:4, 1Cor 4:20
          </figcaption>
        </figure>
        <div className="flex flex-wrap items-center justify-center gap-3">
          <p dir="auto" className="rounded-lg bg-white px-4 py-[0.7vh] text-[clamp(12px,1.9vh,18px)] font-semibold text-red-600 shadow-lg">
            {t('home.share_message')}
          </p>
          <button
            type="button"
            onClick={() => void openLink(new URL(DOWNLOAD_PAGE_PATH, makerWebsite).href)}
            className="rounded-lg bg-white px-5 py-[0.7vh] text-[clamp(12px,1.9vh,18px)] font-bold text-indigo shadow-lg ring-2 ring-white/60 transition hover:scale-105 hover:bg-sand active:scale-95"
          >
            {t('home.share_button_title')}
          </button>
        </div>
      </div>
    </section>
  );
}

function Footer() {
  const { t } = useTranslation();
  const { makerEmail, privacyPolicy } = hostSettings();
  return (
    <footer className="flex h-[8vh] shrink-0 flex-col items-center justify-center gap-[0.4vh] bg-indigo px-4 text-white">
      <p className="text-[clamp(11px,1.8vh,16px)] tracking-wide text-white/90">{makerEmail}</p>
      <button
        type="button"
        onClick={() => void openLink(privacyPolicy)}
        className="text-[clamp(10px,1.45vh,13px)] text-orange-400 underline underline-offset-2 hover:text-orange-300"
      >
        {t('home.confidentiality_clause')}
      </button>
    </footer>
  );
}

// The first page: presents the application and lets the reader choose the content language.
export default function LandingPage() {
  return (
    <div className="flex h-screen flex-col overflow-hidden bg-white font-sans">
      <TopBar />
      <main className="flex h-[87vh] min-h-0 flex-col">
        <LanguageChoice />
        <PictureBand />
      </main>
      <Footer />
    </div>
  );
}
