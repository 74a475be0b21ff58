// The page around the game: fetches the data files served beside it, starts the game on the
// first key or click (browsers start sound only after one), and then gives each animation frame
// to the game, its picture to the canvas, its sound to WebAudio and the page's keys, pointer and
// gamepad to the game.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  // A recording served beside the page, by its plain file name only.
  const playbackName = query.get('playback') || '';
  const playbackSafe = /^[A-Za-z0-9_][A-Za-z0-9_.-]{0,100}$/.test(playbackName);
  const trace = query.get('trace') === '1';
  const fast = query.get('fast') === '1';
  const passLimit = Math.max(0, parseInt(query.get('passes') || '0', 10) || 0);

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const prompt = document.getElementById('prompt');
  const message = document.getElementById('message');
  // The module's picture as the canvas's image, without a copy; made again when the module's
  // memory grows (its old buffer is then gone).
  let picture = null;
  function pictureView() {
    const buffer = Module.HEAPU8.buffer;
    if (!picture || picture.data.buffer !== buffer)
      picture = new ImageData(new Uint8ClampedArray(buffer, Module._snoff_screen(), 640 * 480 * 4),
                              640, 480);
    return picture;
  }
  const printed = [];
  let scale = 1;
  let running = false;
  let audio = null;
  let analyser = null;
  let sound = null;

  // What the tests read.
  const state = window.snoff = { phase: 'loading', status: null, printed: printed,
                                 audioLevel: audioLevel, tunePosition: () => 0, rectsPut: 0,
                                 pixelsPut: 0, soundPath: 'none' };

  function show(text, isError) {
    message.textContent = text;
    message.style.color = isError ? '#f44' : '#ddd';
    message.style.display = 'flex';
    prompt.style.display = 'none';
  }

  // ---- The page's size: the largest whole scale that fits the window.
  function fit() {
    scale = Math.max(1, Math.floor(Math.min(innerWidth / 640, innerHeight / 480)));
    canvas.style.width = 640 * scale + 'px';
    canvas.style.height = 480 * scale + 'px';
  }
  addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  document.getElementById('fullscreen').addEventListener('click', (e) => {
    toggleFullscreen();
    e.stopPropagation();
  });

  // ---- Data: the files beside the page, checked by the game as on Linux. The build names the
  // program and data files after their checksums (files.json maps each to its name), so that
  // caches may keep them; the service worker keeps the whole build for visits without a server.
  async function fetchFile(name, options) {
    try {
      const response = await fetch(name, options);
      if (!response.ok) return null;
      return new Uint8Array(await response.arrayBuffer());
    } catch (e) {
      return null;
    }
  }

  let names = {};
  const served = (name) => names[name] || name;
  const listed = fetchFile('files.json', { cache: 'no-cache' }).then((bytes) => {
    try {
      if (bytes) names = JSON.parse(new TextDecoder().decode(bytes)).names || {};
    } catch (e) { /* the plain names, then */ }
  });

  const files = {};
  const fetched = listed.then(() => Promise.all(['image1.dat', 'snoff.cfg', 'patches.dat']
    .map(async (name) => { files[name] = await fetchFile(served(name)); }))).then(async () => {
    if (playbackName && playbackSafe)
      files['playback.rec'] = await fetchFile(playbackName, { cache: 'no-store' });
  });

  fetched.then(() => {
    if ('serviceWorker' in navigator)
      navigator.serviceWorker.register('sw.js').catch(() => {});
  });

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

  // ---- Input
  const gameKeys = { Space: 0, ArrowLeft: 1, ArrowRight: 2, Escape: 3, F1: 4, F2: 5, F4: 6,
                     F7: 7, F8: 8 };
  function onKey(event, down) {
    if (event.code === 'F11') {
      if (down) toggleFullscreen();
      event.preventDefault();
      return;
    }
    if (!(event.code in gameKeys)) {
      if (running && down) Module._snoff_key(-1, 1);
      return;
    }
    event.preventDefault();
    if (running && !event.repeat) Module._snoff_key(gameKeys[event.code], down ? 1 : 0);
  }
  document.addEventListener('keydown', (e) => {
    if (state.phase === 'ready') {
      e.preventDefault();
      begin();
      return;
    }
    onKey(e, true);
  });
  document.addEventListener('keyup', (e) => onKey(e, false));

  function onPointer(event) {
    if (!running) return;
    if (document.pointerLockElement === canvas) {
      Module._snoff_pointer_by(event.movementX, event.movementY, scale);
    } else {
      const box = canvas.getBoundingClientRect();
      Module._snoff_pointer_at(Math.floor(event.clientX - box.left),
                               Math.floor(event.clientY - box.top), scale);
    }
  }
  document.addEventListener('mousemove', onPointer);
  document.addEventListener('mousedown', (e) => {
    if (state.phase === 'ready') {
      begin();
      return;
    }
    onPointer(e);
    if (running) Module._snoff_buttons(e.buttons);
    // The ship follows the pointer's moves beyond the window's edges where the browser allows.
    if (running && e.target === canvas && document.pointerLockElement !== canvas &&
        canvas.requestPointerLock) {
      try {
        const request = canvas.requestPointerLock();
        if (request && request.catch) request.catch(() => {});
      } catch (err) { /* not allowed here */ }
    }
  });
  document.addEventListener('mouseup', (e) => { if (running) Module._snoff_buttons(e.buttons); });
  document.addEventListener('contextmenu', (e) => e.preventDefault());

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
    Module._snoff_gamepad(1, x < -0.5 || pressed(14) ? 1 : 0, x > 0.5 || pressed(15) ? 1 : 0,
                          pressed(0) ? 1 : 0);
  }

  // ---- Time: a hidden tab stops the game and its sound; it goes on where it was.
  document.addEventListener('visibilitychange', () => {
    if (!running) return;
    if (document.hidden) {
      if (audio) audio.suspend();
    } else {
      Module._snoff_restart_clock();
      if (audio) audio.resume();
    }
  });

  function frame(now) {
    if (!running) return;
    pollGamepad();
    const ended = Module._snoff_frame(now, fast ? 1 : 0);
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
      state.rectsPut += count;
      if (state.phase === 'starting') {
        state.phase = 'running';
        state.firstFrameMs = performance.now() - state.startedAt;
      }
    }
    if (state.afterFrame) state.afterFrame();
    if (ended) {
      running = false;
      state.phase = 'ended';
      if (!playbackName && !passLimit) show('snoff has ended.\nReload the page to play again.');
      return;
    }
    requestAnimationFrame(frame);
  }

  function begin() {
    state.phase = 'starting';
    state.startedAt = performance.now();
    prompt.style.display = 'none';
    startAudio();
    Module._snoff_set_sound_rate(audio ? audio.sampleRate : 44100);
    const status = Module._snoff_start(files['playback.rec'] ? 1 : 0, trace ? 1 : 0, passLimit);
    state.status = status;
    if (status !== 0) {
      state.phase = 'failed';
      if (audio) audio.close();
      show(printed.join('\n'), true);
      return;
    }
    running = true;
    state.tunePosition = () => Module._snoff_tune_position();
    state.pass = () => Module._snoff_pass();
    state.passesLost = () => Module._snoff_passes_lost();
    state.audioState = () => (audio ? audio.state : 'none');
    requestAnimationFrame(frame);
  }

  // ---- The game's module: its files go in before anything of it runs.
  window.Module = {
    print: (line) => { console.log(line); },
    printErr: (line) => { printed.push(line); console.error(line); },
    onRuntimeInitialized: () => {
      fetched.then(() => {
        for (const name of Object.keys(files))
          if (files[name]) Module.FS.writeFile('/' + name, files[name]);
        if (playbackName && !files['playback.rec']) {
          state.phase = 'failed';
          show('snoff: cannot read the recording ' + playbackName.slice(0, 100), true);
          return;
        }
        state.phase = 'ready';
        prompt.textContent = 'snoff\n\nPress a key or click to start';
      });
    },
  };
  Module.locateFile = (path) => served(path);
  listed.then(() => {
    const script = document.createElement('script');
    script.src = served('snoff.js');
    script.onerror = () => show('snoff: the game could not be loaded (snoff.js).', true);
    document.body.appendChild(script);
  });
})();
