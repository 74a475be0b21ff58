// Touch, and the game's keys as the page gives them: a touch feeds what the game already reads
// (the pointer's x, the left button, the keys), so a game played by touch is recorded, played
// back and traced as any other. A drag anywhere off the buttons steers by the finger's moves (the
// ship never jumps to where a finger lands); FIRE is the left button, held as long as the finger
// stays; START, NEW GAME, MUSIC, PANIC and END are Space, F4, F7/F8, F1 and Esc; PAUSE pauses as
// losing the focus does, and the next touch goes on.
'use strict';

window.snoffInput = (function () {
  const layout = window.snoffLayout;
  const keyIndex = { Space: 0, ArrowLeft: 1, ArrowRight: 2, Escape: 3, F1: 4, F2: 5, F4: 6,
                     F7: 7, F8: 8 };
  // A key let go before the game saw it is held a little longer: the passes of an animation frame
  // run together, so a quick tap between two frames would never reach them. The title reads
  // Space only on a drawn pass: a few dozen passes or a sixth of a second cover any frame skip.
  const heldPasses = 24;
  const heldMs = 160;
  const keys = new Map();
  let game = null;  // what the page gives: running(), playingBack(), gesture(), pass()
  let buttonBits = 0;  // the mouse's buttons
  let fireTouches = 0;
  let steering = null;  // the finger that steers: its identifier and last x
  const actions = new Map();  // touch identifier -> control action
  let musicOn = true;
  let userPaused = false;
  let windowFocused = document.hasFocus();

  const live = () => game && game.running() && !game.playingBack();

  function keyDown(which) {
    if (!live()) return;
    Module._snoff_key(which, 1);
    keys.set(which, { pass: game.pass(), at: performance.now(), up: false });
  }

  function keyUp(which) {
    const held = keys.get(which);
    if (!held) {
      if (live()) Module._snoff_key(which, 0);
      return;
    }
    held.up = true;
    settle();
  }

  // Each frame: the keys let go that the game has seen.
  function settle() {
    if (!live()) return;
    const pass = game.pass();
    const now = performance.now();
    for (const [which, held] of keys) {
      const seen = pass - held.pass;
      if (held.up && (seen >= heldPasses || (seen >= 1 && now - held.at >= heldMs))) {
        Module._snoff_key(which, 0);
        keys.delete(which);
      }
    }
  }

  function sendButtons() {
    if (live()) Module._snoff_buttons(buttonBits | (fireTouches > 0 ? 1 : 0));
  }

  // Everything let go: the page lost the focus, or the run ended.
  function releaseAll() {
    for (const which of keys.keys()) if (live()) Module._snoff_key(which, 0);
    keys.clear();
    buttonBits = 0;
    fireTouches = 0;
    steering = null;
    actions.clear();
    for (const b of document.querySelectorAll('.key.held')) b.classList.remove('held');
    sendButtons();
  }

  // The focus as the game sees it: the window's, less a pause asked for by touch.
  function reportFocus() {
    if (game && game.running()) Module._snoff_focus(windowFocused && !userPaused ? 1 : 0);
  }

  addEventListener('blur', () => {
    windowFocused = false;
    releaseAll();
    reportFocus();
  });
  addEventListener('focus', () => {
    windowFocused = true;
    reportFocus();
  });

  // The page's own keyboard: its keys for the game, any other key ends a wait for a key.
  function onKey(event, down) {
    if (event.isTrusted && down) layout.setTouch(false);
    if (!(event.code in keyIndex)) {
      if (live() && down) Module._snoff_key(-1, 1);
      return false;
    }
    event.preventDefault();
    if (event.repeat) return true;
    // The game reads F7 and F8 in play only.
    if (down && (event.code === 'F7' || event.code === 'F8') && live() && Module._snoff_in_play())
      showMusic(event.code === 'F8');
    if (down) keyDown(keyIndex[event.code]);
    else keyUp(keyIndex[event.code]);
    return true;
  }

  // The MUSIC button says what a tap does next.
  function showMusic(on) {
    musicOn = on;
    document.getElementById('music-button').textContent = on ? 'MUSIC OFF' : 'MUSIC ON';
  }

  // ---- Mouse buttons
  function mouseButtons(bits) {
    buttonBits = bits & 7;
    sendButtons();
  }

  // ---- Touch
  function control(target) {
    const button = target && target.closest ? target.closest('.key') : null;
    return button && !button.hidden ? button : null;
  }

  function actionDown(action, button) {
    button.classList.add('held');
    switch (action) {
      case 'fire': fireTouches++; sendButtons(); break;
      case 'start': keyDown(keyIndex.Space); break;
      case 'newgame': keyDown(keyIndex.F4); break;
      case 'panic':
        // The panic picture shows nothing of a game: the controls go too, until the next touch.
        document.body.classList.add('panic');
        keyDown(keyIndex.F1);
        break;
      case 'end': keyDown(keyIndex.Escape); break;
      case 'music':
        button.pressedKey = musicOn ? keyIndex.F7 : keyIndex.F8;
        keyDown(button.pressedKey);
        if (live() && Module._snoff_in_play()) showMusic(!musicOn);
        break;
      case 'pause':
        if (live() && Module._snoff_in_play()) {
          userPaused = true;
          releaseAll();
          reportFocus();
        }
        break;
    }
  }

  function actionUp(action, button) {
    button.classList.remove('held');
    switch (action) {
      case 'fire': fireTouches = Math.max(0, fireTouches - 1); sendButtons(); break;
      case 'start': keyUp(keyIndex.Space); break;
      case 'newgame': keyUp(keyIndex.F4); break;
      case 'panic': keyUp(keyIndex.F1); break;
      case 'end': keyUp(keyIndex.Escape); break;
      case 'music': keyUp(button.pressedKey); break;
    }
  }

  // Touches on the page's own panels (Play again, the message, Fullscreen) are left to them.
  const ownPanel = (target) => target && target.closest &&
    target.closest('#ended, #message, #fullscreen');

  function onTouchStart(event) {
    layout.setTouch(true);
    if (ownPanel(event.target)) return;
    event.preventDefault();
    if (game) game.gesture();
    if (!live()) return;
    // Any touch ends a wait for a key, and goes on after a pause asked for by touch.
    if (document.body.classList.contains('panic') && !control(event.target)) {
      document.body.classList.remove('panic');
    }
    Module._snoff_key(-1, 1);
    if (userPaused) {
      userPaused = false;
      reportFocus();
    }
    for (const t of event.changedTouches) {
      const button = control(t.target);
      if (button) {
        actions.set(t.identifier, button);
        actionDown(button.dataset.action, button);
      } else if (!Module._snoff_in_play()) {
        // A tap on the title starts the game, as Space does.
        actions.set(t.identifier, null);
        keyDown(keyIndex.Space);
      } else if (!steering) {
        steering = { id: t.identifier, x: t.clientX };
      }
    }
  }

  function onTouchMove(event) {
    if (ownPanel(event.target)) return;
    event.preventDefault();
    if (!steering || !live()) return;
    for (const t of event.changedTouches) {
      if (t.identifier !== steering.id) continue;
      const dx = t.clientX - steering.x;
      steering.x = t.clientX;
      if (dx) Module._snoff_pointer_by(dx, 0, layout.now.scale);
    }
  }

  function onTouchEnd(event) {
    if (ownPanel(event.target)) return;
    event.preventDefault();
    for (const t of event.changedTouches) {
      if (steering && t.identifier === steering.id) steering = null;
      if (!actions.has(t.identifier)) continue;
      const button = actions.get(t.identifier);
      actions.delete(t.identifier);
      if (button) actionUp(button.dataset.action, button);
      else keyUp(keyIndex.Space);
    }
  }

  const touchOptions = { passive: false };
  document.addEventListener('touchstart', onTouchStart, touchOptions);
  document.addEventListener('touchmove', onTouchMove, touchOptions);
  document.addEventListener('touchend', onTouchEnd, touchOptions);
  document.addEventListener('touchcancel', onTouchEnd, touchOptions);
  // No zoom by gesture (Safari), double tap or wheel with Ctrl; no menu on a long press.
  document.addEventListener('gesturestart', (e) => e.preventDefault(), touchOptions);
  document.addEventListener('dblclick', (e) => e.preventDefault(), touchOptions);
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); }, touchOptions);
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('selectstart', (e) => e.preventDefault());

  // ---- What the controls show: START on the title, NEW GAME after the last life.
  const startButton = document.getElementById('start-button');
  const newGameButton = document.getElementById('newgame-button');
  const hint = document.getElementById('hint');
  let shownHint = -1;
  let shownTitle = null;
  function showState() {
    if (!live()) return;
    const title = !Module._snoff_in_play();
    const over = Module._snoff_hint() === 1;
    if (title !== shownTitle) {
      shownTitle = title;
      startButton.hidden = !title;
    }
    const hintNow = over ? (layout.touch ? 2 : 1) : 0;
    if (hintNow !== shownHint) {
      shownHint = hintNow;
      newGameButton.hidden = !over;
      hint.textContent = hintNow === 2 ? 'NEW GAME: play again    END: quit'
        : 'F4: new game    Esc: quit';
      hint.style.display = hintNow ? 'block' : 'none';
    }
  }

  return {
    keyIndex,
    onKey,
    keyDown,
    keyUp,
    mouseButtons,
    releaseAll,
    reportFocus,
    // The page's game: what this file asks of it.
    attach(page) {
      game = page;
      showMusic(true);
      userPaused = false;
      shownHint = -1;
      shownTitle = null;
      windowFocused = document.hasFocus();
      document.body.classList.remove('panic');
      reportFocus();
    },
    frame() {
      settle();
      showState();
    },
    get hint() { return shownHint; },
  };
})();
