import { invoke } from './bridge';

// Opens an outside address (web page, mail, phone) with the system's handler; when the system
// refuses, a new browser window, which the host also hands to the system.
export async function openLink(address: string): Promise<void> {
  try {
    await invoke('shell|open', { path: address });
  } catch (error) {
    console.error("Erreur lors de l'ouverture du lien:", error);
    window.open(address, '_blank');
  }
}
