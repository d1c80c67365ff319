import { Search } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { HEADER_ICON_BUTTON, IconButton } from '../../components/icon-button';
import { VerseSearchDialog } from './verse-search-dialog';

/** The header's search button and the verse search dialog it opens. */
export function VerseSearchButton() {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <>
      <IconButton
        label={t('button.search')}
        onClick={() => setOpen(true)}
        aria-haspopup="dialog"
        className={HEADER_ICON_BUTTON}
        data-verse-search-button
      >
        <Search className="size-5" />
      </IconButton>
      <VerseSearchDialog open={open} onOpenChange={setOpen} />
    </>
  );
}
