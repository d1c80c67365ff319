import { useTranslation } from 'react-i18next';
import { PageTitle } from '../components/page-title';

export default function PhotosPage() {
  const { t } = useTranslation();
  return <PageTitle>{t('home.photos')}</PageTitle>;
}
