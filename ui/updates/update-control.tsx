import * as Popover from '@radix-ui/react-popover';
import { RefreshCw } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { cn } from '../components/cn';
import { HEADER_ICON_BUTTON, IconButton } from '../components/icon-button';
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
        <Popover.Root open={open} onOpenChange={setOpen}>
          <Popover.Trigger asChild>
            <IconButton
              label={t('home.update_button_message')}
              onClick={() => void check()}
              className={cn(HEADER_ICON_BUTTON, 'relative rounded-full')}
              data-update-button
            >
              <RefreshCw className="size-5" />
              <span
                className="absolute -right-0.5 -top-0.5 flex h-4 min-w-4 items-center justify-center rounded-full bg-red-600 px-1 text-[10px] font-bold leading-none text-white ring-2 ring-indigo"
                data-update-badge
              >
                1
              </span>
            </IconButton>
          </Popover.Trigger>
          <Popover.Portal>
            <Popover.Content
              align="end"
              sideOffset={8}
              collisionPadding={8}
              className="z-40 flex w-[min(22rem,calc(100vw-1rem))] flex-col gap-3 rounded-xl border-2 border-line/70 bg-sidebar p-4 text-foreground shadow-2xl outline-none"
              data-update-panel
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
            </Popover.Content>
          </Popover.Portal>
        </Popover.Root>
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
