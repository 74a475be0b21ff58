// The page around the game: fetches the data files served beside it, starts the game at once on
// the title (the first key, click or tap lets the sound start: browsers start it only after one),
// and then gives each animation frame to the game, its picture to the canvas, its sound to
// WebAudio and the page's keys, pointer, touches and gamepad to the game (touch.js). Every way the
// page can fail ends in a message on the page.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  // The game's own bounds: a recording's size (as --playback reads it) and a pass number.
  const recordingLimit = 64 * 1024 * 1024;
  const mostPasses = 2147483647;
  // A request that brings nothing for this long has failed.
  const stallMs = 6000;

  // A recording served beside the page, by its plain file name only.
  const playbackName = query.get('playback') || '';
  const playbackSafe = /^[A-Za-z0-9_][A-Za-z0-9_.-]{0,100}$/.test(playbackName);
  const trace = query.get('trace') === '1';
  const fast = query.get('fast') === '1';
  const shown = (text) => JSON.stringify(text.length > 60 ? text.slice(0, 60) + '...' : text);
  let refusal = '';
  if (query.has('playback') && !playbackSafe) {
    refusal = 'the recording ' + shown(playbackName) + ' is refused: a recording is named ' +
      'by a plain file name beside the page (letters, digits, _ . and -, not starting with . or ' +
      '-, at most 101 characters).';
  }
  let passLimit = 0;
  if (query.has('passes')) {
    const text = query.get('passes');
    if (/^[0-9]{1,10}$/.test(text) && Number(text) >= 1 && Number(text) <= mostPasses) {
      passLimit = Number(text);
    } else {
      refusal = 'passes=' + shown(text) + ' is refused: the run ends after a pass given ' +
        'as a whole decimal number from 1 to ' + mostPasses + '.';
    }
  }

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const prompt = document.getElementById('prompt');
  const message = document.getElementById('message');
  const ended = document.getElementById('ended');
  const layout = window.snoffLayout;
  const input = window.snoffInput;
  // The module's picture as the canvas's image, without a copy; made again when the module's
  // memory grows (its old buffer is then gone) and for each new run of the module.
  let picture = null;
  function pictureView() {
    const buffer = Module.HEAPU8.buffer;
    const at = Module._snoff_screen();
    if (!picture || picture.data.buffer !== buffer || picture.data.byteOffset !== at)
      picture = new ImageData(new Uint8ClampedArray(buffer, at, 640 * 480 * 4), 640, 480);
    return picture;
  }
  const printed = [];
  let running = false;
  let audio = null;
  let analyser = null;
  let sound = null;
  let gestured = false;

  // What the tests read.
  // `fast` may be changed: a test hurries through a game, then plays at the game's pace again.
  const state = window.snoff = { phase: 'loading', status: null, printed: printed,
                                 audioLevel: audioLevel, tunePosition: () => 0,
                                 layout: layout.now, fast, rectsPut: 0, pixelsPut: 0,
                                 soundPath: 'none' };

  function show(text, isError) {
    message.textContent = text;
    message.style.color = isError ? '#f44' : '#ddd';
    message.style.display = 'flex';
    prompt.style.display = 'none';
  }

  function fail(text) {
    if (state.phase === 'failed') return;
    running = false;
    state.phase = 'failed';
    if (audio) audio.close().catch(() => {});
    show(text, true);
  }

  // ---- The page's size (layout.js); touch devices get their controls.
  layout.setTouch(matchMedia('(pointer: coarse)').matches ||
                  (navigator.maxTouchPoints > 0 && matchMedia('(hover: none)').matches));
  layout.fit();
  // A new layout is not a stall to catch up: the clock starts again from the next frame.
  layout.onRefit = () => { if (running) Module._snoff_restart_clock(); };

  // Fullscreen, and landscape where the browser lets a page lock it.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    const asked = document.documentElement.requestFullscreen &&
      document.documentElement.requestFullscreen({ navigationUI: 'hide' });
    if (!asked) return;
    asked.then(() => {
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock('landscape').catch(() => {});
    }).catch(() => {});
  }
  document.getElementById('fullscreen').addEventListener('click', (e) => {
    toggleFullscreen();
    e.stopPropagation();
  });

  // ---- Loading: every request has a deadline for each piece that it brings, and says why it
  // failed in the name the player knows.
  class LoadError extends Error {}

  async function fetchBytes(url, asked, limit, cache) {
    const controller = new AbortController();
    let timer = 0;
    const wait = () => {
      clearTimeout(timer);
      timer = setTimeout(() => controller.abort(), stallMs);
    };
    wait();
    try {
      const response = await fetch(url, { cache: cache || 'default', signal: controller.signal });
      if (!response.ok) {
        throw new LoadError(asked + ': the server answered HTTP error ' + response.status +
                            (response.statusText ? ' (' + response.statusText + ')' : ''));
      }
      const tooLarge = (size) => new LoadError(asked + ':0: cannot read the script: larger ' +
                                               'than ' + limit + ' bytes (' + size + ')');
      const length = Number(response.headers.get('Content-Length') || 0);
      if (limit && length > limit) {
        controller.abort();
        throw tooLarge(length + ' bytes');
      }
      const reader = response.body.getReader();
      let chunks = [];
      let total = 0;
      for (;;) {
        wait();
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (limit && total > limit) {
          controller.abort();
          chunks = null;
          throw tooLarge('more than that sent');
        }
        chunks.push(value);
      }
      const bytes = new Uint8Array(total);
      let at = 0;
      for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
      }
      chunks = null;
      return bytes;
    } catch (e) {
      if (e instanceof LoadError) throw e;
      if (controller.signal.aborted)
        throw new LoadError(asked + ': no answer from the server for ' + stallMs / 1000 + ' s');
      throw new LoadError(asked + ': cannot be fetched (' + (e.message || e) + ')');
    } finally {
      clearTimeout(timer);
    }
  }

  // ---- Data: the files beside the page, checked by the game as on Linux. A missing one is the
  // game's to report (its own message); any other failure is the page's. The build names the
  // program and data files after their checksums (files.json maps each plain name to its file),
  // so that caches may keep them; the service worker keeps the whole build for visits without a
  // server. A folder without files.json serves the plain names.
  let names = {};
  const served = (name) => names[name] || name;
  async function readNames() {
    let bytes = null;
    try {
      bytes = await fetchBytes('files.json', 'files.json', 0, 'no-cache');
    } catch (e) {
      if (!/HTTP error 404/.test(e.message)) throw e;
      return;
    }
    try {
      names = JSON.parse(new TextDecoder().decode(bytes)).names || {};
    } catch (e) {
      throw new LoadError('files.json: the build\'s list of files is damaged');
    }
  }
  const listed = refusal ? Promise.reject(new LoadError(refusal)) : readNames();
  listed.catch(() => {});

  const dataNames = ['image1.dat', 'snoff.cfg', 'patches.dat'];
  const files = {};
  let recording = null;
  async function fetchData(name) {
    try {
      files[name] = await fetchBytes(served(name), name, 0);
    } catch (e) {
      if (!/HTTP error 404/.test(e.message)) throw e;
      files[name] = null;
    }
  }
  const fetched = listed.then(() => Promise.all(dataNames.map(fetchData))).then(async () => {
    if (playbackName)
      recording = await fetchBytes(playbackName, playbackName, recordingLimit, 'no-store');
  });
  fetched.catch(() => {});
  fetched.then(() => {
    // Asked to look for a new build now: the browser's own look on a visit may come late.
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then((kept) => kept.update()).catch(() => {})
      .then(() => { state.buildLooked = true; });
  }, () => {});

  // ---- Sound: the game mixes blocks; an audio worklet plays them off the page's thread (the
  // script processor where worklets are missing), and an analyser measures them. The context is
  // made with the page, held until the first key or click lets it play: making it can take a
  // browser's first page a second, which is not to come between the key and the game.
  let workletLoaded = null;
  function prepareAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (audio || !AudioContextClass) return;
    try {
      audio = new AudioContextClass();
    } catch (e) {
      return;
    }
    analyser = audio.createAnalyser();
    analyser.fftSize = 2048;
    analyser.connect(audio.destination);
    if (audio.audioWorklet && window.AudioWorkletNode)
      workletLoaded = audio.audioWorklet.addModule('sound_worklet.js').then(() => true, () => false);
  }
  prepareAudio();

  function startAudio() {
    prepareAudio();
    if (!audio) return;
    const mixed = () => {
      const at = Module._snoff_mix() >> 1;
      return Module.HEAP16.subarray(at, at + 2 * Module._snoff_mix_frames());
    };
    if (workletLoaded) sound = startWorklet(mixed);
    else startScriptProcessor(mixed);
    audio.resume();
  }

  // Each animation frame mixes what keeps the worklet ahead of the audio clock: three blocks, or
  // twice the longest recent frame where frames come slowly (a slow phone), at most eight. The
  // tune's pace comes from the passes, as on Linux: the mixer only plays what they set going.
  function startWorklet(mixed) {
    const frames = Module._snoff_mix_frames();
    let node = null;
    let sent = -1;
    let lastFeed = 0;
    let slowFrame = 0;
    state.soundPath = 'worklet';
    workletLoaded.then((loaded) => {
      if (!loaded) {
        sound = null;
        startScriptProcessor(mixed);
        return;
      }
      node = new AudioWorkletNode(audio, 'snoff-sound',
                                  { numberOfInputs: 0, outputChannelCount: [2] });
      node.connect(analyser);
    });
    return {
      feed(now) {
        if (!node || audio.state !== 'running') return;
        if (lastFeed) slowFrame = Math.max(0.98 * slowFrame, Math.min(now - lastFeed, 250));
        lastFeed = now;
        const ahead = Math.min(8 * frames,
                               Math.max(3 * frames, 2 * slowFrame / 1000 * audio.sampleRate));
        const played = Math.floor(audio.currentTime * audio.sampleRate);
        // A stall that emptied the worklet leaves a gap, not a queue that stays late.
        if (sent < played) sent = played;
        while (sent < played + ahead) {
          const block = mixed().slice();
          node.port.postMessage(block, [block.buffer]);
          sent += frames;
        }
      },
    };
  }

  function startScriptProcessor(mixed) {
    state.soundPath = 'script processor';
    const frames = Module._snoff_mix_frames();
    const processor = audio.createScriptProcessor(frames, 0, 2);
    processor.onaudioprocess = (event) => {
      const left = event.outputBuffer.getChannelData(0);
      const right = event.outputBuffer.getChannelData(1);
      if (!running) {
        left.fill(0);
        right.fill(0);
        return;
      }
      const block = mixed();
      for (let i = 0; i < frames; i++) {
        left[i] = block[2 * i] / 32768;
        right[i] = block[2 * i + 1] / 32768;
      }
    };
    processor.connect(analyser);
  }

  // The loudness of the sound playing now (root mean square, 0 to 1).
  function audioLevel() {
    if (!analyser) return 0;
    const data = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(data);
    let sum = 0;
    for (const v of data) sum += v * v;
    return Math.sqrt(sum / data.length);
  }

  // ---- Input: keys and the mouse (touch and the controls are touch.js's).
  const onTitle = () => running && !playbackName && !Module._snoff_in_play();
  document.addEventListener('keydown', (e) => {
    gesture();
    if (e.code === 'F11') {
      toggleFullscreen();
      e.preventDefault();
      return;
    }
    input.onKey(e, true);
  });
  document.addEventListener('keyup', (e) => {
    if (e.code === 'F11') e.preventDefault();
    else input.onKey(e, false);
  });

  // The picture and around it; the touch controls answer touches only.
  const onPage = (e) => e.target && e.target.closest && e.target.closest('#stage') &&
    !e.target.closest('.key');

  function onPointer(event) {
    if (!running || playbackName) return;
    const scale = layout.now.scale;
    if (document.pointerLockElement === canvas) {
      Module._snoff_pointer_by(event.movementX, event.movementY, scale);
    } else {
      const box = canvas.getBoundingClientRect();
      Module._snoff_pointer_at(event.clientX - box.left, event.clientY - box.top, scale);
    }
  }
  document.addEventListener('mousemove', onPointer);
  let startedByClick = false;
  document.addEventListener('mousedown', (e) => {
    if (!onPage(e)) return;
    gesture();
    if (!running) return;
    Module._snoff_key(-1, 1);
    // A click on the title starts the game, as Space does.
    if (onTitle() && e.button === 0) {
      startedByClick = true;
      input.keyDown(input.keyIndex.Space);
      return;
    }
    onPointer(e);
    input.mouseButtons(e.buttons);
    // The ship follows the pointer's moves beyond the window's edges where the browser allows.
    if (e.target === canvas || e.target.id === 'view') {
      if (document.pointerLockElement !== canvas && canvas.requestPointerLock) {
        try {
          const request = canvas.requestPointerLock();
          if (request && request.catch) request.catch(() => {});
        } catch (err) { /* not allowed here */ }
      }
    }
  });
  document.addEventListener('mouseup', (e) => {
    if (startedByClick) {
      startedByClick = false;
      input.keyUp(input.keyIndex.Space);
    }
    input.mouseButtons(e.buttons);
  });

  function pollGamepad() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let pad = null;
    for (const p of pads) if (p && p.connected) { pad = p; break; }
    if (!pad) {
      Module._snoff_gamepad(0, 0, 0, 0);
      return;
    }
    const x = pad.axes.length ? pad.axes[0] : 0;
    const pressed = (i) => pad.buttons[i] && pad.buttons[i].pressed;
    const left = x < -0.5 || pressed(14);
    const right = x > 0.5 || pressed(15);
    if (left || right || pressed(0)) {
      layout.setTouch(false);
      gesture();
    }
    Module._snoff_gamepad(1, left ? 1 : 0, right ? 1 : 0, pressed(0) ? 1 : 0);
  }

  // ---- Time: a hidden tab stops the game and its sound; it goes on where it was.
  document.addEventListener('visibilitychange', () => {
    if (!running) return;
    if (document.hidden) {
      if (audio) audio.suspend();
    } else {
      Module._snoff_restart_clock();
      if (audio && gestured) audio.resume();
    }
  });

  function frame(now) {
    if (!running) return;
    pollGamepad();
    input.frame();
    const over = Module._snoff_frame(now, state.fast ? 1 : 0);
    if (sound) sound.feed(now);
    // Only the rectangles that changed are put, straight from the module's picture.
    const count = Module._snoff_screen_fresh();
    if (count) {
      const image = pictureView();
      const heap = Module.HEAP32;
      const rects = Module._snoff_screen_rects() >> 2;
      for (let i = 0; i < count; i++) {
        const at = rects + 4 * i;
        context.putImageData(image, 0, 0, heap[at], heap[at + 1], heap[at + 2], heap[at + 3]);
        state.pixelsPut += heap[at + 2] * heap[at + 3];
      }
      // Where the page is smoothed to its size, the same rectangles again (after all of them
      // are put: each drawing from the canvas takes a copy of what it holds).
      for (let i = 0; i < count; i++) {
        const at = rects + 4 * i;
        layout.present(heap[at], heap[at + 1], heap[at + 2], heap[at + 3]);
      }
      state.rectsPut += count;
      if (state.phase === 'starting') {
        state.phase = 'running';
        state.firstFrameMs = performance.now() - state.startedAt;
      }
    }
    if (state.afterFrame) state.afterFrame();
    if (over) {
      end();
      return;
    }
    requestAnimationFrame(frame);
  }

  // The first key, click or tap: the sound may start.
  function gesture() {
    if (gestured) return;
    gestured = true;
    state.gestured = true;
    if (audio && !document.hidden) audio.resume().catch(() => {});
  }

  // The game starts on the title at once, its sound waiting for the player's first gesture.
  function begin() {
    state.phase = 'starting';
    state.startedAt = performance.now();
    prompt.style.display = 'none';
    ended.style.display = 'none';
    startAudio();
    if (audio && !gestured) audio.suspend().catch(() => {});
    Module._snoff_set_sound_rate(audio ? audio.sampleRate : 44100);
    const status = Module._snoff_start(recording ? 1 : 0, trace ? 1 : 0, passLimit,
                                       playbackName ? 0 : 1);
    // What was fetched for this run is the game's now.
    recording = null;
    state.status = status;
    if (status !== 0) {
      fail(printed.join('\n') || 'snoff: the game could not start (status ' + status + ')');
      return;
    }
    running = true;
    input.attach({ running: () => running, playingBack: () => !!playbackName, gesture,
                   pass: () => Module._snoff_pass() });
    state.tunePosition = () => Module._snoff_tune_position();
    state.pass = () => Module._snoff_pass();
    state.passesLost = () => Module._snoff_passes_lost();
    state.audioState = () => (audio ? audio.state : 'none');
    state.paused = () => Module._snoff_paused();
    state.inPlay = () => Module._snoff_in_play();
    requestAnimationFrame(frame);
  }

  // ---- The end of a run: Play again (a new run of the game, without a reload) and the
  // recording of the game just played, as --record writes it.
  let savedUrl = null;
  function end() {
    running = false;
    input.releaseAll();
    state.phase = 'ended';
    if (audio) {
      audio.close().catch(() => {});
      audio = null;
      analyser = null;
      sound = null;
      workletLoaded = null;
    }
    if (playbackName || passLimit) return;
    let made = null;
    try {
      made = Module.FS.readFile('/game.rec');
    } catch (e) { /* nothing recorded */ }
    if (savedUrl) URL.revokeObjectURL(savedUrl);
    savedUrl = made ? URL.createObjectURL(new Blob([made], { type: 'text/plain' })) : null;
    state.recordingUrl = savedUrl;
    document.getElementById('save').hidden = !savedUrl;
    ended.style.display = 'flex';
  }

  document.getElementById('save').addEventListener('click', () => {
    if (!savedUrl) return;
    const link = document.createElement('a');
    link.href = savedUrl;
    link.download = 'snoff-' + new Date().toISOString().replace(/[:.]/g, '-').slice(0, 19) +
      '.rec';
    document.body.appendChild(link);
    link.click();
    link.remove();
  });
  document.getElementById('again').addEventListener('click', () => {
    ended.style.display = 'none';
    state.runs = (state.runs || 1) + 1;
    loadModule();
  });

  // ---- The game's module: its files go in before anything of it runs. The module is compiled
  // once; Play again runs a new instance of it (a new run, as a new process is on Linux).
  let compiled = null;
  let watchdog = 0;

  async function compileModule() {
    if (!compiled) {
      const bytes = await fetchBytes(served('snoff.wasm'), 'snoff.wasm', 0);
      try {
        compiled = await WebAssembly.compile(bytes);
      } catch (e) {
        throw new LoadError('snoff.wasm: the game\'s program cannot be used here: ' +
                            (e.message || e));
      }
    }
    return compiled;
  }

  function failLoading(e) {
    clearTimeout(watchdog);
    fail(e instanceof LoadError ? 'snoff: ' + e.message
      : 'snoff: the game could not be loaded: ' + (e && e.message ? e.message : e));
  }

  function loadModule() {
    state.phase = 'loading';
    printed.length = 0;
    prompt.textContent = 'Loading...';
    prompt.style.display = 'flex';
    window.Module = {
      print: (line) => { console.log(line); },
      printErr: (line) => { printed.push(line); console.error(line); },
      instantiateWasm: (imports, done) => {
        compileModule()
          .then((module) => WebAssembly.instantiate(module, imports))
          .then((instance) => done(instance, compiled))
          .catch(failLoading);
        return {};
      },
      onAbort: (what) => failLoading(new LoadError('the game stopped: ' + what)),
      onRuntimeInitialized: () => {
        fetched.then(() => {
          clearTimeout(watchdog);
          for (const name of dataNames)
            if (files[name]) Module.FS.writeFile('/' + name, files[name]);
          if (recording) {
            Module.FS.mkdir('/recordings');
            Module.FS.writeFile('/recordings/' + playbackName, recording);
            const at = Module._snoff_playback_name();
            Module.HEAPU8.set(new TextEncoder().encode(playbackName), at);
            Module.HEAPU8[at + playbackName.length] = 0;
          }
          begin();
        }, failLoading);
      },
    };
    // The program's script is small: one that does not come is a failure.
    clearTimeout(watchdog);
    watchdog = setTimeout(() => {
      if (state.phase === 'loading') failLoading(new LoadError('snoff.js: no answer from the ' +
        'server for ' + stallMs / 1000 + ' s'));
    }, stallMs);
    // The program's script keeps its state at the top level of the page: run again, it starts
    // anew, but for what it declares without a value, which would keep the last run's.
    const old = document.getElementById('program');
    if (old) {
      old.remove();
      for (const name of ['calledRun', 'functionsInTableMap', 'wasmBinary', 'EXITSTATUS'])
        if (name in window) window[name] = undefined;
    }
    const script = document.createElement('script');
    script.id = 'program';
    script.src = served('snoff.js');
    script.onload = () => clearTimeout(watchdog);
    script.onerror = () => failLoading(new LoadError('snoff.js: the game\'s program could not ' +
                                                     'be loaded'));
    document.body.appendChild(script);
  }

  // A failure anywhere in the page's code or the game's is said on the page.
  addEventListener('error', (e) => {
    if (state.phase === 'loading' || state.phase === 'starting' || running)
      failLoading(new LoadError('the game stopped: ' + (e.message || 'an error')));
  });
  addEventListener('unhandledrejection', (e) => {
    if (state.phase === 'loading')
      failLoading(e.reason instanceof LoadError ? e.reason
        : new LoadError('the game stopped: ' + (e.reason && e.reason.message || e.reason)));
  });

  fetched.catch(failLoading);
  if (!refusal) listed.then(loadModule, () => {});
})();
