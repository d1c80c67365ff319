import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { useLanguage } from '../i18n/language-provider';
import { checkReleases } from '../languages/check-releases';
import { installedLanguages } from '../languages/installed-languages';
import { LANGUAGE_MENU_ROWS } from '../languages/language-menu-rows';
import { fetchNotifications } from '../notifications/fetch-notifications';

/**
 * What the frame checks when it mounts and whenever the content language changes: which
 * languages are installed, then, side by side and not waited for, the notification fetch and the
 * release check (each logs its own failure). The language menu reads the releases it stored once
 * it has ended.
 */
export function useStartupChecks() {
  const { lng } = useLanguage();
  const queryClient = useQueryClient();
  useEffect(() => {
    void installedLanguages().then((codes) => {
      void fetchNotifications(codes);
      void checkReleases(lng, codes).then(() => queryClient.invalidateQueries({ queryKey: [LANGUAGE_MENU_ROWS] }));
    });
  }, [lng, queryClient]);
}
