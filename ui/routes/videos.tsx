import { useTranslation } from 'react-i18next';
import { PageTitle } from '../components/page-title';

export default function VideosPage() {
  const { t } = useTranslation();
  return <PageTitle>{t('home.videos')}</PageTitle>;
}
