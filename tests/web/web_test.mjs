// The browser build in headless Chromium: one case a run, named on the command line.
//   node --experimental-websocket web_test.mjs CASE SITE_DIR BUILD_DIR REPLAYS_DIR
// SITE_DIR is the folder scripts/web.sh made; BUILD_DIR holds the Linux replay tool.
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync,
         existsSync, readdirSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, sleep } from './browser.mjs';

const [testCase, siteDir, buildDir, replaysDir] = process.argv.slice(2);
const replayTool = join(buildDir, 'snoff-replay');

function fail(message) {
  console.error('FAILED: ' + message);
  process.exitCode = 1;
}

// A copy of the site to serve, with what the case adds or damages.
function servedCopy() {
  if (!existsSync(join(siteDir, 'index.html')))
    throw new Error(`no web build in ${siteDir}: run sh scripts/web.sh --no-serve first`);
  const dir = mkdtempSync(join(tmpdir(), 'snoff-web-site-'));
  cpSync(siteDir, dir, { recursive: true });
  return dir;
}

// python3 -m http.server on a port the system picks; resolves to its address.
function serve(dir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                   '--directory', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /port (\d+)/.exec(text);
      if (found) resolve({ server, url: `http://127.0.0.1:${found[1]}/` });
    });
    server.on('exit', () => reject(new Error('the web server did not start')));
  });
}

// The replay tool's trace of a script, every pass.
function replayTrace(script, passes, extra = []) {
  const out = execFileSync(replayTool, ['--script', script, '--passes', String(passes),
                                        '--trace-every', '1', ...extra],
                           { cwd: buildDir, maxBuffer: 1 << 30 });
  return out.toString().split('\n').filter((l) => l.length > 0);
}

// A script without ticks made a recording: a tick after every 250th pass, as the replay tool's
// emulated machine has them, and a last line at `passes`.
function asRecording(scriptPath, passes) {
  const lines = readFileSync(scriptPath, 'utf8').split('\n')
    .filter((l) => /^\d+ /.test(l) && parseInt(l, 10) <= passes);
  const ticks = [];
  for (let p = 250; p <= passes; p += 250) ticks.push(`${p} ticks=1`);
  if (passes % 250 !== 0) ticks.push(`${passes} ticks=0`);
  const all = lines.concat(ticks).map((l, i) => [parseInt(l, 10), i, l]);
  all.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  return '# made from ' + scriptPath.split('/').pop() + ' for the browser test\n' +
         all.map((x) => x[2]).join('\n') + '\n';
}

// The page starts the game on its title at once; the first click lets the sound start (and, on
// the title, starts a game as Space does).
const pageUp = "window.snoff && !['loading', 'starting'].includes(snoff.phase)";

async function startPage(browser, url) {
  const page = await browser.open(url);
  await page.waitFor(pageUp, 30000, 'the title');
  await page.click(400, 300);
  return page;
}

const traceLine = (l) => l.startsWith('pass=');

async function playbackMatches(browser, url, dir, name, script, passes) {
  writeFileSync(join(dir, name), script);
  const expected = replayTrace(join(dir, name), passes);
  const started = Date.now();
  const page = await startPage(browser, `${url}index.html?playback=${name}&trace=1&fast=1`);
  await page.waitFor("snoff.phase === 'ended'", 600000, 'the end of the playback');
  await sleep(500);
  const got = page.console.filter(traceLine);
  console.log(`${name}: ${got.length} trace lines from the page in ${(Date.now() - started) / 1000} s, ` +
              `${expected.length} from snoff-replay`);
  if (!page.console.includes('snoff: playback done')) fail('no "snoff: playback done" line');
  const n = Math.max(got.length, expected.length);
  for (let i = 0; i < n; i++) {
    if (got[i] !== expected[i]) {
      fail(`trace line ${i + 1} differs:\n  page:        ${got[i]}\n  snoff-replay: ${expected[i]}`);
      break;
    }
  }
  return page;
}

const cases = {
  // The title page on the canvas is the replay tool's page of the same pass, pixel for pixel.
  async title(browser, url, dir) {
    // The same pass on the same clock: the timer's ticks come from a recording, one every 250th
    // pass, as the replay tool has them.
    const passes = 400;
    writeFileSync(join(dir, 'title.rec'), asRecording('/dev/null', passes));
    const frames = mkdtempSync(join(tmpdir(), 'snoff-web-frames-'));
    execFileSync(replayTool, ['--script', join(dir, 'title.rec'), '--passes', String(passes),
                              '--frames', frames], { cwd: buildDir });
    const last = readdirSync(frames).filter((f) => f.endsWith('.png')).sort().pop();
    cpSync(join(frames, last), join(dir, 'linux-page.png'));
    rmSync(frames, { recursive: true, force: true });
    const page = await startPage(browser, `${url}index.html?playback=title.rec`);
    await page.waitFor("snoff.phase === 'ended'", 60000, 'the last pass');
    const result = await page.evaluate(`(async () => {
      const image = new Image();
      image.src = 'linux-page.png';
      await image.decode();
      const other = document.createElement('canvas');
      other.width = 640; other.height = 480;
      const oc = other.getContext('2d');
      oc.drawImage(image, 0, 0);
      const a = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
      const b = oc.getImageData(0, 0, 640, 480).data;
      let differ = 0, lit = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) differ++;
        if (a[i] || a[i + 1] || a[i + 2]) lit++;
      }
      return { differ, lit, w: image.width, h: image.height };
    })()`);
    console.log(`title: against ${last}: ${JSON.stringify(result)}`);
    const shown = await page.evaluate("document.getElementById('screen').toDataURL('image/png')");
    writeFileSync(join(tmpdir(), 'snoff-web-canvas.png'), Buffer.from(shown.split(',')[1], 'base64'));
    cpSync(join(dir, 'linux-page.png'), join(tmpdir(), 'snoff-web-linux-page.png'));
    if (result.w !== 640 || result.h !== 480) fail('the replay tool\'s page is not 640x480');
    if (result.lit < 10000) fail('the page is nearly blank');
    if (result.differ !== 0) fail(`${result.differ} pixels differ from the replay tool's page`);
    writeFileSync(join(tmpdir(), 'snoff-web-title.png'), await page.screenshot());
  },

  // Space starts a game: the trace goes on pass after pass and the wave leaves the title.
  async space(browser, url) {
    const page = await startPage(browser, `${url}index.html?trace=1`);
    await page.waitFor('snoff.pass && snoff.pass() > 300', 30000, '300 passes');
    await page.key('Space', true);
    await sleep(400);
    await page.key('Space', false);
    await page.waitFor('snoff.pass() > 1200', 30000, '1200 passes');
    const lines = page.console.filter(traceLine);
    const passes = lines.map((l) => parseInt(/^pass=(\d+)/.exec(l)[1], 10));
    const waves = lines.map((l) => /wave=(\d+)/.exec(l)[1]);
    console.log(`space: ${lines.length} trace lines, waves ${[...new Set(waves)].join(',')}`);
    passes.forEach((p, i) => { if (p !== i + 1) fail(`trace line ${i + 1} is for pass ${p}`); });
    if (waves[0] !== '999') fail('the run did not begin on the title');
    if (waves[waves.length - 1] !== '0') fail('Space did not start wave 0');
    writeFileSync(join(tmpdir(), 'snoff-web-play.png'), await page.screenshot());
  },

  // F1 in play: the panic picture, and no pass runs until any key is pressed.
  async panic(browser, url) {
    const page = await startPage(browser, `${url}index.html`);
    await page.waitFor('snoff.pass && snoff.pass() > 200', 30000, '200 passes');
    await page.press('Space', 200);
    await page.waitFor('snoff.pass() > 500', 30000, '500 passes');
    await page.press('F1', 100);
    await sleep(300);
    const waiting = await page.evaluate('snoff.pass()');
    await sleep(1000);
    const still = await page.evaluate('snoff.pass()');
    writeFileSync(join(tmpdir(), 'snoff-web-panic.png'), await page.screenshot());
    await page.press('KeyA', 100);
    await sleep(1000);
    const after = await page.evaluate('snoff.pass()');
    console.log(`panic: pass ${waiting}, a second later ${still}, a second after a key ${after}`);
    if (still !== waiting) fail('passes ran during the wait for a key');
    if (!(after > still + 100)) fail('the game did not go on after a key');
  },

  // A hidden tab: no passes and its sound suspended; back in front, the game goes on from where
  // it was at its own pace, without a burst of the passes of the gap.
  async hidden(browser, url) {
    const page = await startPage(browser, `${url}index.html`);
    await page.waitFor('snoff.pass && snoff.pass() > 200', 30000, '200 passes');
    const other = await browser.open('about:blank');
    await browser.send('Target.activateTarget', { targetId: other.targetId });
    await page.waitFor("document.visibilityState === 'hidden'", 10000, 'the tab hidden');
    await sleep(300);
    const hidden = await page.evaluate('snoff.pass()');
    await sleep(2000);
    const later = await page.evaluate('snoff.pass()');
    const sound = await page.evaluate('snoff.audioState()');
    await page.evaluate(`document.addEventListener('visibilitychange', () => {
      if (!document.hidden) window.shownAgain = { at: performance.now(), pass: snoff.pass() };
    })`);
    await page.send('Page.bringToFront');
    await page.waitFor('window.shownAgain', 10000, 'the tab shown');
    await sleep(500);
    const { back, after, seconds } = await page.evaluate(`({ back: shownAgain.pass,
      after: snoff.pass(), seconds: (performance.now() - shownAgain.at) / 1000 })`);
    console.log(`hidden: pass ${hidden}, 2 s later ${later}, sound ${sound}; shown again at ${back}, ` +
                `${after} after ${seconds.toFixed(3)} s`);
    if (later !== hidden) fail('passes ran in the hidden tab');
    if (sound !== 'suspended') fail('the sound went on in the hidden tab');
    if (back !== later) fail('passes ran before the tab was shown again');
    if (after - back > seconds * 260 + 30) fail(`a burst: ${after - back} passes in ${seconds} s`);
    if (!(after > later + 20)) fail('the game did not go on');
  },

  // At scale 2 the page fills a 1280x960 canvas, and the pointer over it is in page pixels.
  async pointer(browser, url) {
    const page = await browser.open(`${url}index.html?trace=1`, { width: 1400, height: 1000 });
    await page.waitFor(pageUp, 30000, 'the title');
    await page.click(700, 500);
    await page.waitFor('snoff.pass && snoff.pass() > 100', 30000, '100 passes');
    const box = await page.evaluate(`(() => { const r = document.getElementById('screen')
      .getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
    console.log(`pointer: the canvas at ${JSON.stringify(box)}`);
    if (box.w !== 1280 || box.h !== 960) fail('the page is not at scale 2');
    await page.press('Space', 200);
    await page.waitFor('snoff.pass() > 400', 30000, '400 passes');
    // Page pixel 123 is CSS pixels 246 and 247 from the canvas's left edge.
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: box.x + 247, y: box.y + 900 });
    await page.waitFor('snoff.pass() > 600', 30000, '600 passes');
    const last = page.console.filter(traceLine).pop();
    console.log(`pointer: ${/player_x=-?\d+/.exec(last)[0]} after the pointer went to CSS x ${247}`);
    if (!/ player_x=123 /.test(last)) fail('the ship is not under page pixel 123');
    writeFileSync(join(tmpdir(), 'snoff-web-scale2.png'), await page.screenshot());
  },

  // A game recorded by the Linux game, played back in the page: the replay tool's trace.
  async recorded(browser, url, dir) {
    const script = join(replaysDir, 'recorded_real_game.script');
    const last = Math.max(...readFileSync(script, 'utf8').split('\n')
      .filter((l) => /^\d+ /.test(l)).map((l) => parseInt(l, 10)));
    await playbackMatches(browser, url, dir, 'recorded_real_game.rec',
                          readFileSync(script, 'utf8'), last);
  },

  // Through the waves over the point clouds (waves 4, 6 and 7): the page's sin and cos give the
  // same points as glibc's.
  async clouds(browser, url, dir) {
    const passes = 60000;
    await playbackMatches(browser, url, dir, 'through_the_clouds.rec',
      asRecording(join(replaysDir, 'long_play_through_every_wave.script'), passes), passes);
  },

  // The page's sound is not silent, and on the title (where no sample plays) it is the tune.
  async audio(browser, url) {
    const page = await startPage(browser, `${url}index.html`);
    await page.waitFor('snoff.pass && snoff.pass() > 500', 30000, '500 passes');
    let loudest = 0;
    for (let i = 0; i < 20; i++) {
      loudest = Math.max(loudest, await page.evaluate('snoff.audioLevel()'));
      await sleep(100);
    }
    const tune = await page.evaluate('snoff.tunePosition()');
    const state = await page.evaluate('({ wave: snoff.pass(), path: snoff.soundPath })');
    console.log(`audio: loudest ${loudest.toFixed(4)} (RMS), the tune at beat ${tune}, pass ${state.wave}, ` +
                `played by the ${state.path}`);
    // Where worklets are (a page from localhost is a secure context), the sound is off the page's
    // thread.
    if (state.path !== 'worklet') fail('the sound is not played by the audio worklet');
    if (!(loudest > 0.005)) fail('the page is silent');
    if (!(tune > 0)) fail('the tune does not advance');
  },

  // A damaged or missing data file, or a setting that names no checksum (in the browser only the
  // file the build checked is loaded): the game's message on the page, no crash, no blank page.
  async damaged(browser, url, dir) {
    // The files under the names the build gave them; each damaged copy reaches the page past the
    // browser's caches and the service worker, which would keep the first one seen under the name.
    const { names } = JSON.parse(readFileSync(join(dir, 'files.json'), 'utf8'));
    const data = join(dir, names['image1.dat']);
    const setting = join(dir, names['snoff.cfg']);
    const good = { data: readFileSync(data), setting: readFileSync(setting, 'utf8') };
    const variants = [
      ['truncated', () => truncateSync(data, Math.floor(good.data.length / 2))],
      ['one byte changed', () => { const d = Buffer.from(good.data); d[40] ^= 0x55; writeFileSync(data, d); }],
      ['missing', () => rmSync(data)],
      ['setting without checksum', () => writeFileSync(setting,
        good.setting.split('\n').filter((l) => !/^\s*sha256/.test(l)).join('\n'))],
    ];
    for (const [name, damage] of variants) {
      writeFileSync(data, good.data);
      writeFileSync(setting, good.setting);
      damage();
      const page = await browser.open('about:blank');
      await page.send('Network.enable');
      await page.send('Network.setCacheDisabled', { cacheDisabled: true });
      await page.send('Network.setBypassServiceWorker', { bypass: true });
      await page.send('Page.navigate', { url: `${url}index.html` });
      await page.waitFor("snoff.phase === 'failed'", 30000, `the refusal (${name})`);
      const text = await page.evaluate("document.getElementById('message').innerText");
      const shown = await page.evaluate("getComputedStyle(document.getElementById('message')).display");
      console.log(`damaged, ${name}: the page says: ${JSON.stringify(text)}`);
      if (!text.includes('Je ne peux pas lire le fichier dat !')) fail(`${name}: the message is not shown`);
      if (shown === 'none') fail(`${name}: the message is hidden`);
      if (name === 'truncated')
        writeFileSync(join(tmpdir(), 'snoff-web-damaged.png'), await page.screenshot());
      await page.close();
    }
  },
};

if (!cases[testCase]) {
  console.error('usage: web_test.mjs ' + Object.keys(cases).join('|') + ' SITE BUILD REPLAYS');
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
