// @ts-check
// YouTube's player hosts, played by us: an HTTPS server on the loopback with a certificate of its
// own, which the program reaches for https://www.youtube.com when started with playerHost.args.
// It records every request as it arrived on the wire (the headers the host's interceptor set
// included) and answers the player's script with a stand-in that records the players made, and
// the embed frames that stand-in opens.
import { execFile } from 'node:child_process';
import { createHash, createPublicKey } from 'node:crypto';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

/** @typedef {{ url: string, headers: import('node:http').IncomingHttpHeaders }} SeenRequest */

// Defines the one thing of YouTube's API the page uses, YT.Player: each player made is recorded
// with its identifier and the pauses it was asked for, puts the embed frame of its identifier in
// place of its element, as YouTube's does, and is ready at once.
export const PLAYER_SCRIPT_STAND_IN = `
window.standInPlayers = [];
window.YT = {
  Player: function (element, options) {
    var record = { videoId: options.videoId, paused: 0, cued: [], destroyed: false };
    window.standInPlayers.push(record);
    var frame = document.createElement('iframe');
    frame.setAttribute('data-stand-in-player', options.videoId);
    frame.width = options.width;
    frame.height = options.height;
    frame.style.border = '0';
    frame.src = 'https://www.youtube.com/embed/' + encodeURIComponent(options.videoId) + '?enablejsapi=1';
    element.replaceWith(frame);
    this.pauseVideo = function () { record.paused += 1; };
    this.cueVideoById = function (id) { record.cued.push(id); };
    this.destroy = function () { record.destroyed = true; frame.remove(); };
    var player = this;
    setTimeout(function () { options.events.onReady({ target: player }); }, 0);
  },
};
if (window.onYouTubeIframeAPIReady) window.onYouTubeIframeAPIReady();
`;

/** The embed frame's page: the identifier on the player's dark ground. @param {string} identifier */
const embedPage = (identifier) =>
  `<!doctype html><body style="margin:0;height:100vh;display:flex;align-items:center;justify-content:center;background:#202020;color:#fff;font:16px monospace">&#9654; ${identifier.replace(/[^A-Za-z0-9_-]/g, '')}</body>`;

/**
 * Starts the stand-in of the player hosts. `args` are the program's options that reach it: the web
 * engine resolves www.youtube.com to it and trusts its certificate by the hash of its key (and
 * nothing else). After `--webEngineArgs` the engine takes the program's own options as its
 * switches, one argument each; QTWEBENGINE_CHROMIUM_FLAGS was cut at the rule's spaces. Until
 * `serve(true)`, every request is refused with 503.
 * @returns {Promise<{
 *   args: string[],
 *   requests: SeenRequest[],
 *   serve: (on: boolean) => void,
 *   stop: () => Promise<void>,
 * }>}
 */
export async function startPlayerHost() {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'tobrenn-player-host-'));
  try {
    const key = path.join(folder, 'key.pem');
    const certificate = path.join(folder, 'certificate.pem');
    await promisify(execFile)('openssl', [
      'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
      '-subj', '/CN=www.youtube.com', '-addext', 'subjectAltName=DNS:www.youtube.com,DNS:www.youtube-nocookie.com',
      '-keyout', key, '-out', certificate,
    ]);
    const [keyPem, certificatePem] = await Promise.all([readFile(key, 'utf8'), readFile(certificate, 'utf8')]);
    const spki = createPublicKey(keyPem).export({ type: 'spki', format: 'der' });
    const pin = createHash('sha256').update(spki).digest('base64');

    /** @type {SeenRequest[]} */
    const requests = [];
    let serving = false;
    const server = createServer({ key: keyPem, cert: certificatePem }, (request, response) => {
      requests.push({ url: `https://${request.headers.host}${request.url}`, headers: request.headers });
      const embedded = /^\/embed\/([^?]*)/.exec(request.url ?? '')?.[1];
      if (serving && request.url === '/iframe_api') {
        response.writeHead(200, { 'Content-Type': 'text/javascript; charset=utf-8', 'Cache-Control': 'no-store' });
        response.end(PLAYER_SCRIPT_STAND_IN);
      } else if (serving && embedded !== undefined) {
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
        response.end(embedPage(decodeURIComponent(embedded)));
      } else {
        response.writeHead(503, { 'Cache-Control': 'no-store' });
        response.end();
      }
    });
    await new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(0, '127.0.0.1', () => resolve(undefined));
    });
    const address = server.address();
    const port = typeof address === 'object' && address ? address.port : 0;
    const rules = ['www.youtube.com', 'www.youtube-nocookie.com'].map((host) => `MAP ${host}:443 127.0.0.1:${port}`).join(',');
    return {
      args: ['--webEngineArgs', `--host-resolver-rules=${rules}`, `--ignore-certificate-errors-spki-list=${pin}`],
      requests,
      serve: (on) => {
        serving = on;
      },
      stop: async () => {
        server.closeAllConnections();
        await new Promise((resolve) => server.close(() => resolve(undefined)));
        await rm(folder, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await rm(folder, { recursive: true, force: true });
    throw error;
  }
}
