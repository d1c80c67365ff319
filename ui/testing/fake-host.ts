import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import type { HostBridge, HostSettings } from '../host/bridge';
import { contentFixture } from './content-fixtures';
import { resolveDbInfo } from './db-info-rule';
import { databaseDownloadCommands } from './fake-database-download';
import { fileCommands, type Args, type BaseFolders, type Handler } from './fake-files';
import { sqlCommands } from './fake-sql';

type ArgType = 'string' | 'boolean' | 'number' | 'array';

// Arguments each command takes; a trailing "?" marks an optional one.
const ARGUMENTS: Record<string, Record<string, ArgType>> = {
  resolve_db_info: { initial: 'string', isCommon: 'boolean', appDbName: 'string', commonDbName: 'string' },
  fetch_blob: { dbPath: 'string', name: 'string' },
  'path|resolve_directory': { directory: 'string', 'path?': 'string' },
  'fs|exists': { path: 'string', 'baseDir?': 'string' },
  'fs|mkdir': { path: 'string', 'baseDir?': 'string', 'recursive?': 'boolean' },
  'fs|read_dir': { path: 'string', 'baseDir?': 'string' },
  'fs|read_file': { path: 'string', 'baseDir?': 'string' },
  'fs|write_file': { path: 'string', 'baseDir?': 'string', data: 'string', 'encoding?': 'string', 'append?': 'boolean' },
  'fs|rename': { from: 'string', to: 'string', 'baseDir?': 'string' },
  'fs|remove': { path: 'string', 'baseDir?': 'string', 'recursive?': 'boolean' },
  'sql|load': { db: 'string' },
  'sql|select': { db: 'string', query: 'string', 'values?': 'array' },
  'sql|stream_open': { db: 'string', query: 'string', 'values?': 'array', stream: 'string' },
  'sql|search_verses_open': { db: 'string', term: 'string', stream: 'string' },
  'sql|stream_next': { stream: 'string', rows: 'number' },
  'sql|stream_close': { stream: 'string' },
  render_pdf: { html: 'string', fileFullPath: 'string' },
  open_file: { path: 'string' },
  download_database: { id: 'string', url: 'string', dbPath: 'string' },
  cancel_download: { id: 'string' },
};

const TYPE_NAMES: Record<ArgType, string> = {
  string: 'a string',
  boolean: 'a boolean',
  number: 'a number',
  array: 'an array',
};

// The bridge's own refusals, word for word, so a misnamed argument fails here as in the program.
function refusal(command: string, args: Args): string | null {
  for (const [key, type] of Object.entries(ARGUMENTS[command] ?? {})) {
    const name = key.replace(/\?$/, '');
    const value = args[name];
    if (value === undefined || value === null) {
      if (!key.endsWith('?')) return `invalid args for command \`${command}\`: missing required argument \`${name}\``;
      continue;
    }
    const fits = type === 'array' ? Array.isArray(value) : typeof value === type;
    if (!fits) return `invalid args for command \`${command}\`: argument \`${name}\` must be ${TYPE_NAMES[type]}`;
  }
  return null;
}

export interface HostCall {
  readonly command: string;
  readonly args: Args;
}

export interface FakeHostOptions {
  readonly settings?: Partial<HostSettings>;
  // More commands, or replacements, for what a test needs beyond the content data.
  readonly commands?: Record<string, Handler>;
}

export interface FakeHost {
  readonly root: string;
  readonly appData: string;
  readonly settings: HostSettings;
  readonly calls: HostCall[];
  // Copies a generated database into the application-data folder; answers its absolute path.
  readonly placeDatabase: (relativePath: string, fixture?: string) => string;
  // Writes a file into the Downloads folder (a path relative to it), as a finished download would.
  readonly placeDownload: (relativePath: string, data?: string) => void;
  // The statements run through sql|select or opened as streams, in order.
  readonly statements: () => { query: string; values: unknown[] }[];
  readonly emit: (event: string, payload: unknown) => void;
  readonly dispose: () => void;
}

export const TEST_SETTINGS: HostSettings = {
  version: '0.0.0-test',
  contentApiBase: 'https://content.test/api',
  mediaBase: 'tobrenn-test-media://files/',
  makerWebsite: 'https://maker.test',
  makerEmail: 'maker@maker.test',
  privacyPolicy: 'https://maker.test/privacy',
  supportEmail: 'support@maker.test',
  supportTelegram: 'https://t.me/maker_test',
  supportWhatsApp: 'https://wa.me/000',
};

/**
 * Holds the page's host calls that `held` picks until the returned function is called: before they
 * reach the host (`'call'`), or with the host taking them at once and only their answers held back
 * (`'answer'`). Wraps whatever host is installed.
 */
export function holdHostCalls(held: (command: string, args: Args) => boolean, what: 'call' | 'answer' = 'call'): () => void {
  const bridge = window.__HOST__!;
  let release = () => {};
  const gate = new Promise<void>((resolve) => (release = resolve));
  window.__HOST__ = {
    ...bridge,
    invoke: async (command, args) => {
      const answer = what === 'answer' ? bridge.invoke(command, args) : undefined;
      if (held(command, args ?? {})) await gate;
      return answer ?? bridge.invoke(command, args);
    },
  };
  return release;
}

// Installs window.__HOST__ over a fresh temporary folder; dispose() removes both.
export function installFakeHost(options: FakeHostOptions = {}): FakeHost {
  const root = mkdtempSync(join(tmpdir(), 'tobrenn-host-'));
  const folders: BaseFolders = {
    AppData: join(root, 'appdata'),
    Download: join(root, 'downloads'),
    Audio: join(root, 'audio'),
    Home: join(root, 'home'),
    Resource: join(root, 'resources'),
  };
  Object.values(folders).forEach((folder) => mkdirSync(folder));

  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const emit = (event: string, payload: unknown) => listeners.get(event)?.forEach((handler) => handler(payload));
  const sql = sqlCommands();
  const commands: Record<string, Handler> = {
    resolve_db_info: (args) =>
      resolveDbInfo(String(args.initial), Boolean(args.isCommon), String(args.appDbName), String(args.commonDbName)),
    ...fileCommands(root, folders),
    ...sql.commands,
    ...databaseDownloadCommands(folders.AppData, emit),
    ...options.commands,
  };
  const calls: HostCall[] = [];
  const settings = { ...TEST_SETTINGS, ...options.settings };

  const bridge: HostBridge = {
    settings,
    // Arguments and answers cross as JSON text, as over the web channel; rejections are text.
    async invoke(command, rawArgs) {
      const args = JSON.parse(JSON.stringify(rawArgs ?? {})) as Args;
      calls.push({ command, args });
      const handler = commands[command];
      if (!handler) throw `command ${command} not found`;
      const refused = refusal(command, args);
      if (refused) throw refused;
      try {
        return JSON.parse(JSON.stringify((await handler(args)) ?? null)) as unknown;
      } catch (error) {
        throw error instanceof Error ? error.message : String(error);
      }
    },
    async listen(event, handler) {
      const handlers = listeners.get(event) ?? new Set();
      handlers.add(handler);
      listeners.set(event, handlers);
      return () => handlers.delete(handler);
    },
  };
  const previous = window.__HOST__;
  window.__HOST__ = bridge;

  return {
    root,
    appData: folders.AppData,
    settings,
    calls,
    placeDatabase(relativePath, fixture = relativePath) {
      const target = join(folders.AppData, relativePath);
      mkdirSync(dirname(target), { recursive: true });
      copyFileSync(contentFixture(fixture), target);
      return target;
    },
    placeDownload(relativePath, data = 'ID3') {
      const target = join(folders.Download, relativePath);
      mkdirSync(dirname(target), { recursive: true });
      writeFileSync(target, data);
    },
    statements: () =>
      calls
        .filter((call) => call.command === 'sql|select' || call.command === 'sql|stream_open')
        .map((call) => ({ query: String(call.args.query), values: (call.args.values ?? []) as unknown[] })),
    emit,
    dispose() {
      sql.closeAll();
      window.__HOST__ = previous;
      rmSync(root, { recursive: true, force: true });
    },
  };
}
