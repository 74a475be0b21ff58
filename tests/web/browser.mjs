// A headless Chromium (Debian's package) driven over its remote debugging port: enough of the
// DevTools protocol to open a page, press keys, click, read the console, evaluate and take
// screenshots. Run with node --experimental-websocket (node 20 has WebSocket behind the flag).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'snoff-chromium-'));
  const args = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--mute-audio', '--user-data-dir=' + profile, '--remote-debugging-port=0',
                '--window-size=1400,1000', 'about:blank'];
  const child = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderr.on('data', () => {});
  const portFile = join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 300 && !existsSync(portFile); i++) await sleep(100);
  if (!existsSync(portFile)) throw new Error('chromium did not open its debugging port');
  await sleep(100);
  const [port, path] = readFileSync(portFile, 'utf8').split('\n');
  const socket = new WebSocket(`ws://127.0.0.1:${port}${path}`);
  await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = reject; });
  const browser = new Session(socket);
  browser.close = async () => {
    try { socket.close(); } catch (e) { /* gone */ }
    child.kill('SIGTERM');
    await new Promise((r) => { child.once('exit', r); setTimeout(r, 3000); });
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) { /* chromium's last writes; the folder is in the temporary folder */ }
  };
  browser.pid = child.pid;
  return browser;
}

class Session {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.id && this.waiting.has(message.id)) {
        const { resolve, reject } = this.waiting.get(message.id);
        this.waiting.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    };
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.socket.send(JSON.stringify(message));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  // A new tab at `url`, in `viewport` (as Page.emulate takes it) where one is given; its console
  // lines gather in page.console.
  async open(url, viewport) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    if (viewport) await page.emulate(viewport);
    await page.send('Page.navigate', { url });
    return page;
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled') {
        const text = message.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
        this.console.push(text);
      }
    });
  }

  send(method, params) {
    return this.browser.send(method, params, this.sessionId);
  }

  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate',
                                   { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) throw new Error(JSON.stringify(result.exceptionDetails));
    return result.result.value;
  }

  async waitFor(expression, timeoutMs, what) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > until) throw new Error('timed out waiting for ' + (what || expression));
      await sleep(100);
    }
  }

  async key(code, down) {
    const keys = { Space: [' ', 32], ArrowLeft: ['ArrowLeft', 37], ArrowRight: ['ArrowRight', 39],
                   Escape: ['Escape', 27], F1: ['F1', 112], KeyA: ['a', 65], F4: ['F4', 115], F7: ['F7', 118], F8: ['F8', 119] };
    const [key, keyCode] = keys[code];
    await this.send('Input.dispatchKeyEvent', {
      type: down ? 'keyDown' : 'keyUp', code, key, windowsVirtualKeyCode: keyCode,
      text: down && key === ' ' ? ' ' : undefined });
  }

  async press(code, holdMs = 100) {
    await this.key(code, true);
    await sleep(holdMs);
    await this.key(code, false);
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  // A phone's screen (or a desktop window at device scale 1 without touch).
  async emulate({ width, height, deviceScaleFactor = 1, mobile = false, touch = false }) {
    await this.send('Emulation.setDeviceMetricsOverride',
                    { width, height, deviceScaleFactor, mobile,
                      screenOrientation: { type: width > height ? 'landscapePrimary'
                                                                : 'portraitPrimary',
                                           angle: width > height ? 90 : 0 } });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: 5 });
    if (touch) await this.send('Emulation.setEmitTouchEventsForMouse', { enabled: false });
  }

  // A touch event: type touchStart, touchMove, touchEnd or touchCancel; points [{x, y, id}].
  async touch(type, points) {
    await this.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id ?? 0, radiusX: 4,
                                              radiusY: 4, force: 1 })) });
  }

  // A finger put down, moved by (dx, dy) in `steps` and lifted.
  async drag(x, y, dx, dy, steps = 10, stepMs = 16, id = 0) {
    await this.touch('touchStart', [{ x, y, id }]);
    for (let i = 1; i <= steps; i++) {
      await this.touch('touchMove', [{ x: x + (dx * i) / steps, y: y + (dy * i) / steps, id }]);
      await sleep(stepMs);
    }
    await this.touch('touchEnd', []);
  }

  async tap(x, y, holdMs = 60) {
    await this.touch('touchStart', [{ x, y }]);
    await sleep(holdMs);
    await this.touch('touchEnd', []);
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

export { sleep };
