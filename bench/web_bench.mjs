// The browser build in play in headless Chromium: passes per second held and passes lost over
// PLAY_SECONDS of play, CPU of the page's (renderer) process and of the whole browser per second,
// time to the start prompt and from the first key to the first frame, and the files' sizes.
// Space is held (fire) while Left and Right take turns and F4 starts a new game after the last
// life, after WARMUP_SECONDS, as bench/display_cpu.sh plays the Linux game.
//   node --experimental-websocket bench/web_bench.mjs [SITE_DIR]   (default build-web/site)
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, sleep } from '../tests/web/browser.mjs';

const site = process.argv[2] || 'build-web/site';
const play = Number(process.env.PLAY_SECONDS || 60);
const warmup = Number(process.env.WARMUP_SECONDS || 30);
const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString());

const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                 '--directory', site], { stdio: ['ignore', 'pipe', 'ignore'] });
const url = await new Promise((resolve) => {
  let text = '';
  server.stdout.on('data', (c) => {
    text += c;
    const m = /port (\d+)/.exec(text);
    if (m) resolve(`http://127.0.0.1:${m[1]}/index.html`);
  });
});

// Every process under the browser's, with its command line.
function processTree(root) {
  const all = readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map((pid) => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return { pid: Number(pid), parent: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]),
               cmd: readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ') };
    } catch (e) { return null; }
  }).filter(Boolean);
  const tree = [];
  const add = (pid) => {
    for (const p of all) if (p.parent === pid) { tree.push(p); add(p.pid); }
  };
  tree.push(...all.filter((p) => p.pid === root));
  add(root);
  return tree;
}

const browser = await launchBrowser();
const opened = Date.now();
const page = await browser.open(url);
await page.waitFor("window.snoff && snoff.phase === 'ready'", 30000);
const toPrompt = Date.now() - opened;
await page.click(400, 300);
await page.waitFor("snoff.phase === 'running'", 30000);
const firstFrame = await page.evaluate('snoff.firstFrameMs');
await page.key('Space', true);
let side = 'ArrowLeft';
let steering = true;
const steer = (async () => {
  while (steering) {
    await page.key(side, true);
    await sleep(1000);
    await page.key(side, false);
    side = side === 'ArrowLeft' ? 'ArrowRight' : 'ArrowLeft';
    await page.press('F4', 50);
  }
})();
await sleep(warmup * 1000);
const before = { tree: processTree(browser.pid), pass: await page.evaluate('snoff.pass()'),
                 lost: await page.evaluate('snoff.passesLost()'), at: Date.now() };
await sleep(play * 1000);
const after = { tree: processTree(browser.pid), pass: await page.evaluate('snoff.pass()'),
                lost: await page.evaluate('snoff.passesLost()'), at: Date.now() };
steering = false;
await steer;
const seconds = (after.at - before.at) / 1000;
const cpuOf = (filter) => {
  let ticks = 0;
  for (const p of after.tree.filter(filter)) {
    const was = before.tree.find((q) => q.pid === p.pid);
    ticks += p.cpu - (was ? was.cpu : 0);
  }
  return (100 * ticks / hz / seconds).toFixed(1);
};
const size = (name) => (statSync(join(site, name)).size / 1024).toFixed(0) + ' KiB';
console.log(JSON.stringify({
  seconds: seconds.toFixed(1),
  passesPerSecond: ((after.pass - before.pass) / seconds).toFixed(1),
  passesLost: after.lost - before.lost,
  rendererCpuPercent: cpuOf((p) => p.cmd.includes('--type=renderer')),
  browserCpuPercent: cpuOf(() => true),
  toPromptMs: toPrompt,
  firstFrameMs: Math.round(firstFrame),
  wasm: size('snoff.wasm'), js: size('snoff.js'), data: size('image1.dat'),
  patches: size('patches.dat'),
}, null, 1));
await browser.close();
server.kill();
