// The browser page's drawing and its life beyond one visit, in headless Chromium: one case a run.
//   node --experimental-websocket light_test.mjs CASE SITE_DIR REPLAYS_DIR
// drawn: the canvas, drawn by changed rectangles, equals the page converted whole after every
// frame of a recorded game, across a palette change; so does the view it is smoothed from.
// offline: the service worker keeps the build: a second visit fetches no program or data file,
// the page starts and plays with the server gone, and a rebuilt folder served again replaces the
// kept files.
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, sleep } from './browser.mjs';

const [testCase, siteDir, replaysDir] = process.argv.slice(2);

function fail(message) {
  console.error('FAILED: ' + message);
  process.exitCode = 1;
}

function servedCopy() {
  if (!existsSync(join(siteDir, 'files.json')))
    throw new Error(`no web build in ${siteDir}: run sh scripts/web.sh --no-serve first`);
  const dir = mkdtempSync(join(tmpdir(), 'snoff-web-site-'));
  cpSync(siteDir, dir, { recursive: true });
  return dir;
}

// python3 -m http.server on `port` (0: one the system picks); the paths asked for gather in
// server.asked.
function serve(dir, port = 0) {
  const server = spawn('python3', ['-u', '-m', 'http.server', String(port), '--bind', '127.0.0.1',
                                   '--directory', dir], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.asked = [];
  server.stderr.on('data', (chunk) => {
    for (const found of chunk.toString().matchAll(/"GET (\S+) HTTP/g)) server.asked.push(found[1]);
  });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /port (\d+)/.exec(text);
      if (found) resolve({ server, port: Number(found[1]), url: `http://127.0.0.1:${found[1]}/` });
    });
    server.on('exit', () => reject(new Error('the web server did not start')));
  });
}

async function stop(server) {
  server.kill();
  await new Promise((r) => { server.once('exit', r); setTimeout(r, 3000); });
}

// Lit pixels of the canvas: the title is on it.
const litPixels = `(() => {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
  let lit = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) lit++;
  return lit;
})()`;

// The page reaches the title by itself and Space starts wave 0 (the trace says so).
async function titleAndGame(page, what) {
  await page.waitFor("window.snoff && snoff.phase === 'running'", 30000, `the title (${what})`);
  await page.waitFor('snoff.pass && snoff.pass() > 300', 30000, `300 passes (${what})`);
  const lit = await page.evaluate(litPixels);
  await page.key('Space', true);
  await sleep(400);
  await page.key('Space', false);
  await page.waitFor('snoff.pass() > 900', 30000, `900 passes (${what})`);
  const last = page.console.filter((l) => l.startsWith('pass=')).pop() || '';
  const wave = (/wave=(\d+)/.exec(last) || [])[1];
  console.log(`${what}: the title with ${lit} lit pixels, then wave ${wave}`);
  if (lit < 10000) fail(`${what}: the title is not on the canvas`);
  if (wave !== '0') fail(`${what}: Space did not start a game`);
  // The page's look for a new build ends before the next visit: a look cut short by a reload
  // can hold the browser's next ones back for a minute.
  await page.waitFor('snoff.buildLooked', 60000, `the look for a new build (${what})`);
}

// The build the service worker keeps, once it keeps every file of the folder's files.json and
// no other build. Asked of the caches alone: a poll that fetched through the worker would keep the
// old worker busy, and a busy worker is not replaced.
function keptBuild(dir) {
  const list = JSON.parse(readFileSync(join(dir, 'files.json'), 'utf8'));
  return `(async () => {
    const keys = await caches.keys();
    if (keys.length !== 1 || keys[0] !== 'snoff-${list.build}') return '';
    const kept = await (await caches.open(keys[0])).keys();
    return kept.length === ${list.files.length} ? '${list.build}' : '';
  })()`;
}

// What the worker and the caches hold, for a failure's message.
const workerState = `(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  const w = (x) => (x ? x.state : '-');
  const keys = [];
  for (const k of await caches.keys()) keys.push(k + ': ' + (await (await caches.open(k)).keys()).length);
  return JSON.stringify({ active: w(r && r.active), waiting: w(r && r.waiting),
                          installing: w(r && r.installing), caches: keys });
})()`;

const cases = {
  async drawn(browser, url, dir) {
    writeFileSync(join(dir, 'game.rec'), readFileSync(join(replaysDir, 'recorded_real_game.script')));
    // A window where the page is smoothed to a scale that is not whole: it is drawn at scale 2
    // into a second canvas, a frame's changed rectangles at a time.
    const page = await browser.open(`${url}index.html?playback=game.rec`,
                                    { width: 1366, height: 657 });
    await page.waitFor("window.snoff && snoff.phase !== 'loading'", 30000, 'the game loaded');
    // After every frame: the canvas against the page converted whole, and every fourth frame the
    // second canvas against the first, each pixel a 2x2 block. Past pass 2000 four colours of the
    // palette change (the most used of the title's and the game's among them).
    await page.evaluate(`(() => {
      const canvas = document.getElementById('screen').getContext('2d');
      const seen = window.seen = { frames: 0, differing: 0, firstDiffering: null, partial: 0,
                                   afterColours: 0, coloursAt: 0, putBefore: 0, viewed: 0,
                                   viewDiffering: 0, firstViewDiffering: null };
      const viewDiffers = (shown) => {
        const view = document.getElementById('view');
        if (!view || view.width !== 1280) return -1;
        const big = view.getContext('2d').getImageData(0, 0, 1280, 960).data;
        let differ = 0;
        for (let y = 0; y < 960; y++)
          for (let x = 0; x < 1280; x++) {
            const b = 4 * (y * 1280 + x);
            const s = 4 * ((y >> 1) * 640 + (x >> 1));
            if (big[b] !== shown[s] || big[b + 1] !== shown[s + 1] || big[b + 2] !== shown[s + 2])
              differ++;
          }
        return differ;
      };
      snoff.afterFrame = () => {
        const pass = snoff.pass();
        const put = snoff.pixelsPut - seen.putBefore;
        seen.putBefore = snoff.pixelsPut;
        if (put > 0 && put < 640 * 480) seen.partial++;
        const at = Module._snoff_screen_whole();
        const whole = Module.HEAPU8.subarray(at, at + 640 * 480 * 4);
        const shown = canvas.getImageData(0, 0, 640, 480).data;
        let differ = 0;
        for (let i = 0; i < shown.length; i++) if (shown[i] !== whole[i]) differ++;
        seen.frames++;
        if (seen.coloursAt && seen.coloursAt !== pass) seen.afterColours++;
        if (differ) {
          seen.differing++;
          if (!seen.firstDiffering) seen.firstDiffering = { pass, differ };
        }
        if (seen.frames % 4 === 0) {
          const viewDiffer = viewDiffers(shown);
          if (viewDiffer >= 0) seen.viewed++;
          if (viewDiffer > 0) {
            seen.viewDiffering++;
            if (!seen.firstViewDiffering) seen.firstViewDiffering = { pass, viewDiffer };
          }
        }
        // The next frame shows the page in the changed colours.
        if (!seen.coloursAt && pass > 2000) {
          for (const [i, r, g, b] of [[0, 10, 0, 20], [15, 63, 0, 0], [255, 0, 63, 0], [1, 5, 5, 5]])
            Module._snoff_set_colour(i, r, g, b);
          seen.coloursAt = pass;
        }
      };
    })()`);
    await page.waitFor("snoff.phase === 'ended'", 120000, 'the end of the recording');
    const seen = await page.evaluate('window.seen');
    console.log(`drawn: ${JSON.stringify(seen)}`);
    const shown = await page.evaluate("document.getElementById('screen').toDataURL('image/png')");
    writeFileSync(join(tmpdir(), 'snoff-web-drawn.png'), Buffer.from(shown.split(',')[1], 'base64'));
    if (seen.frames < 200) fail(`only ${seen.frames} frames compared`);
    if (seen.partial < seen.frames / 2) fail(`only ${seen.partial} frames put in part`);
    if (seen.afterColours < 50) fail(`only ${seen.afterColours} frames after the palette change`);
    if (seen.differing)
      fail(`${seen.differing} frames differ from the whole page, the first ${JSON.stringify(seen.firstDiffering)}`);
    if (seen.viewed < 50) fail(`only ${seen.viewed} frames of the smoothed view compared`);
    if (seen.viewDiffering)
      fail(`${seen.viewDiffering} frames of the view differ from the page, the first ${JSON.stringify(seen.firstViewDiffering)}`);
  },

  async offline(browser, firstUrl, dir) {
    // The server must come back on the same address: the worker belongs to it.
    const { server: first, port, url } = await serve(dir);
    const page = await browser.open(`${url}index.html?trace=1`);
    await titleAndGame(page, 'first visit');
    const build = await page.waitFor(keptBuild(dir), 60000, 'the build kept');
    const list = JSON.parse(readFileSync(join(dir, 'files.json'), 'utf8'));
    const gameFiles = Object.values(list.names).map((n) => '/' + n);

    // A second visit: no program or data file from the server.
    first.asked.length = 0;
    page.console.length = 0;
    await page.send('Page.reload');
    await titleAndGame(page, 'second visit');
    const fromServer = first.asked.filter((p) => gameFiles.includes(p));
    console.log(`second visit asked the server for ${JSON.stringify(first.asked)}`);
    if (fromServer.length) fail(`the second visit fetched ${fromServer.join(', ')}`);

    // The server gone.
    await stop(first);
    page.console.length = 0;
    await page.send('Page.reload');
    await titleAndGame(page, 'no server');
    writeFileSync(join(tmpdir(), 'snoff-web-offline.png'), await page.screenshot());

    // A rebuilt folder: a changed page script, under a new build key.
    const rebuilt = mkdtempSync(join(tmpdir(), 'snoff-web-rebuilt-'));
    cpSync(dir, rebuilt, { recursive: true });
    const key = 'feedfacefeedface';
    writeFileSync(join(rebuilt, 'front.js'),
                  readFileSync(join(dir, 'front.js'), 'utf8') + '\nwindow.snoffRebuilt = true;\n');
    for (const name of ['sw.js', 'files.json'])
      writeFileSync(join(rebuilt, name), readFileSync(join(dir, name), 'utf8').replaceAll(build, key));
    const { server: second } = await serve(rebuilt, port);
    try {
      page.console.length = 0;
      await page.send('Page.reload');
      await titleAndGame(page, 'rebuilt, served');
      if (!(await page.evaluate('window.snoffRebuilt === true'))) fail('the rebuilt page script is not used');
      const now = await page.waitFor(keptBuild(rebuilt), 60000, 'the rebuilt build kept')
        .catch(async (e) => {
          console.log('the worker: ' + (await page.evaluate(workerState).catch(String)));
          throw e;
        });
      console.log(`kept: build ${build}, then ${now}`);
      if (now !== key) fail('the rebuilt files are not kept');
    } finally {
      await stop(second);
    }
    page.console.length = 0;
    await page.send('Page.reload');
    await titleAndGame(page, 'rebuilt, no server');
    if (!(await page.evaluate('window.snoffRebuilt === true'))) fail('the kept page script is the old one');
    rmSync(rebuilt, { recursive: true, force: true });
  },
};

if (!cases[testCase]) {
  console.error('usage: light_test.mjs ' + Object.keys(cases).join('|') + ' SITE REPLAYS');
  process.exit(2);
}
const dir = servedCopy();
const { server, url } = await serve(dir);
const browser = await launchBrowser();
try {
  await cases[testCase](browser, url, dir);
} catch (error) {
  fail(error.message);
} finally {
  await browser.close();
  server.kill();
  rmSync(dir, { recursive: true, force: true });
}
