import { useQuery } from '@tanstack/react-query';
import { CirclePlus } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DialogBox, DialogCloseButton, DialogTitle } from '../components/dialog-box';
import { IconButton, ROUND_ICON_BUTTON } from '../components/icon-button';
import { useLanguage } from '../i18n/language-provider';
import { leaderQueryOptions, type Brother } from './leader-query';

// This label is the same in every language.
const DETAIL_LABEL = 'Detail';

/** The actions cell of an assembly: its leader is looked up while the row is shown, and the
 * button opens the leader's card only once there is a leader to show. */
export function LeaderButton({ assemblyId }: { assemblyId: number }) {
  const { lng } = useLanguage();
  const { data: leader, isPending } = useQuery(leaderQueryOptions(lng, assemblyId));
  const [open, setOpen] = useState(false);
  return (
    <>
      <IconButton
        label={DETAIL_LABEL}
        tooltipSide="left"
        data-leader-button={assemblyId}
        data-leader={leader ? 'found' : isPending ? 'looking' : 'none'}
        onClick={() => setOpen(Boolean(leader))}
        className={`${ROUND_ICON_BUTTON} text-accent`}
      >
        <CirclePlus aria-hidden className="size-5" />
      </IconButton>
      {leader && <LeaderDialog leader={leader} open={open} onOpenChange={setOpen} />}
    </>
  );
}

function LeaderDialog({ leader, open, onOpenChange }: { leader: Brother; open: boolean; onOpenChange: (open: boolean) => void }) {
  const { t } = useTranslation();
  return (
    <DialogBox open={open} onOpenChange={onOpenChange} data-leader-dialog="">
      <DialogTitle className="text-lg font-semibold">{t('table.username_info')}</DialogTitle>
      <div className="flex flex-col gap-1">
        <p dir="auto" data-leader-name="">
          {t('table.name')}: {leader.full_name}
        </p>
        <p dir="auto" data-leader-phone="">
          {t('table.phone')}: {leader.phone}
        </p>
      </div>
      <div className="flex justify-end">
        <DialogCloseButton />
      </div>
    </DialogBox>
  );
}
