// The page around the game: starts it, keeps its profile in IndexedDB, refuses a second tab,
// starts sound on the first touch, and gives tests the drive protocol (window.flailDrive).
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const statusBox = document.getElementById('status');
  const noticeBox = document.getElementById('notice');
  const canvas = document.getElementById('canvas');
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  const say = (text) => { statusBox.hidden = false; statusBox.textContent = text; };
  const notice = (text) => { noticeBox.hidden = false; noticeBox.textContent = text; };

  // ---- the profile's copy in IndexedDB ----
  let syncing = false, again = false;
  const waiters = [];
  function saveProfile() {
    if (page.profileMode !== 'idb' || !window.FS) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('flail: the profile could not be copied to IndexedDB:', err);
      if (again) { again = false; saveProfile(); return; }
      while (waiters.length) waiters.shift()();
    });
  }

  const page = window.flailPage = {
    profileMode: 'idb',  // 'idb': /profile/profile.db kept in IndexedDB; 'memory': throwaway
    firstFrameAt: null,
    stoppedBy: null,     // the reason the game did not start or stopped
    profilePath() { return this.profileMode === 'idb' ? '/profile/profile.db' : ':memory:'; },
    // Automated runs (?local) reach only this machine.
    loopbackOnly() { return params.has('local'); },
    // The relay of online matches, "HOST:PORT" from ?relay= ('' = the game's settings).
    relayAddress() { return params.get('relay') || ''; },
    scenes: [],          // every scene the game went to, in order, with the time it did (ms)
    sceneShown(name) { this.scenes.push({ name, at: performance.now() }); },
    firstFrame() {
      this.firstFrameAt = performance.now();
      statusBox.hidden = true;
      window.dispatchEvent(new Event('flail-first-frame'));
    },
    saveProfile,
    // The state of every audio context the game made ('suspended' until the first touch, click or key).
    soundStates() { return contexts.map((c) => c.state); },
    // Resolves once every write the game committed so far is in IndexedDB.
    saved() {
      return new Promise((resolve) => {
        if (!syncing) resolve(); else waiters.push(resolve);
      });
    },
    fatal(message) {
      this.stoppedBy = message;
      say(message);
    },
    quit() {
      saveProfile();
      if (typeof window.flailBridge.quit === 'function') window.flailBridge.quit();
      say('flail has ended. Reload the page to play again.');
    },
  };
  // A hidden or closed page keeps what was saved.
  window.addEventListener('pagehide', saveProfile);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') saveProfile(); });

  // ---- sound: browsers start audio only after a touch, a click or a key ----
  const contexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...a) { super(...a); contexts.push(this); }
    };
  }
  const startSound = () => {
    for (const c of contexts) if (c.state === 'suspended') c.resume().catch(() => {});
  };
  for (const ev of ['pointerdown', 'touchstart', 'keydown']) window.addEventListener(ev, startSound, { capture: true });

  // A phone plays in landscape, full screen, once the player touched it.
  window.addEventListener('touchend', function once() {
    window.removeEventListener('touchend', once);
    if (navigator.webdriver || !matchMedia('(pointer: coarse)').matches) return;
    const el = document.documentElement;
    if (el.requestFullscreen) {
      el.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    }
  });

  // ---- the hooks for tests and the Android package ----
  window.flailDrive = (cmd) => {
    if (!window.Module || !Module.calledRun) return { ok: false, error: 'the game has not started' };
    const line = typeof cmd === 'string' ? cmd : JSON.stringify(cmd);
    return JSON.parse(Module.ccall('flail_drive', 'string', ['string'], [line]));
  };
  // The game's frame figures since the last call: {cost, interval} in ms.
  window.flailFrameStats = () => JSON.parse(Module.ccall('flail_frame_stats', 'string', [], []));
  window.flailKey = (name) => (window.Module && Module.calledRun ? Module.ccall('flail_key', 'number', ['string'], [String(name)]) === 1 : false);

  // ---- starting ----
  function indexedDbUsable() {
    return new Promise((resolve) => {
      try {
        const r = window.indexedDB.open('flail-check');
        r.onsuccess = () => { r.result.close(); resolve(true); };
        r.onerror = () => resolve(false);
        r.onblocked = () => resolve(false);
      } catch (e) {
        resolve(false);
      }
    });
  }

  function load(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(s);
    });
  }

  const logLine = (text) => {
    if (text.startsWith('[error]')) console.error(text);
    else if (text.startsWith('[warning]')) console.warn(text);
    else console.info(text);
  };

  async function start() {
    say('flail: loading');
    if (!(await indexedDbUsable())) {
      page.profileMode = 'memory';
      const text = 'This browser keeps nothing for this page (a private window?): you play on a throwaway profile, gone when the tab closes.';
      notice(text);
      console.warn('flail: ' + text);
      setTimeout(() => { noticeBox.hidden = true; }, 8000);
    }
    window.Module = {
      canvas,
      print: (t) => console.log(t),
      printErr: logLine,
      setStatus: (t) => { if (t && page.firstFrameAt === null && !page.stoppedBy) say('flail: ' + t.replace(/\(.*\)/, '').trim().toLowerCase()); },
      preRun: [() => {
        if (page.profileMode !== 'idb') return;
        FS.mkdir('/profile');
        FS.mount(FS.filesystems.IDBFS, {}, '/profile');
        Module.addRunDependency('flail-profile');
        FS.syncfs(true, (err) => {
          if (err) {
            // Nothing is written back to a store that could not be read.
            page.profileMode = 'memory';
            const text = 'The saved profile could not be read from this browser\'s storage: you play on a throwaway profile.';
            notice(text);
            console.warn('flail: ' + text, err);
          }
          Module.removeRunDependency('flail-profile');
        });
      }],
      onRuntimeInitialized() {
        window.EngineMessages.attach((o, m, a) =>
          Module.ccall('flail_engine_message', null, ['string', 'string', 'string'], [o, m, a]));
      },
      onAbort: (what) => page.fatal('flail stopped: ' + what),
    };
    try {
      await load('flail.data.js');
      await load('flail.js');
    } catch (e) {
      page.fatal(e.message);
    }
  }

  // One page holds the profile at a time: a second tab is refused, as a second game on the
  // desktop is.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('flail-profile', { ifAvailable: true }, (lock) => {
      if (!lock) {
        page.stoppedBy = 'second tab';
        say('flail is already open in another tab or window of this browser. Close it, then reload this page.');
        return undefined;
      }
      start();
      return new Promise(() => {});  // held while the page lives
    });
  } else {
    start();
  }
})();
