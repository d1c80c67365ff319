import {
  appendFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  renameSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { isAbsolute, join, relative, resolve } from 'node:path';

export type Args = Record<string, unknown>;
export type Handler = (args: Args) => unknown;

// Base folders of a fake host, all inside one temporary root.
export type BaseFolders = Readonly<Record<'AppData' | 'Download' | 'Audio' | 'Home' | 'Resource', string>>;

function decodeBase64(data: string): Buffer {
  const bytes = Buffer.from(data, 'base64');
  // Buffer skips characters it does not know; the host refuses them.
  if (bytes.toString('base64').replace(/=+$/, '') !== data.replace(/=+$/, ''))
    throw '`data` is not valid base64';
  return bytes;
}

function failure(action: string, path: string, error: unknown): string {
  return `failed to ${action} ${path}: ${error instanceof Error ? error.message : String(error)}`;
}

// The path and fs commands the interface uses, on real files, kept inside `root` like the
// host's scope keeps them inside its folders.
export function fileCommands(root: string, folders: BaseFolders): Record<string, Handler> {
  const baseFolder = (name: string) => {
    const folder = folders[name as keyof BaseFolders];
    if (!folder) throw `unknown base directory: ${name}`;
    return folder;
  };

  const scoped = (args: Args, key = 'path') => {
    const value = args[key];
    const path = typeof value === 'string' ? value : '';
    if (path === '') throw `\`${key}\` must not be empty`;
    const base = typeof args.baseDir === 'string' ? baseFolder(args.baseDir) : undefined;
    if (!isAbsolute(path) && base === undefined)
      throw `path must be absolute or have a baseDir: ${path}`;
    const target = base === undefined ? resolve(path) : resolve(base, path);
    const inside = relative(root, target);
    if (inside.startsWith('..') || isAbsolute(inside)) throw `forbidden path: ${path}`;
    return target;
  };

  const attempt = (action: string, path: string, work: () => void) => {
    try {
      work();
    } catch (error) {
      throw failure(action, path, error);
    }
    return null;
  };

  return {
    'path|resolve_directory': (args) => {
      const folder = baseFolder(String(args.directory));
      return typeof args.path === 'string' && args.path !== '' ? join(folder, args.path) : folder;
    },
    'fs|exists': (args) => existsSync(scoped(args)),
    'fs|mkdir': (args) => {
      const target = scoped(args);
      return attempt('create folder', target, () => {
        if (args.recursive === true) mkdirSync(target, { recursive: true });
        else if (!existsSync(target) || !statSync(target).isDirectory()) mkdirSync(target);
      });
    },
    'fs|read_dir': (args) => {
      const target = scoped(args);
      try {
        return readdirSync(target, { withFileTypes: true }).map((entry) => ({
          name: entry.name,
          isFile: entry.isFile(),
          isDirectory: entry.isDirectory(),
          isSymlink: entry.isSymbolicLink(),
        }));
      } catch (error) {
        throw failure('read folder', target, error);
      }
    },
    'fs|read_file': (args) => {
      const target = scoped(args);
      try {
        return readFileSync(target).toString('base64');
      } catch (error) {
        throw failure('read', target, error);
      }
    },
    'fs|write_file': (args) => {
      const target = scoped(args);
      const data = String(args.data);
      const encoding = args.encoding ?? 'utf8';
      if (encoding !== 'utf8' && encoding !== 'base64') throw `unknown encoding ${JSON.stringify(encoding)}`;
      const bytes = encoding === 'base64' ? decodeBase64(data) : Buffer.from(data, 'utf8');
      return attempt('write', target, () =>
        args.append === true ? appendFileSync(target, bytes) : writeFileSync(target, bytes),
      );
    },
    'fs|rename': (args) => {
      const from = scoped(args, 'from');
      const to = scoped(args, 'to');
      return attempt('rename', from, () => renameSync(from, to));
    },
    'fs|remove': (args) => {
      const target = scoped(args);
      return attempt('remove', target, () =>
        rmSync(target, args.recursive === true ? { recursive: true, force: true } : {}),
      );
    },
  };
}
