// The page's edges in headless Chromium: every way it can fail ends in a message on the page
// within seconds (never "Loading..." for ever), and the query's numbers and names are checked.
//   node --experimental-websocket edges_test.mjs CASE SITE_DIR
import { readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, sleep } from './browser.mjs';
import { removeSite, servedName, serveSite, siteCopy } from './serve.mjs';

const [testCase, siteDir] = process.argv.slice(2);
const recordingLimit = 64 * 1024 * 1024;

function fail(message) {
  console.error('FAILED: ' + message);
  process.exitCode = 1;
}

// Opens the page and waits for the message it ends in; the seconds it took.
async function messageOf(browser, url, withinMs) {
  const started = Date.now();
  const page = await browser.open(url);
  let text = '';
  try {
    text = await page.waitFor(`(() => { const m = document.getElementById('message');
      return getComputedStyle(m).display !== 'none' && m.innerText; })()`, withinMs, 'a message');
  } catch (e) { /* said below */ }
  const seconds = (Date.now() - started) / 1000;
  const phase = await page.evaluate('window.snoff && snoff.phase').catch(() => null);
  await page.close();
  return { text, seconds, phase };
}

const never = () => true;  // a request left without an answer
const status = (code, why) => (request, response) => {
  response.writeHead(code, why, { 'Content-Type': 'text/plain' });
  response.end(why);
  return true;
};

const cases = {
  // {stalled data file, missing module, damaged module, CSP without wasm} and their kin: a
  // message naming the file and why, within 10 s.
  async failures(browser, dir) {
    const wasm = readFileSync(join(dir, servedName(dir, 'snoff.wasm')));
    let sent = 0;
    const table = [
      ['stalled data file', { hooks: { 'patches.dat': never } }, /patches\.dat: no answer/],
      ['missing module', { hooks: { 'snoff.wasm': status(404, 'Not Found') } },
       /snoff\.wasm: the server answered HTTP error 404/],
      ['damaged module (cut short)', { hooks: { 'snoff.wasm': (q, r) => {
        r.writeHead(200, { 'Content-Type': 'application/wasm' });
        r.end(wasm.subarray(0, wasm.length >> 1));
        return true;
      } } }, /snoff\.wasm: the game's program cannot be used here/],
      ['damaged module (not a module)', { hooks: { 'snoff.wasm': (q, r) => {
        r.writeHead(200, { 'Content-Type': 'application/wasm' });
        r.end(Buffer.from('<html>not found</html>'));
        return true;
      } } }, /snoff\.wasm: the game's program cannot be used here/],
      ['CSP without wasm', { headers: { 'Content-Security-Policy':
        "default-src 'self'; script-src 'self'" } }, /snoff\.wasm: the game's program cannot be used here/],
      ['stalled program script', { hooks: { 'snoff.js': never } }, /snoff\.js: no answer/],
      ['HTTP 500 for the setting', { hooks: { 'snoff.cfg': status(500, 'Internal Server Error') } },
       /snoff\.cfg: the server answered HTTP error 500/],
      ['recording missing', { query: '?playback=gone.rec' }, /gone\.rec: the server answered HTTP error 404/],
      ['recording too large (its length)', { query: '?playback=big.rec', hooks: { 'big.rec': (q, r) => {
        r.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': String(recordingLimit + 1) });
        const chunk = Buffer.alloc(1 << 16, 10);
        const more = () => { if (!r.destroyed && sent < recordingLimit) { sent += chunk.length; r.write(chunk, more); } };
        more();
        return true;
      } } }, /big\.rec:0: cannot read the script: larger than 67108864 bytes/],
      ['recording too large (streamed)', { query: '?playback=stream.rec', hooks: { 'stream.rec': (q, r) => {
        r.writeHead(200, { 'Content-Type': 'text/plain' });
        const chunk = Buffer.alloc(1 << 20, 10);
        const more = () => { if (!r.destroyed && sent < 2 * recordingLimit) { sent += chunk.length; r.write(chunk, more); } };
        more();
        return true;
      } } }, /stream\.rec:0: cannot read the script: larger than 67108864 bytes/],
      ['recording with an unsafe name', { query: '?playback=../etc/passwd' },
       /^snoff: the recording "\.\.\/etc\/passwd" is refused: a recording is named by a plain file name/],
      ['recording that is not a script', { query: '?playback=bad.rec', write: ['bad.rec', '12 keys=NOPE\n'] },
       /bad\.rec:1: /],
    ];
    for (const [name, { hooks = {}, headers = {}, query = "", write }, pattern] of table) {
      if (write) writeFileSync(join(dir, write[0]), write[1]);
      sent = 0;
      const { url, close } = await serveSite(dir, hooks, headers);
      const { text, seconds, phase } = await messageOf(browser, `${url}index.html${query}`, 10000);
      await close();
      console.log(`${name}: after ${seconds.toFixed(1)} s (${phase}, ${(sent / 1048576).toFixed(1)} MiB sent): ${JSON.stringify(text)}`);
      if (!text) fail(`${name}: no message within 10 s`);
      else if (!pattern.test(text)) fail(`${name}: the message does not say ${pattern}`);
      if (name.includes('its length') && sent > 16 << 20)
        fail(`${name}: ${sent} bytes were sent before the size was checked`);
    }
  },

  // passes=: a whole decimal number from 1 to 2147483647, or a message saying so.
  async passes(browser, dir) {
    const { url, close } = await serveSite(dir);
    for (const value of ['4294967297', '2147483648', '1e9', '-5', '0x10', '0', '', '+5', '1.5']) {
      const { text, seconds } = await messageOf(browser, `${url}index.html?passes=${encodeURIComponent(value)}`, 10000);
      console.log(`passes=${value}: after ${seconds.toFixed(1)} s: ${JSON.stringify(text)}`);
      if (!/^snoff: passes=.* is refused: the run ends after a pass given as a whole decimal number from 1 to 2147483647/.test(text))
        fail(`passes=${value} was not refused`);
    }
    // A good number: the run ends after that pass.
    const page = await browser.open(`${url}index.html?passes=300&trace=1`);
    await page.waitFor("window.snoff && snoff.phase === 'ended'", 30000, 'the end after pass 300');
    await sleep(300);
    const last = page.console.filter((l) => l.startsWith('pass=')).pop();
    console.log(`passes=300: the last line: ${last.slice(0, 40)}`);
    if (!/^pass=300 /.test(last)) fail('passes=300 did not end after pass 300');
    await close();
  },
};

if (!cases[testCase]) {
  console.error('usage: edges_test.mjs ' + Object.keys(cases).join('|') + ' SITE');
  process.exit(2);
}
const dir = siteCopy(siteDir);
const browser = await launchBrowser();
try {
  await cases[testCase](browser, dir);
} catch (error) {
  fail(error.message);
} finally {
  await browser.close();
  removeSite(dir);
}
