import { RefreshCw } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { HeaderPopover } from '../components/header-popover';
import { ProgressBar } from '../components/progress-bar';
import { invoke } from '../host/bridge';
import { ConfirmDialog } from '../shell/confirm-dialog';
import { progressBarValue, useUpdateState } from './update-state';

const PRODUCT_NAME = 'Prophet Tobrenn';

// The name the host gives the program, once it has answered.
function useProductName(): string {
  const [name, setName] = useState(PRODUCT_NAME);
  useEffect(() => {
    let current = true;
    invoke<unknown>('app|name')
      .then((answer) => current && typeof answer === 'string' && answer !== '' && setName(answer))
      .catch(() => {});
    return () => {
      current = false;
    };
  }, []);
  return name;
}

/** The header's offer of a newer release: shown only while the last check found one. */
export function UpdateControl() {
  const { t } = useTranslation();
  const { update, progress, updateStatus, error, check, install } = useUpdateState();
  const productName = useProductName();
  const [open, setOpen] = useState(false);
  const [confirming, setConfirming] = useState(false);

  const askToInstall = () => {
    setConfirming(true);
    void check();
    setOpen(false);
  };

  return (
    <>
      {update?.version && (
        <HeaderPopover
          label={t('home.update_button_message')}
          icon={<RefreshCw className="size-5" />}
          badge="1"
          open={open}
          onOpenChange={setOpen}
          onPress={() => void check()}
          buttonData={{ 'data-update-button': true }}
          badgeData={{ 'data-update-badge': true }}
          panelData={{ 'data-update-panel': true }}
          panelClassName="w-[min(22rem,calc(100vw-1rem))] gap-3 p-4"
        >
          <p className="text-xl font-semibold text-indigo dark:text-white" data-update-version>
            {productName} v{update.version}
          </p>
          {updateStatus === 'downloading' && (
            <ProgressBar value={progressBarValue(progress)} label={t('update.downloading')} className="h-3 flex-none" />
          )}
          {updateStatus === 'idle' && (
            <button
              type="button"
              onClick={askToInstall}
              className="inline-flex h-9 items-center justify-center gap-2 self-start rounded-md bg-red-600 px-4 text-sm font-medium text-white outline-none transition hover:bg-red-700 focus-visible:ring-2 focus-visible:ring-red-600 focus-visible:ring-offset-2 focus-visible:ring-offset-sidebar active:scale-95"
              data-update-install
            >
              <RefreshCw aria-hidden className="size-4" />
              {t('update.install')}
            </button>
          )}
          {error !== null && (
            <p className="whitespace-pre-wrap break-words text-sm text-red-600 dark:text-red-400" data-update-error>
              ⚠️ {error}
            </p>
          )}
        </HeaderPopover>
      )}
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        message={t('button.confirm_action')}
        closeOnly={false}
        onConfirm={() => void install()}
      />
    </>
  );
}
