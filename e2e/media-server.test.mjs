// @ts-check
// The sample media that the end-to-end tests play and download: served at the address the shipped
// databases name, paced on demand, and gone (its port free again) once the server is stopped.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { appBinary, serveContent } from './harness.mjs';

/** @param {string} database @param {string} sql */
async function query(database, sql) {
  const { stdout } = await promisify(execFile)('sqlite3', [path.join(path.dirname(appBinary), 'resources', database), sql]);
  return stdout.trim().split('\n');
}

/** @param {string} address */
async function download(address) {
  const answer = await fetch(address);
  return { status: answer.status, type: answer.headers.get('content-type'), body: Buffer.from(await answer.arrayBuffer()) };
}

describe('the sample media', () => {
  /** @type {import('./harness.mjs').ContentServer | undefined} */
  let server;
  after(() => server?.stop());

  test('every kind of address in the shipped databases is served by serveContent([])', async () => {
    server = await serveContent([]);
    const addresses = [
      ...(await query('fr/zefira_fr.db', 'SELECT audio FROM sermons WHERE audio IS NOT NULL LIMIT 1')),
      ...(await query('en/zefira_en.db', 'SELECT pdf FROM sermons WHERE pdf IS NOT NULL LIMIT 1')),
      ...(await query('common/common.db', 'SELECT audio FROM sings WHERE audio IS NOT NULL LIMIT 1')),
      ...(await query('pt/zefira_pt.db', 'SELECT url FROM photos LIMIT 1')),
      ...(await query(
        'es/zefira_es.db',
        "SELECT DISTINCT json_extract(link.value, '$.url') FROM verses, json_each(verses.verse_links) AS link" +
          " WHERE json_valid(verse_links) AND json_type(verse_links) = 'array'" +
          " GROUP BY json_extract(link.value, '$.type')",
      )),
    ];
    const signatures = { 'audio/mpeg': 'ID3', 'application/pdf': '%PDF-', 'video/mp4': '', 'image/jpeg': '\xFF\xD8\xFF' };
    const types = new Set();
    for (const address of addresses) {
      assert.ok(address.startsWith(`${server.media}/`), address);
      const { status, type, body } = await download(address);
      assert.equal(status, 200, address);
      assert.ok(type && type in signatures, `${address}: ${type}`);
      assert.ok(body.subarray(0, 5).toString('latin1').startsWith(signatures[/** @type {keyof typeof signatures} */ (type)]), address);
      types.add(type);
    }
    assert.deepEqual([...types].sort(), ['application/pdf', 'audio/mpeg', 'image/jpeg', 'video/mp4']);
  });

  test('a paced file arrives whole, a long recording has its length, a second server cannot take the port', async () => {
    assert.ok(server);
    const whole = await download(`${server.media}/audio/pt/3.mp3`);
    await server.paceMedia('audio/pt/3.mp3', { chunk: 4096, delayMs: 1 });
    assert.deepEqual((await download(`${server.media}/audio/pt/3.mp3`)).body, whole.body);
    await assert.rejects(server.paceMedia('audio/pt/03.mp3', { delayMs: 1 }), /no fault for audio\/pt\/03.mp3: 404/);

    const long = await fetch(server.longRecording(100), { method: 'HEAD' });
    assert.ok(Number(long.headers.get('content-length')) >= 100 * 2 ** 20);

    await assert.rejects(serveContent([]), /cannot listen for the sample media on 127\.0\.0\.1:\d+: is the port in use\?/);
  });

  test('once stopped the media are gone, and the next server binds the same port at once', async () => {
    assert.ok(server);
    const address = `${server.media}/hymns/1/1.mp3`;
    assert.equal((await download(address)).status, 200);
    await server.stop();
    await assert.rejects(fetch(address));

    server = await serveContent([]);
    assert.equal((await download(address)).status, 200);
  });
});
