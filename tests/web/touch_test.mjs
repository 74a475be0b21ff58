// The page on a phone and in every window, in headless Chromium: touch (Input.dispatchTouchEvent
// under touch emulation) plays a whole game, the page never moves under the fingers, the page
// fits every viewport, losing the focus pauses play, and a game played by touch saved as a
// recording is replayed by the Linux replay tool to the page's own trace. One case a run:
//   node --experimental-websocket touch_test.mjs CASE SITE_DIR BUILD_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, sleep } from './browser.mjs';
import { removeSite, serveSite, siteCopy } from './serve.mjs';

const [testCase, siteDir, buildDir] = process.argv.slice(2);

function fail(message) {
  console.error('FAILED: ' + message);
  process.exitCode = 1;
}

const phones = {
  portrait: { width: 390, height: 844, deviceScaleFactor: 3, mobile: true, touch: true },
  landscape: { width: 844, height: 390, deviceScaleFactor: 3, mobile: true, touch: true },
};
const pageUp = "window.snoff && !['loading', 'starting'].includes(snoff.phase)";

async function openPage(browser, url, viewport) {
  const page = await browser.open(url, viewport);
  await page.waitFor(pageUp, 30000, 'the title');
  return page;
}

// The trace's fields of a line, as numbers where they are.
function fields(line) {
  const out = {};
  for (const word of line.split(' ')) {
    const [k, v] = word.split('=');
    out[k] = /^-?\d+$/.test(v) ? Number(v) : v;
  }
  return out;
}
const traceLines = (page) => page.console.filter((l) => l.startsWith('pass='));
const lastState = (page) => fields(traceLines(page).pop() || 'pass=0');

// The state after the pass the page has run by now: its console lines come behind it. A fast
// run prints thousands a second; only the newest are kept.
async function current(page) {
  const pass = await page.evaluate('snoff.pass()');
  const until = Date.now() + 60000;
  for (;;) {
    if (page.console.length > 20000) page.console.splice(0, page.console.length - 5000);
    const state = lastState(page);
    if (state.pass >= pass) return state;
    if (Date.now() > until) throw new Error(`no trace line for pass ${pass}`);
    await sleep(20);
  }
}

// Waits until the game's state passes `test`.
async function waitState(page, test, timeoutMs, what) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const state = await current(page);
    if (test(state)) return state;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what} (${JSON.stringify(state)})`);
    await sleep(50);
  }
}

// The centre of an element of the page, in CSS pixels.
async function centreOf(page, id) {
  return page.evaluate(`(() => { const r = document.getElementById('${id}')
    .getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2,
    w: r.width, h: r.height, left: r.left, top: r.top }; })()`);
}

// Passes run a moment after the fingers moved: the newest state once they have.
async function settled(page, ms = 400) {
  await sleep(ms);
  return current(page);
}

// The page has not moved: no zoom, no scroll, the same place in the history.
async function pageStill(page, historyBefore, label) {
  const v = await page.evaluate(`({ scale: visualViewport.scale, x: visualViewport.offsetLeft,
    y: visualViewport.offsetTop, sx: scrollX, sy: scrollY, history: history.length,
    href: location.href, phase: window.snoff ? snoff.phase : 'gone' })`);
  console.log(`${label}: ${JSON.stringify(v)}`);
  if (v.scale !== 1 || v.x !== 0 || v.y !== 0 || v.sx !== 0 || v.sy !== 0)
    fail(`${label}: the page moved (${JSON.stringify(v)})`);
  if (historyBefore && (v.history !== historyBefore.length || v.href !== historyBefore.href))
    fail(`${label}: the history moved`);
  if (v.phase !== 'running') fail(`${label}: the run ended`);
}

const cases = {
  // A touch-only game in portrait and in landscape: the title started by a tap, steering by a
  // relative drag (a finger put down elsewhere does not move the ship), fire held and released
  // (the charge builds and goes), steering while firing with two fingers, a kill, game over and
  // a new game by the NEW GAME button.
  async phone(browser, url) {
    for (const [name, viewport] of Object.entries(phones)) {
      const page = await openPage(browser, `${url}index.html?trace=1`, viewport);
      const look = await page.evaluate(`({ touch: document.body.classList.contains('touch'),
        start: !document.getElementById('start-button').hidden, scale: snoff.layout.scale })`);
      if (!look.touch || !look.start) fail(`${name}: no touch controls (${JSON.stringify(look)})`);
      const scale = look.scale;
      const screen = await centreOf(page, 'screen');
      const fire = await centreOf(page, 'fire-button');
      // A tap on the title starts the game.
      await page.tap(screen.x, screen.y);
      await page.waitFor('snoff.inPlay() === 1', 10000, 'the game started by a tap');
      const started = await waitState(page, (s) => s.wave !== 999, 5000, 'wave 0');
      console.log(`${name}: scale ${scale.toFixed(4)}, started on wave ${started.wave}`);

      // Steering: a drag of 120 CSS pixels moves the ship by 120 / scale page pixels.
      const before = await settled(page);
      await page.drag(screen.x - 60, screen.y, 120, 0);
      const after = await settled(page);
      const moved = after.player_x - before.player_x;
      console.log(`${name}: a drag of 120 px moved the ship ${before.player_x} -> ${after.player_x}`);
      if (Math.abs(moved - 120 / scale) > 2) fail(`${name}: the drag moved the ship ${moved}`);
      // A finger put down far away, held still and lifted: the ship stays.
      const elsewhere = { x: screen.left + screen.w - 20, y: screen.top + screen.h * 0.7 };
      await page.touch('touchStart', [elsewhere]);
      await sleep(300);
      await page.touch('touchEnd', []);
      const still = await settled(page);
      if (still.player_x !== after.player_x) fail(`${name}: the ship jumped to ${still.player_x}`);
      await page.drag(elsewhere.x, elsewhere.y, -60, 0);
      const next = await settled(page);
      if (Math.abs(next.player_x - still.player_x + 60 / scale) > 2)
        fail(`${name}: a drag from elsewhere moved the ship ${next.player_x - still.player_x}`);

      // FIRE held: the charge builds (8 every 80 passes held); let go, the building stops, as
      // with the mouse button.
      const unheld = await current(page);
      await page.touch('touchStart', [{ x: fire.x, y: fire.y, id: 5 }]);
      await sleep(1200);
      const held = await current(page);
      await page.touch('touchEnd', []);
      const letGo = await settled(page);
      const later = await settled(page, 800);
      console.log(`${name}: FIRE held: charge ${unheld.charge} -> ${held.charge} ` +
                  `(fire_held=${held.fire_held}); let go: fire_held=${letGo.fire_held} ` +
                  `charge_timer=${letGo.charge_timer}, charge ${letGo.charge} -> ${later.charge}`);
      if ((held.fire_held !== 1 && held.charged !== 1) || !(held.charge > unheld.charge))
        fail(`${name}: FIRE held built no charge`);
      if (letGo.fire_held !== 0 || letGo.charge_timer !== 0 || later.charge > letGo.charge)
        fail(`${name}: FIRE let go still charges`);

      // Two fingers: one steers, one holds FIRE.
      const x0 = (await current(page)).player_x;
      await page.touch('touchStart', [{ x: screen.x, y: screen.y, id: 1 },
                                      { x: fire.x, y: fire.y, id: 2 }]);
      for (let i = 1; i <= 8; i++) {
        await page.touch('touchMove', [{ x: screen.x - 10 * i, y: screen.y, id: 1 },
                                       { x: fire.x, y: fire.y, id: 2 }]);
        await sleep(30);
      }
      const both = await settled(page, 300);
      await page.touch('touchEnd', []);
      console.log(`${name}: two fingers: player_x ${x0} -> ${both.player_x}, fire_held ` +
                  `${both.fire_held}, charged ${both.charged}`);
      // A ship charged full spins and does not fire (fire_held 0) until its charge drains.
      if ((both.fire_held !== 1 && both.charged !== 1) || Math.abs(both.player_x - x0 + 80 / scale) > 2)
        fail(`${name}: two fingers did not steer and fire at once`);

      // PAUSE: the passes stop; the next touch goes on, and is not taken as play.
      const pause = await centreOf(page, 'pause-button');
      const music = await centreOf(page, 'music-button');
      const panic = await centreOf(page, 'panic-button');
      const shipAt = (await current(page)).player_x;
      await page.tap(pause.x, pause.y);
      await page.waitFor('snoff.paused() === 1', 5000, 'the pause by touch');
      const p0 = await page.evaluate('snoff.pass()');
      await sleep(800);
      const p1 = await page.evaluate('snoff.pass()');
      // The touch back lands on FIRE: it goes on, and fires nothing.
      await page.tap(fire.x, fire.y, 150);
      await page.waitFor('snoff.paused() === 0', 5000, 'play going on after a touch');
      const resumedAt = await page.evaluate('snoff.pass()');
      const resumed = await settled(page, 600);
      const fired = traceLines(page).map(fields).filter((t) => t.pass > resumedAt && t.fire_held);
      console.log(`${name}: PAUSE: passes ${p0} -> ${p1}; a touch on FIRE goes on, the ship ` +
                  `${shipAt} -> ${resumed.player_x}, ${fired.length} passes firing`);
      if (p1 !== p0) fail(`${name}: passes ran in the pause`);
      if (resumed.player_x !== shipAt) fail(`${name}: the touch that ended the pause moved the ship`);
      if (fired.length) fail(`${name}: the touch that ended the pause fired`);
      // MUSIC: off holds the tune, on lets it go on.
      await page.tap(music.x, music.y);
      await sleep(400);
      const t0 = await page.evaluate('snoff.tunePosition()');
      await sleep(1000);
      const t1 = await page.evaluate('snoff.tunePosition()');
      await page.tap(music.x, music.y);
      await sleep(1000);
      const t2 = await page.evaluate('snoff.tunePosition()');
      console.log(`${name}: MUSIC: off, the tune at ${t0} then ${t1}; on, ${t2}`);
      if (t1 !== t0 || !(t2 > t1)) fail(`${name}: MUSIC does not stop and start the tune`);
      // PANIC: the panic picture holds the passes until a touch.
      await page.tap(panic.x, panic.y);
      await sleep(500);
      const q0 = await page.evaluate('snoff.pass()');
      await sleep(800);
      const q1 = await page.evaluate('snoff.pass()');
      writeFileSync(join(tmpdir(), `snoff-web-${name}-panic.png`), await page.screenshot());
      await page.tap(screen.x, screen.y);
      await sleep(500);
      const q2 = await page.evaluate('snoff.pass()');
      console.log(`${name}: PANIC: passes ${q0} -> ${q1}, after a touch ${q2}`);
      if (q1 !== q0 || !(q2 > q1 + 50)) fail(`${name}: PANIC did not wait for a touch`);

      // A kill: FIRE held while sweeping.
      await page.touch('touchStart', [{ x: fire.x, y: fire.y, id: 2 }]);
      const sweepUntil = Date.now() + 60000;
      for (let i = 0; (await current(page)).score === 0 && Date.now() < sweepUntil; i++) {
        await page.touch('touchStart', [{ x: fire.x, y: fire.y, id: 2 },
                                        { x: screen.x, y: screen.y, id: 3 }]);
        await page.touch('touchMove', [{ x: fire.x, y: fire.y, id: 2 },
                                       { x: screen.x + (i % 2 ? 60 : -60), y: screen.y, id: 3 }]);
        await sleep(250);
        await page.touch('touchEnd', [{ x: fire.x, y: fire.y, id: 2 }]);
      }
      await page.touch('touchEnd', []);
      const killed = await current(page);
      console.log(`${name}: a kill: score ${killed.score} at pass ${killed.pass}`);
      if (!(killed.score > 0)) fail(`${name}: no kill`);

      // Game over (the passes hurried on), then NEW GAME at the game's pace.
      await page.evaluate('snoff.fast = true');
      const over = await waitState(page, (s) => s.lives_lost === 6, 300000, 'game over');
      await page.evaluate('snoff.fast = false');
      await sleep(300);
      const hint = await page.evaluate(`({ text: document.getElementById('hint').textContent,
        shown: getComputedStyle(document.getElementById('hint')).display,
        button: !document.getElementById('newgame-button').hidden })`);
      console.log(`${name}: game over at pass ${over.pass}; hint ${JSON.stringify(hint)}`);
      if (hint.shown === 'none' || !/NEW GAME/.test(hint.text) || !hint.button)
        fail(`${name}: game over says nothing in touch terms`);
      writeFileSync(join(tmpdir(), `snoff-web-${name}-game-over.png`), await page.screenshot());
      const newGame = await centreOf(page, 'newgame-button');
      await page.tap(newGame.x, newGame.y);
      const again = await waitState(page, (s) => s.lives_lost === 0, 10000, 'a new game');
      console.log(`${name}: NEW GAME at pass ${again.pass}`);
      await pageStill(page, null, `${name}, after the game`);
      await page.close();
    }
  },

  // Drags, a pinch, swipes from the edges and a long press leave the page where it was: scale 1,
  // offset 0, the same place in the history (a page is behind it), the game running.
  async still(browser, url) {
    for (const [name, viewport] of Object.entries(phones)) {
      const page = await browser.open('about:blank');
      await page.emulate(viewport);
      await page.send('Page.navigate', { url: `${url}style.css` });
      await sleep(500);
      await page.send('Page.navigate', { url: `${url}index.html` });
      await page.waitFor(pageUp, 30000, 'the title');
      const history = await page.evaluate('({ length: history.length, href: location.href })');
      if (history.length < 2) fail(`${name}: no page behind this one in the history`);
      const screen = await centreOf(page, 'screen');
      const w = viewport.width;
      const h = viewport.height;
      await page.tap(screen.x, screen.y);
      await page.waitFor('snoff.inPlay() === 1', 10000, 'the game started by a tap');
      await page.drag(w / 2, h / 2, 150, 0);
      await page.drag(w / 2, h / 2, 0, 300, 10);
      await page.drag(w / 2, 40, 0, h - 80, 10);
      await page.drag(2, h / 2, w - 20, 0, 10);
      await page.drag(w - 2, h / 2, -(w - 20), 0, 10);
      // A pinch: two fingers spread apart.
      await page.touch('touchStart', [{ x: w / 2 - 20, y: h / 2, id: 1 },
                                      { x: w / 2 + 20, y: h / 2, id: 2 }]);
      for (let i = 1; i <= 10; i++) {
        await page.touch('touchMove', [{ x: w / 2 - 20 - 15 * i, y: h / 2 - 10 * i, id: 1 },
                                       { x: w / 2 + 20 + 15 * i, y: h / 2 + 10 * i, id: 2 }]);
        await sleep(16);
      }
      await page.touch('touchEnd', []);
      // A long press.
      await page.touch('touchStart', [{ x: w / 2, y: h / 2 }]);
      await sleep(1500);
      await page.touch('touchEnd', []);
      await sleep(800);
      const selected = await page.evaluate('String(getSelection())');
      if (selected) fail(`${name}: text selected: ${JSON.stringify(selected)}`);
      await pageStill(page, history, name);
      await page.close();
    }
  },

  // Every viewport: the whole page in it with its shape kept, the HUD and the ship's row inside,
  // a whole scale where one of 2 or more fits, larger than 640x480 on the desktops.
  async fit(browser, url) {
    const desktop = (width, height) => ({ width, height });
    const table = [
      ['phone portrait', phones.portrait], ['phone landscape', phones.landscape],
      ['1366x657', desktop(1366, 657)], ['1440x789', desktop(1440, 789)],
      ['1536x730', desktop(1536, 730)], ['1920x955', desktop(1920, 955)],
      ['1400x1000', desktop(1400, 1000)], ['2560x1305', desktop(2560, 1305)],
      ['600x400 window', desktop(600, 400)],
      ['tablet portrait', { width: 768, height: 1024, deviceScaleFactor: 2, mobile: true,
                            touch: true }],
    ];
    // The HUD's band and the ship's row, in page pixels (the ship's row is 440).
    const shipRow = 440;
    for (const [name, viewport] of table) {
      const page = await openPage(browser, `${url}index.html`, viewport);
      const got = await page.evaluate(`(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const v = document.getElementById('view');
        return { left: r.left, top: r.top, width: r.width, height: r.height, w: innerWidth,
                 h: innerHeight, scale: snoff.layout.scale, smoothed: getComputedStyle(v).display !== 'none',
                 viewWidth: v.width, dpr: devicePixelRatio };
      })()`);
      const hudBottom = got.top + 40 * got.scale;
      const ship = got.top + shipRow * got.scale;
      console.log(`fit, ${name}: ${JSON.stringify(got)}`);
      if (got.left < -0.5 || got.top < -0.5 || got.left + got.width > got.w + 0.5 ||
          got.top + got.height > got.h + 0.5)
        fail(`${name}: the page is not all in the viewport`);
      if (Math.abs(got.width / got.height - 4 / 3) > 0.01) fail(`${name}: the shape is not kept`);
      if (got.top < 0 || hudBottom > got.h || ship > got.h) fail(`${name}: HUD or ship's row outside`);
      const fits = Math.min(got.w / 640, got.h / 480);
      if (fits >= 2 && got.scale !== Math.floor(fits)) fail(`${name}: not the whole scale`);
      if (!viewport.touch && fits > 1 && !(got.width > 640)) fail(`${name}: no larger than 640x480`);
      if (got.smoothed && got.viewWidth !== 640 * Math.ceil(got.scale * got.dpr))
        fail(`${name}: the view is not drawn at the next whole scale`);
      if (!got.smoothed && Math.abs(got.scale * got.dpr - Math.round(got.scale * got.dpr)) > 0.01)
        fail(`${name}: crisp pixels at a scale that is not whole`);
      if (['phone portrait', 'phone landscape', '1366x657'].includes(name))
        writeFileSync(join(tmpdir(), `snoff-web-fit-${name.replace(/ /g, '-')}.png`),
                      await page.screenshot());
      await page.close();
    }
    // A turned phone: laid out again, without a burst of passes.
    const page = await openPage(browser, `${url}index.html`, phones.portrait);
    await page.waitFor('snoff.pass() > 300', 20000, '300 passes');
    const t0 = await page.evaluate('({ pass: snoff.pass(), at: performance.now() })');
    await page.emulate(phones.landscape);
    await sleep(1000);
    const t1 = await page.evaluate(`({ pass: snoff.pass(), at: performance.now(),
      width: document.getElementById('screen').getBoundingClientRect().width })`);
    const seconds = (t1.at - t0.at) / 1000;
    console.log(`fit, turned: ${t1.pass - t0.pass} passes in ${seconds.toFixed(3)} s, width ${t1.width}`);
    if (t1.width !== 520) fail('the turned phone was not laid out again');
    if (t1.pass - t0.pass > seconds * 260 + 30) fail('a burst of passes after turning');
    // A key hides the controls; the next touch brings them back.
    const shown = () => page.evaluate(`({ touch: document.body.classList.contains('touch'),
      controls: getComputedStyle(document.getElementById('controls')).display,
      width: document.getElementById('screen').getBoundingClientRect().width })`);
    await page.press('KeyA', 50);
    await sleep(300);
    const keyed = await shown();
    await page.tap(5, 5);
    await sleep(300);
    const touched = await shown();
    console.log(`fit, a key: ${JSON.stringify(keyed)}; a touch: ${JSON.stringify(touched)}`);
    if (keyed.touch || keyed.controls !== 'none')
      fail('a key did not hide the controls');
    if (!touched.touch || touched.controls === 'none' || touched.width !== 520)
      fail('a touch did not bring the controls back');
  },

  // A blur in play pauses (the passes stop, the page dims); the click that brings the focus back
  // fires no shot and leaves the ship where it was.
  async focus(browser, url) {
    const page = await openPage(browser, `${url}index.html?trace=1`, { width: 1400, height: 1000 });
    await page.click(700, 500);
    await page.waitFor('snoff.inPlay() === 1', 10000, 'the game started by a click');
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 500, y: 900 });
    await sleep(1500);
    // The HUD's band, where PAUSED is not written.
    const bright = () => page.evaluate(`(() => {
      const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 60).data;
      let sum = 0; for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
      return sum / (640 * 60); })()`);
    const lit = await bright();
    const ship = (await current(page)).player_x;
    // Another window takes the focus. Headless Chromium keeps every page focused (measured:
    // another window activated, brought to front and focused leaves hasFocus() true, no blur),
    // so the window's blur and focus events are sent as the browser sends them.
    await page.evaluate("dispatchEvent(new FocusEvent('blur'))");
    await page.waitFor('snoff.paused() === 1', 5000, 'the pause');
    await sleep(300);
    const p0 = await page.evaluate('snoff.pass()');
    await sleep(1500);
    const p1 = await page.evaluate('snoff.pass()');
    const dim = await bright();
    writeFileSync(join(tmpdir(), 'snoff-web-paused.png'), await page.screenshot());
    console.log(`focus: paused at pass ${p0}, ${p1} 1.5 s later; brightness ${lit.toFixed(1)} -> ${dim.toFixed(1)}`);
    if (p1 !== p0) fail('passes ran without the focus');
    if (!(dim < lit * 0.75)) fail('the page is not dimmed');
    // The click back, away from the ship: the focus comes first, then the button.
    await page.evaluate("dispatchEvent(new FocusEvent('focus'))");
    await page.click(200, 300);
    await page.waitFor('snoff.paused() === 0', 5000, 'play going on');
    const resumed = await page.evaluate('snoff.pass()');
    await sleep(1500);
    const lines = traceLines(page).map(fields).filter((s) => s.pass > resumed);
    const shots = lines.filter((s) => s.fire_held === 1).length;
    const moved = lines.filter((s) => s.player_x !== ship).length;
    console.log(`focus: ${lines.length} passes after the click back: fire_held in ${shots}, ` +
                `the ship elsewhere in ${moved}`);
    if (lines.length < 100) fail('the game did not go on');
    if (shots) fail('the click back fired');
    if (moved) fail('the click back moved the ship');
  },

  // A game played by touch, ended by END, saved by the button: the Linux replay tool gives the
  // page's trace line for line. Then Play again starts a new run without a reload.
  async recording(browser, url) {
    const downloads = mkdtempSync(join(tmpdir(), 'snoff-web-downloads-'));
    const page = await openPage(browser, `${url}index.html?trace=1`, phones.landscape);
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const screen = await centreOf(page, 'screen');
    const fire = await centreOf(page, 'fire-button');
    await page.tap(screen.x, screen.y);
    await page.waitFor('snoff.inPlay() === 1', 10000, 'the game started by a tap');
    await sleep(800);
    for (let i = 0; i < 4; i++) {
      await page.touch('touchStart', [{ x: screen.x, y: screen.y, id: 1 },
                                      { x: fire.x, y: fire.y, id: 2 }]);
      for (let j = 1; j <= 6; j++) {
        await page.touch('touchMove', [{ x: screen.x + (i % 2 ? 12 : -12) * j, y: screen.y, id: 1 },
                                       { x: fire.x, y: fire.y, id: 2 }]);
        await sleep(40);
      }
      await page.touch('touchEnd', [{ x: fire.x, y: fire.y, id: 2 }]);
      await sleep(500);
      await page.touch('touchEnd', []);
    }
    const music = await centreOf(page, 'music-button');
    await page.tap(music.x, music.y);
    await sleep(300);
    await page.tap(music.x, music.y);
    const end = await centreOf(page, 'end-button');
    await page.tap(end.x, end.y);
    await page.waitFor("snoff.phase === 'ended'", 10000, 'the end');
    const ended = await page.evaluate(`getComputedStyle(document.getElementById('ended')).display`);
    if (ended === 'none') fail('the ended page is not shown');
    const save = await centreOf(page, 'save');
    await page.click(save.x, save.y);
    const until = Date.now() + 10000;
    let saved = [];
    while (Date.now() < until && !(saved = readdirSync(downloads).filter((f) => f.endsWith('.rec'))).length)
      await sleep(100);
    if (!saved.length) throw new Error('no recording saved');
    await sleep(300);
    const file = join(downloads, saved[0]);
    const text = readFileSync(file, 'utf8');
    const got = traceLines(page);
    const last = got.length;
    const expected = execFileSync(join(buildDir, 'snoff-replay'),
      ['--script', file, '--passes', String(last), '--trace-every', '1'],
      { cwd: buildDir, maxBuffer: 1 << 30 }).toString().split('\n').filter((l) => l);
    console.log(`recording: ${saved[0]}, ${text.split('\n').length} lines; ${got.length} trace ` +
                `lines from the page, ${expected.length} from snoff-replay`);
    console.log(text.split('\n').slice(0, 4).join('\n'));
    for (let i = 0; i < Math.max(got.length, expected.length); i++) {
      if (got[i] !== expected[i]) {
        fail(`trace line ${i + 1} differs:\n  page:         ${got[i]}\n  snoff-replay: ${expected[i]}`);
        break;
      }
    }
    const kept = join(tmpdir(), 'snoff-web-touch-game.rec');
    writeFileSync(kept, text);
    // Play again: a new run of the game in the same page.
    const marker = await page.evaluate('window.samePage = 1');
    const again = await centreOf(page, 'again');
    await page.tap(again.x, again.y);
    await page.waitFor("snoff.phase === 'running' && snoff.pass() > 100", 20000, 'the new run');
    const fresh = await page.evaluate('({ same: window.samePage, runs: snoff.runs, inPlay: snoff.inPlay() })');
    console.log(`recording: Play again: ${JSON.stringify(fresh)}`);
    if (fresh.same !== marker || fresh.inPlay !== 0) fail('Play again did not start a new run in the page');
    rmSync(downloads, { recursive: true, force: true });
  },
};

if (!cases[testCase]) {
  console.error('usage: touch_test.mjs ' + Object.keys(cases).join('|') + ' SITE BUILD');
  process.exit(2);
}
const dir = siteCopy(siteDir);
const { url, close } = await serveSite(dir);
const browser = await launchBrowser();
try {
  await cases[testCase](browser, url);
} catch (error) {
  fail(error.message);
} finally {
  await browser.close();
  await close();
  removeSite(dir);
}
