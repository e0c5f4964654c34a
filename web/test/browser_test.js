// The web build played in headless Chromium, the page served on 127.0.0.1:
//   node web/test/browser_test.js PAGE_DIR [--shots DIR]     (PAGE_DIR: build-web/page)
// Real touches reach the game through the browser (Chrome DevTools touch events), the game's
// state is read back through the page's drive hook (the protocol of `flail drive`).
'use strict';
const assert = require('assert');
const path = require('path');
const fs = require('fs');
const { main } = require('./harness.js');

const args = process.argv.slice(2);
const root = args[0];
const shotsAt = args.indexOf('--shots');
const shots = shotsAt >= 0 ? args[shotsAt + 1] : null;
if (!root || !fs.existsSync(path.join(root, 'flail.wasm'))) {
  console.error('usage: node browser_test.js PAGE_DIR [--shots DIR]  (no flail.wasm there: run scripts/web)');
  process.exit(2);
}


async function openPage(context, url) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console error: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  await page.goto(url);
  return { page, problems };
}

const drive = (page, cmd) => page.evaluate((c) => window.flailDrive(c), cmd);

// Polls the drive hook until `pred(answer)` holds.
async function until(page, cmd, pred, what, ms = 20000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await drive(page, cmd);
    if (pred(last)) return last;
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for ${what}; last answer ${JSON.stringify(last)}`);
}

const scene = async (page) => (await drive(page, { cmd: 'frames', n: 0 })).scene;
const pref = async (page, key) => (await drive(page, { cmd: 'prefs.get', key, type: 'int' })).value;
async function screenOf(page, objectPath) {
  // Moving the mouse pointer answers where an object is on the screen, without pressing anything.
  const a = await drive(page, { cmd: 'pointer', path: objectPath, action: 'move' });
  assert.ok(a.ok, `no object ${objectPath}: ${JSON.stringify(a)}`);
  return { x: a.screen[0], y: a.screen[1] };
}
async function waitFirstFrame(page) {
  await page.waitForFunction(() => window.flailPage && (window.flailPage.firstFrameAt !== null || window.flailPage.stoppedBy), null, { timeout: 30000 });
  return page.evaluate(() => ({ scenes: flailPage.scenes.map((s) => s.name), stoppedBy: flailPage.stoppedBy, at: flailPage.firstFrameAt }));
}
async function shot(page, name) {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name) });
}

// Several fingers at once through the DevTools protocol: each call sets every finger down now.
async function touches(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// Puts a finger on each start point and drags them all sideways by dx a step, in the same touch
// events, until every stick reads as `ok` wants; the sticks take fingers only once a fight's
// countdown is over, so the fingers are lifted and put down again until then.
async function pushSticks(page, cdp, fingers, sticks, what, ms = 20000) {
  const end = Date.now() + ms;
  let last = [];
  while (Date.now() < end) {
    await touches(cdp, 'touchStart', fingers.map((f) => ({ id: f.id, x: f.x, y: f.y })));
    for (let k = 1; k <= 6; ++k) {
      await touches(cdp, 'touchMove', fingers.map((f) => ({ id: f.id, x: f.x + f.dx * k, y: f.y })));
      await page.waitForTimeout(16);
    }
    await page.waitForTimeout(100);
    last = [];
    for (const s of sticks) last.push((await drive(page, { cmd: 'get', path: s.path, component: 'Joystick', field: 'Horizontal' })).value);
    if (sticks.every((s, i) => s.ok(last[i]))) return;
    await touches(cdp, 'touchEnd', []);
    await page.waitForTimeout(300);
  }
  throw new Error(`timed out waiting for ${what}; the sticks read ${JSON.stringify(last)}`);
}

// Waits for a new profile's daily panel, presses `button` on it with `press(x, y)` and waits until
// `times` the day's 25 gems are in.
async function claimDaily(page, button, press, times, what) {
  await until(page, { cmd: 'find', name: 'DailyReward(Clone)' }, (a) => a.exists, 'the daily panel');
  await page.waitForTimeout(600);  // the panel has come in
  const gem = await pref(page, 'gem');
  const at = await screenOf(page, button);
  await press(at.x, at.y);
  await until(page, { cmd: 'prefs.get', key: 'gem', type: 'int' }, (a) => a.value === gem + 25 * times, what);
}

// Waits until the game has run n more frames of its own (a busy machine runs fewer a second).
async function framesPass(page, n) {
  const f0 = (await drive(page, { cmd: 'frames', n: 0 })).frame;
  await until(page, { cmd: 'frames', n: 0 }, (a) => a.frame >= f0 + n, `${n} frames`);
}

// Where the player's fighter stands now, and how far right it gets over the next 60 frames, read
// every 10: the training room's bot walks in to fight, and a hit can throw the fighter back, so
// where it ends up says little about whether it walked.
async function walkedRight(page) {
  const x = async () => (await drive(page, { cmd: 'find', name: 'HERO/_BodyMain' })).position[0];
  const from = await x();
  let farthest = from;
  for (let k = 0; k < 6; ++k) {
    await framesPass(page, 10);
    farthest = Math.max(farthest, await x());
  }
  return { from, farthest };
}

const cases = [];
const test = (name, fn) => cases.push({ name, fn });

let browser, base;

test('a player\'s session: loading to the hub, the daily panel and play by touch, a touch drag moves the fighter, the gold kept over a reload, two fingers in versus', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const { page, problems } = await openPage(context, base + '?local');
  const first = await waitFirstFrame(page);
  assert.strictEqual(first.stoppedBy, null);
  assert.strictEqual(first.scenes[0], 'Loading', 'the game starts in the loading scene');
  await until(page, { cmd: 'frames', n: 0 }, (a) => a.scene === 'MainMenu', 'the hub');

  // The daily panel of a new profile, claimed by a finger.
  await until(page, { cmd: 'find', name: 'DailyReward(Clone)' }, (a) => a.exists, 'the daily panel');
  await page.waitForTimeout(600);  // the panel has come in
  await shot(page, 'hub-daily-1280x720.png');
  const gem = await pref(page, 'gem');
  const gold = await pref(page, 'gold');
  const claim = await screenOf(page, 'b_destroyParent2');
  await page.touchscreen.tap(claim.x, claim.y);
  await until(page, { cmd: 'find', name: 'DailyReward(Clone)' }, (a) => !a.exists, 'the daily panel to close');
  await until(page, { cmd: 'prefs.get', key: 'gem', type: 'int' }, (a) => a.value === gem + 25, 'the daily gems');
  const claimed = { gem: await pref(page, 'gem'), gold: await pref(page, 'gold') };
  assert.ok(claimed.gold >= gold);
  await page.waitForTimeout(300);
  await shot(page, 'hub-1280x720.png');

  // Play, by a finger: a new player's first story level begins with its intro.
  const play = await screenOf(page, 'Menu/0.Story/b_play');
  await page.touchscreen.tap(play.x, play.y);
  await until(page, { cmd: 'frames', n: 0 }, (a) => a.scene === 'Intro', 'the intro');

  // A finger dragged on the stick moves the player's fighter.
  await drive(page, { cmd: 'load', scene: 'TrainingRoom' });
  const cdp = await context.newCDPSession(page);
  const stick = await screenOf(page, 'Canvas/Joystick');
  await pushSticks(page, cdp, [{ id: 1, x: stick.x, y: stick.y, dx: 12 }],
    [{ path: 'Canvas/Joystick', ok: (h) => h > 0.5 }], 'the stick pushed right');
  const walk = await walkedRight(page);
  await shot(page, 'fight-1280x720.png');
  await touches(cdp, 'touchEnd', []);
  assert.ok(walk.farthest > walk.from + 1, `the fighter moved right: x ${walk.from} -> at most ${walk.farthest}`);

  // The profile survives a reload of the page.
  await page.evaluate(() => flailPage.saved());
  await page.reload();
  assert.strictEqual((await waitFirstFrame(page)).stoppedBy, null);
  assert.strictEqual(await pref(page, 'gem'), claimed.gem, 'the gems after a reload');
  assert.strictEqual(await pref(page, 'gold'), claimed.gold, 'the gold after a reload');

  // Versus on one screen: a thumb on each half steers each fighter, in the same frames.
  await drive(page, { cmd: 'load', scene: '5Versus' });
  await until(page, { cmd: 'frames', n: 0 }, (a) => a.scene === '5Versus', 'versus');
  const cdp2 = await context.newCDPSession(page);
  await pushSticks(page, cdp2, [{ id: 1, x: 320, y: 420, dx: 20 }, { id: 2, x: 960, y: 420, dx: -20 }],
    [{ path: 'Canvas/Joystick', ok: (h) => h === 1 }, { path: 'Canvas/Joystick2', ok: (h) => h === -1 }],
    'both sticks pushed at once, towards each other');
  // Each fighter answers its own stick (the fighter's control is being driven).
  for (const hero of ['HERO', 'HERO2']) {
    const driven = await drive(page, { cmd: 'get', path: hero + '/_BodyMain', component: 'Controll', field: 'massLow' });
    assert.strictEqual(driven.value, 1, `${hero} is steered by its thumb`);
  }
  await touches(cdp2, 'touchEnd', []);

  assert.deepStrictEqual(problems, []);
  await context.close();
});

test('the mouse, the keys and sound as on the desktop: a click claims the daily panel, the game\'s sound runs, the arrow keys steer the fighter', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const { page, problems } = await openPage(context, base + '?local');
  await waitFirstFrame(page);
  await until(page, { cmd: 'frames', n: 0 }, (a) => a.scene === 'MainMenu', 'the hub');

  await claimDaily(page, 'b_destroyParent2', (x, y) => page.mouse.click(x, y), 1, 'the daily gems claimed by a click');
  const sound = await page.evaluate(() => flailPage.soundStates());
  assert.ok(sound.length > 0, 'the game opened its sound');
  await page.waitForFunction(() => flailPage.soundStates().every((s) => s === 'running'), null, { timeout: 5000 });

  // The stick follows the arrow keys once the countdown is over; the fighter walks right.
  await drive(page, { cmd: 'load', scene: 'TrainingRoom' });
  await page.keyboard.down('ArrowRight');
  await until(page, { cmd: 'get', path: 'Canvas/Joystick', component: 'Joystick', field: 'Horizontal' }, (a) => a.value > 0.5, 'the stick pushed by the right arrow key');
  const walk = await walkedRight(page);
  await page.keyboard.up('ArrowRight');
  assert.ok(walk.farthest > walk.from + 1, `the fighter moved right on the key: x ${walk.from} -> at most ${walk.farthest}`);

  assert.deepStrictEqual(problems, []);
  await context.close();
});

test('a rewarded video through the page\'s bridge: the daily panel\'s video claim pays three times', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const { page, problems } = await openPage(context, base + '?local');
  const asked = [];
  page.on('console', (m) => { if (/^\[flailBridge\] openAd/.test(m.text())) asked.push(m.text()); });
  await waitFirstFrame(page);
  // window.flailBridge.openAd grants the video; its answer comes back through EngineMessages.send.
  await claimDaily(page, 'b_receive2dailyRew', (x, y) => page.touchscreen.tap(x, y), 3, 'three times the daily gems');
  assert.strictEqual(asked.length, 1, `the bridge was asked for one video: ${JSON.stringify(asked)}`);
  assert.deepStrictEqual(problems, []);
  await context.close();
});

test('the hub and a fight on a phone\'s 800x360 screen', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 360 }, hasTouch: true, deviceScaleFactor: 2 });
  const { page, problems } = await openPage(context, base + '?local');
  await waitFirstFrame(page);
  await until(page, { cmd: 'frames', n: 0 }, (a) => a.scene === 'MainMenu', 'the hub');
  await page.waitForTimeout(1500);
  await shot(page, 'hub-800x360.png');
  await drive(page, { cmd: 'load', scene: 'TrainingRoom' });
  await page.waitForTimeout(4000);  // past the countdown
  await shot(page, 'fight-800x360.png');
  assert.deepStrictEqual(problems, []);
  await context.close();
});

test('a second tab of the page is refused while the first plays on', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const first = await openPage(context, base + '?local');
  await waitFirstFrame(first.page);
  const second = await openPage(context, base + '?local');
  await second.page.waitForFunction(() => flailPage.stoppedBy === 'second tab');
  assert.match(await second.page.textContent('#status'), /already open in another tab/);
  assert.strictEqual(await second.page.evaluate(() => typeof window.Module), 'undefined', 'the second tab never starts the game');
  const t0 = (await drive(first.page, { cmd: 'frames', n: 0 })).frame;
  await first.page.waitForTimeout(300);
  assert.ok((await drive(first.page, { cmd: 'frames', n: 0 })).frame > t0, 'the first tab still plays');
  assert.deepStrictEqual([...first.problems, ...second.problems], []);
  await context.close();
});

test('without IndexedDB (a private window) the game plays on a throwaway profile and says so once', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('storage is off', 'SecurityError'); } });
  });
  const warnings = [];
  const { page, problems } = await (async () => {
    const page = await context.newPage();
    const problems = [];
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(m.text());
      if (m.type() === 'warning' && /throwaway profile/.test(m.text())) warnings.push(m.text());
    });
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(base + '?local');
    return { page, problems };
  })();
  assert.strictEqual((await waitFirstFrame(page)).stoppedBy, null);
  await until(page, { cmd: 'frames', n: 0 }, (a) => a.scene === 'MainMenu', 'the hub');
  assert.strictEqual(await page.evaluate(() => flailPage.profileMode), 'memory');
  assert.match(await page.textContent('#notice'), /throwaway profile/);
  await drive(page, { cmd: 'prefs.set', key: 'gold', value: 1234 });
  assert.strictEqual(await pref(page, 'gold'), 1234, 'the throwaway profile keeps values while the page lives');
  assert.strictEqual(warnings.length, 1, 'said once');
  assert.deepStrictEqual(problems, []);
  await context.close();
});

test('a damaged stored profile is refused with its reason and left as it was', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const { page } = await openPage(context, base + '?local');
  await waitFirstFrame(page);
  await until(page, { cmd: 'frames', n: 0 }, (a) => a.scene === 'MainMenu', 'the hub');
  await page.evaluate(() => flailPage.saved());
  // Damage the stored file: stop the game, write over it, copy that to IndexedDB.
  const damaged = 'SQLite format 3\u0000' + 'this is no longer a profile '.repeat(200);
  await page.evaluate(async (text) => {
    Module.ccall('flail_stop', null, [], []);
    FS.writeFile('/profile/profile.db', text);
    for (const f of ['/profile/profile.db-wal', '/profile/profile.db-shm']) {
      try { FS.unlink(f); } catch (e) { /* not there */ }
    }
    await new Promise((resolve, reject) => FS.syncfs(false, (err) => (err ? reject(err) : resolve())));
  }, damaged);
  await page.reload();
  const r = await waitFirstFrame(page);
  assert.match(String(r.stoppedBy), /profile \/profile\/profile\.db is not a SQLite database - it was left untouched/);
  assert.match(await page.textContent('#status'), /not a SQLite database/);
  // What IndexedDB holds is still the damaged file, byte for byte.
  const stored = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/profile');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/profile/profile.db');
      get.onsuccess = () => resolve(new TextDecoder().decode(get.result.contents));
      get.onerror = () => reject(get.error);
    };
  }));
  assert.strictEqual(stored, damaged);
  await context.close();
});

main(root, cases, (started) => ({ browser, base } = started));
