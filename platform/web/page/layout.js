// The page's layout: the whole 640x480 page in the viewport, as large as it fits with its shape
// kept, and the touch controls beside it (landscape) or below it (portrait). A whole scale where
// one of 2 or more fits; else the largest that fits, which the page draws at the next whole scale
// and lets the browser smooth down, so that no column of pixels is doubled beside single ones.
'use strict';

window.snoffLayout = (function () {
  const frame = document.getElementById('frame');
  const screen = document.getElementById('screen');
  const view = document.getElementById('view');
  const viewContext = view.getContext('2d');
  const padSmall = document.getElementById('pad-small');
  const padFire = document.getElementById('pad-fire');
  const hint = document.getElementById('hint');
  const fire = document.getElementById('fire-button');
  let touch = false;
  let prescale = 0;
  const now = { scale: 1, width: 640, height: 480, left: 0, top: 0, portrait: false };

  // The scale for a room of w x h CSS pixels.
  function scaleFor(w, h) {
    const fits = Math.min(w / 640, h / 480);
    return fits >= 2 ? Math.floor(fits) : fits;
  }

  function place(element, left, top, width, height) {
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    element.style.width = Math.max(0, width) + 'px';
    element.style.height = Math.max(0, height) + 'px';
  }

  // The room the page has: the visual viewport where the browser has one (it leaves out what the
  // browser lays over the page), else the window.
  function room() {
    const v = window.visualViewport;
    const w = document.documentElement.clientWidth || innerWidth;
    const h = document.documentElement.clientHeight || innerHeight;
    return v ? { w: Math.min(w, Math.round(v.width)), h: Math.min(h, Math.round(v.height)) }
             : { w, h };
  }

  function fit() {
    const { w, h } = room();
    const portrait = h > w;
    let side = 0;
    let below = 0;
    if (touch) {
      if (portrait) below = Math.min(Math.max(h * 0.25, 170), 320);
      else side = Math.min(Math.max(w * 0.15, 110), 200);
    }
    const scale = scaleFor(w - 2 * side, h - below);
    const width = 640 * scale;
    const height = 480 * scale;
    let left = (w - width) / 2;
    let top = (h - below - height) / 2;
    if (touch && portrait) top = Math.max(0, Math.min(top, (h - height) / 4));
    Object.assign(now, { scale, width, height, left, top, portrait });
    place(frame, left, top, width, height);
    if (touch && portrait) {
      const rest = h - (top + height);
      place(padSmall, 0, top + height, w * 0.55, rest);
      place(padFire, w * 0.55, top + height, w * 0.45, rest);
    } else if (touch) {
      place(padSmall, 0, 0, left, h);
      place(padFire, left + width, 0, w - left - width, h);
    }
    if (touch) {
      const box = padFire.getBoundingClientRect();
      const size = Math.max(60, Math.min(box.width, box.height, 216) - 16);
      fire.style.width = fire.style.height = size + 'px';
    }
    placeHint();
    // Device pixels a page pixel: whole, the canvas is shown crisp as it is; else it is drawn at
    // the next whole scale and smoothed down.
    const device = scale * (window.devicePixelRatio || 1);
    const whole = Math.abs(device - Math.round(device)) < 0.01;
    const next = whole ? 0 : Math.ceil(device);
    frame.classList.toggle('smoothed', !whole);
    if (next !== prescale) {
      prescale = next;
      if (next) {
        view.width = 640 * next;
        view.height = 480 * next;
      }
    }
    present();
  }

  function placeHint() {
    const size = Math.max(12, Math.round(16 * now.scale));
    hint.style.fontSize = size + 'px';
    place(hint, now.left, now.top + now.height * 0.8, now.width, size * 1.6);
  }

  // The canvas drawn again into the view, pixel blocks whole: all of it, or the rectangle of it
  // that changed (a frame's few changed rectangles cost the browser far less than the whole).
  function present(x = 0, y = 0, w = 640, h = 480) {
    if (!prescale) return;
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(screen, x, y, w, h, x * prescale, y * prescale, w * prescale,
                          h * prescale);
  }

  // Resizes, a turned phone, the browser's bars coming and going: laid out once a frame at most.
  let pending = false;
  function refit() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      fit();
      if (window.snoffLayout.onRefit) window.snoffLayout.onRefit();
    });
  }
  addEventListener('resize', refit);
  addEventListener('orientationchange', refit);
  document.addEventListener('fullscreenchange', refit);
  if (window.visualViewport) visualViewport.addEventListener('resize', refit);

  return {
    fit,
    refit,
    present,
    now,
    get touch() { return touch; },
    setTouch(on) {
      if (on === touch) return;
      touch = on;
      document.body.classList.toggle('touch', on);
      fit();
    },
    // A CSS offset from the canvas's corner in page pixels' terms.
    canvasBox() { return screen.getBoundingClientRect(); },
  };
})();
