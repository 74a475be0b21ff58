// The browser build in headless Chromium (a benchmark, not a test):
//  - what a first and a second visit fetch over the wire, from a server of ours that serves the
//    compressed copies beside the files (brotli, else gzip; compressed here when there is none)
//    and lets browsers keep the files named by their checksums;
//  - navigation to the first drawn frame (the key's own delay left out), median of VISITS;
//  - the CPU of every process of the browser and of the page's renderer alone, in play (Space
//    held, Left and Right in turn, F4 after the last life) and on the animation floor (a canvas
//    of the same size changing one pixel a frame), taken in turns, ROUNDS times CPU_SECONDS
//    each, and their ratio;
//  - under phone emulation (390x844, scale 3) with the CPU slowed 4 and 10 times, PHONE_SECONDS
//    of play: passes a second, passes lost, frames a second and the main thread's busy share.
//   node --experimental-websocket bench/web_bench.mjs [SITE_DIR [OTHER_SITE_DIR]]
// SITE_DIR defaults to build-web/site; OTHER_SITE_DIR (an older build) takes turns with it in the
// CPU and phone parts (the visits are of SITE_DIR only).
// VISITS, ROUNDS, CPU_SECONDS, PHONE_SECONDS, VIEWPORT and PARTS (say PARTS=cpu,phone) change
// the run.
// Sites of older builds (plain file names, no files.json) are measured the same way.
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, existsSync, statSync } from 'node:fs';
import { join, extname } from 'node:path';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';
import { launchBrowser, sleep } from '../tests/web/browser.mjs';

// A second site (an older build, say) is measured in the same run, taking turns with the first.
const sites = [process.argv[2] || 'build-web/site', ...process.argv.slice(3, 4)];
const site = sites[0];
const env = (name, value) => Number(process.env[name] || value);
const visits = env('VISITS', 5);
const rounds = env('ROUNDS', 3);
const cpuSeconds = env('CPU_SECONDS', 15);
const phoneSeconds = env('PHONE_SECONDS', 60);
// The CPU part's viewport: 1400x1000 shows the page at scale 2 (VIEWPORT=1366x657, say, at a
// scale that is not whole).
const viewport = (process.env.VIEWPORT || '1400x1000').split('x').map(Number);
// PARTS=cpu (say) runs only those parts: visits, cpu, phone.
const parts = (process.env.PARTS || 'visits,cpu,phone').split(',');
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());

// ---- The server: every body byte sent is counted, by path.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/json', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png', '.ico': 'image/x-icon', '.css': 'text/css' };
const floorPage = `<!DOCTYPE html><html><body style="margin:0;background:#000;display:flex;
align-items:center;justify-content:center;height:100vh"><canvas id="c" width="640" height="480"
style="width:1280px;height:960px;image-rendering:pixelated"></canvas><script>
const c = document.getElementById('c').getContext('2d');
const dot = c.createImageData(1, 1);
window.frames_ = 0;
function frame() { window.frames_++; dot.data[0] = frames_ & 255; dot.data[3] = 255;
  c.putImageData(dot, frames_ % 640, 240); requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script></body></html>`;
const squeezed = new Map();
let sent = new Map();
const server = createServer((request, response) => {
  let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  // /other/... is the second site.
  let site = sites[0];
  if (path.startsWith('/other/') && sites[1]) {
    site = sites[1];
    path = path.slice('/other'.length);
  }
  const name = path === '/' ? 'index.html' : path.slice(1);
  let body;
  if (name === 'floor.html') body = Buffer.from(floorPage);
  else if (!name.includes('..') && existsSync(join(site, name)) && statSync(join(site, name)).isFile())
    body = readFileSync(join(site, name));
  if (!body) {
    response.writeHead(404);
    response.end();
    return;
  }
  const headers = { 'Content-Type': types[extname(name)] || 'application/octet-stream' };
  headers['Cache-Control'] = /\.[0-9a-f]{12}\.[a-z]+$/.test(name) ? 'max-age=31536000, immutable'
                                                                    : 'no-cache';
  const modified = statSync(join(site, name === 'floor.html' ? '.' : name)).mtime;
  headers['Last-Modified'] = modified.toUTCString();
  if (request.headers['if-modified-since'] &&
      Math.floor(modified.getTime() / 1000) <= Date.parse(request.headers['if-modified-since']) / 1000) {
    response.writeHead(304, headers);
    response.end();
    return;
  }
  const accepts = request.headers['accept-encoding'] || '';
  if (!/\.(png|ico)$/.test(name)) {
    for (const [encoding, suffix, squeeze] of [
      ['br', '.br', (b) => brotliCompressSync(b, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } })],
      ['gzip', '.gz', (b) => gzipSync(b, { level: 9 })]]) {
      if (!accepts.includes(encoding)) continue;
      const beside = join(site, name + suffix);
      if (existsSync(beside)) body = readFileSync(beside);
      else {
        const key = join(site, name + suffix);
        if (!squeezed.has(key)) squeezed.set(key, squeeze(body));
        body = squeezed.get(key);
      }
      headers['Content-Encoding'] = encoding;
      break;
    }
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(body);
  sent.set(name, (sent.get(name) || 0) + body.length);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}/`;

// ---- Helpers
function processTree(root) {
  const all = readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map((pid) => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return { pid: Number(pid), parent: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]),
               cmd: readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ') };
    } catch (e) { return null; }
  }).filter(Boolean);
  const tree = all.filter((p) => p.pid === root);
  const add = (pid) => { for (const p of all) if (p.parent === pid) { tree.push(p); add(p.pid); } };
  add(root);
  return tree;
}
function cpuBetween(before, after, seconds, filter = () => true) {
  let ticks = 0;
  for (const p of after.filter(filter)) {
    const was = before.find((q) => q.pid === p.pid);
    ticks += p.cpu - (was ? was.cpu : 0);
  }
  return 100 * ticks / hz / seconds;
}
const isRenderer = (p) => p.cmd.includes('--type=renderer');
// The browser's processes by kind: where a page's cost lands (drawing in the renderer,
// compositing in the GPU process, sound in the audio service).
function processKind(p) {
  const type = (/--type=(\S+)/.exec(p.cmd) || [])[1];
  if (!type) return 'browser';
  if (type === 'utility') return (/--utility-sub-type=(\S+)/.exec(p.cmd) || [])[1] || 'utility';
  return type;
}
function cpuByKind(before, after, seconds) {
  const kinds = {};
  for (const p of after) kinds[processKind(p)] = true;
  const out = {};
  for (const kind of Object.keys(kinds)) {
    const cpu = cpuBetween(before, after, seconds, (p) => processKind(p) === kind);
    if (cpu >= 0.05) out[kind] = cpu;
  }
  return out;
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const range = (xs, digits = 1) => xs.length === 1 ? xs[0].toFixed(digits)
  : `${Math.min(...xs).toFixed(digits)}-${Math.max(...xs).toFixed(digits)}`;
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
// Frames a second, counted by a loop of the bench's own in every page alike.
const countFrames = `(() => { window.benchFrames = 0;
  const tick = () => { window.benchFrames++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick); })()`;
// The page draws its title by itself (an older build waits at a prompt for a click): resolves with
// the moment of the first frame on the page's clock (from navigation).
const whenUp = `new Promise((resolve) => { const look = () =>
  !window.snoff ? setTimeout(look, 1)
    : snoff.phase === 'ready' ? resolve({ readyMs: performance.now() })
    : snoff.phase === 'running' ? resolve({ drawnMs: snoff.startedAt + snoff.firstFrameMs })
    : setTimeout(look, 1);
  look(); })`;

async function startGame(page) {
  const up = await page.evaluate(whenUp);
  if (up.drawnMs !== undefined) return up.drawnMs;
  await page.click(400, 300);
  await page.waitFor("snoff.phase === 'running'", 30000, 'the first frame');
  return up.readyMs + (await page.evaluate('snoff.firstFrameMs'));
}

function playing(page) {
  let on = true;
  const done = (async () => {
    await page.key('Space', true);
    let side = 'ArrowLeft';
    while (on) {
      await page.key(side, true);
      await sleep(1000);
      await page.key(side, false);
      side = side === 'ArrowLeft' ? 'ArrowRight' : 'ArrowLeft';
      await page.press('F4', 50);
    }
  })();
  return async () => { on = false; await done; };
}

const report = { date: new Date().toISOString(), loadAtStart: load(), site };
const log = (what) => console.error(`[${new Date().toISOString().slice(11, 19)} load ${load()}] ${what}`);

// ---- Visits: bytes and the time to the first frame.
if (parts.includes('visits')) {
  const browser = await launchBrowser();
  sent = new Map();
  const page = await browser.open(origin + 'index.html');
  const first = await startGame(page);
  // The service worker keeps the build after the first visit (where the build has one).
  await sleep(3000);
  const firstBytes = [...sent.values()].reduce((a, b) => a + b, 0);
  const firstFiles = Object.fromEntries([...sent].map(([k, v]) => [k, v]));
  const times = [first];
  let secondBytes = 0;
  let gameBytes = 0;
  for (let i = 0; i < visits; i++) {
    sent = new Map();
    await page.send('Page.reload');
    times.push(await startGame(page));
    if (i === 0) {
      secondBytes = [...sent.values()].reduce((a, b) => a + b, 0);
      gameBytes = [...sent].filter(([k]) => /\.(js|wasm|dat|cfg)$/.test(k) &&
        !/^(front|sound_worklet|sw)\.js$/.test(k)).reduce((a, [, v]) => a + v, 0);
    }
  }
  await browser.close();
  // Fresh browsers: first visits only.
  const fresh = [first];
  for (let i = 1; i < visits; i++) {
    const b = await launchBrowser();
    const p = await b.open(origin + 'index.html');
    fresh.push(await startGame(p));
    await b.close();
  }
  report.firstVisitBytes = firstBytes;
  report.firstVisitFiles = firstFiles;
  report.secondVisitBytes = secondBytes;
  report.secondVisitGameFileBytes = gameBytes;
  report.firstFrameMsFirstVisits = fresh.map(Math.round);
  report.firstFrameMsLaterVisits = times.slice(1).map(Math.round);
  report.firstFrameMsMedianFirst = Math.round(median(fresh));
  report.firstFrameMsMedianLater = Math.round(median(times.slice(1)));
  log(`visits: ${JSON.stringify(report.firstFrameMsFirstVisits)} ${JSON.stringify(report.firstFrameMsLaterVisits)}`);
}

// ---- CPU: the game in play (of each site) and the animation floor, in turns.
const pages = { game: origin + 'index.html', floor: origin + 'floor.html' };
if (sites[1]) pages.other = origin + 'other/index.html';
if (parts.includes('cpu')) {
  const browser = await launchBrowser();
  const got = {};
  for (const which of Object.keys(pages))
    got[which] = { browser: [], renderer: [], fps: [], busy: [], kinds: [] };
  const loads = [];
  for (let r = 0; r < rounds; r++) {
    for (const which of Object.keys(pages)) {
      // The window's own viewport is 87 pixels short of its height, too small for scale 2.
      const page = await browser.open(pages[which], { width: viewport[0], height: viewport[1] });
      await page.send('Performance.enable');
      let stopPlaying = async () => {};
      if (which !== 'floor') {
        await startGame(page);
        stopPlaying = playing(page);
      }
      await page.evaluate(countFrames);
      await sleep(3000);
      const sample = async () => ({ tree: processTree(browser.pid), at: Date.now(),
        frames: await page.evaluate('benchFrames'),
        busy: (await page.send('Performance.getMetrics')).metrics
          .find((m) => m.name === 'TaskDuration').value });
      const before = await sample();
      await sleep(cpuSeconds * 1000);
      const after = await sample();
      await stopPlaying();
      const seconds = (after.at - before.at) / 1000;
      got[which].browser.push(cpuBetween(before.tree, after.tree, seconds));
      got[which].renderer.push(cpuBetween(before.tree, after.tree, seconds, isRenderer));
      got[which].kinds.push(cpuByKind(before.tree, after.tree, seconds));
      got[which].fps.push((after.frames - before.frames) / seconds);
      got[which].busy.push(100 * (after.busy - before.busy) / seconds);
      loads.push(load().split(' ')[0]);
      await page.close();
      await sleep(1000);
    }
    log(`round ${r + 1}: ` + Object.keys(pages)
      .map((w) => `${w} ${got[w].browser[r].toFixed(1)}% (` + Object.entries(got[w].kinds[r])
        .map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ') + ')').join('; '));
  }
  await browser.close();
  report.cpu = { viewport: viewport.join('x'), loads: loads.join(' ') };
  for (const which of Object.keys(pages)) {
    const g = got[which];
    const byKind = {};
    for (const kinds of g.kinds)
      for (const [k, v] of Object.entries(kinds)) (byKind[k] = byKind[k] || []).push(v);
    report.cpu[which] = { browserPercent: range(g.browser), rendererPercent: range(g.renderer),
                          byProcessPercent: Object.fromEntries(Object.entries(byKind)
                            .map(([k, v]) => [k, range(v)])),
                          fps: range(g.fps), mainThreadBusyPercent: range(g.busy) };
    if (which !== 'floor')
      report.cpu[which].ratioToFloor = range(g.browser.map((c, i) => c / got.floor.browser[i]), 2);
  }
}

// ---- A slow phone.
if (parts.includes('phone')) {
  report.phone = {};
  for (const rate of [4, 10]) {
    for (const which of Object.keys(pages).filter((w) => w !== 'floor')) {
      const browser = await launchBrowser();
      const page = await browser.open('about:blank');
      await page.send('Emulation.setDeviceMetricsOverride',
                      { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await page.send('Emulation.setCPUThrottlingRate', { rate });
      await page.send('Performance.enable');
      await page.send('Page.navigate', { url: pages[which] });
      await startGame(page);
      const stopPlaying = playing(page);
      await page.evaluate(countFrames);
      await sleep(5000);
      const busy = async () => (await page.send('Performance.getMetrics')).metrics
        .find((m) => m.name === 'TaskDuration').value;
      const sample = async () => ({ at: Date.now(), pass: await page.evaluate('snoff.pass()'),
        lost: await page.evaluate('snoff.passesLost()'), frames: await page.evaluate('benchFrames'),
        busy: await busy() });
      const before = await sample();
      await sleep(phoneSeconds * 1000);
      const after = await sample();
      await stopPlaying();
      const seconds = (after.at - before.at) / 1000;
      const key = `${which}Throttle${rate}`;
      report.phone[key] = {
        seconds: seconds.toFixed(1),
        passesPerSecond: ((after.pass - before.pass) / seconds).toFixed(1),
        passesLost: after.lost - before.lost,
        fps: ((after.frames - before.frames) / seconds).toFixed(1),
        mainThreadBusyPercent: (100 * (after.busy - before.busy) / seconds).toFixed(0),
        load: load(),
      };
      log(`${key}: ${JSON.stringify(report.phone[key])}`);
      await browser.close();
    }
  }
}

report.loadAtEnd = load();
console.log(JSON.stringify(report, null, 1));
server.close();
process.exit(0);
