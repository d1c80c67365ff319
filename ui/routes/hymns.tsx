import { useTranslation } from 'react-i18next';
import { PageTitle } from '../components/page-title';

export default function HymnsPage() {
  const { t } = useTranslation();
  return <PageTitle>{t('home.hymns')}</PageTitle>;
}
