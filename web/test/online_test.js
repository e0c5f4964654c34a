// Online versus between web builds: two pages of the web build in headless Chromium (each in a
// browser context of its own: its own profile, its own tab lock) meet through `flail relay` on
// 127.0.0.1 and play a friend match to its end with scripted sticks, as tests/online/online_match.py
// plays two desktop games. Then a desktop game and a page try one room.
//   node web/test/online_test.js PAGE_DIR FLAIL [--shots DIR]
// PAGE_DIR: build-web/page; FLAIL: the desktop build's flail (its relay, its replay player and
// the desktop game of the mixed room). Next to PAGE_DIR's folder, replay_check.js plays the
// pages' kept rounds again with the web build's code under Node.js.
'use strict';
const assert = require('assert');
const path = require('path');
const fs = require('fs');
const os = require('os');
const readline = require('readline');
const { spawn, spawnSync } = require('child_process');
const crypto = require('crypto');
const http = require('http');
const { main } = require('./harness.js');

const args = process.argv.slice(2);
const [root, flail] = args;
const shotsAt = args.indexOf('--shots');
const shots = shotsAt >= 0 ? args[shotsAt + 1] : null;
if (!root || !flail || !fs.existsSync(path.join(root, 'flail.wasm')) || !fs.existsSync(flail)) {
  console.error('usage: node online_test.js PAGE_DIR FLAIL [--shots DIR]  (PAGE_DIR with flail.wasm: run scripts/web)');
  process.exit(2);
}
const replayCheck = path.join(root, '..', 'replay_check.js');
const content = path.resolve(__dirname, '..', '..', 'content');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'flail-online-web-'));

const ONLINE = 'Menu/100.Online';
const PANEL = 'HubCanvas/friendMatch/friendPanel';
const VIEW = { width: 800, height: 450 };

// `flail relay` on a free port of 127.0.0.1; the scripted games send frames as fast as they
// compute them, beyond the rate of play.
function startRelay() {
  const p = spawn(flail, ['relay', '--port', '0', '--seed', '11', '--rate', '100000'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: p.stdout });
    lines.once('line', (line) => {
      if (!/listening on 127\.0\.0\.1:\d+$/.test(line)) reject(new Error('the relay did not start: ' + line));
      else resolve({ proc: p, address: line.split(' ').pop() });
    });
    p.once('exit', (code) => reject(new Error('the relay ended at once, exit ' + code)));
  });
}

// A relay that answers each connection's hello with the next of `replies` ({ text } or
// { bytes }), as a relay gone wrong or a stranger on its port would: a WebSocket server of a
// few lines on 127.0.0.1.
function hostileRelay(replies) {
  const server = http.createServer();
  let next = 0;
  server.on('upgrade', (req, socket) => {
    socket.on('error', () => {});
    const accept = crypto.createHash('sha1').update(req.headers['sec-websocket-key'] + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
    socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
    const reply = replies[Math.min(next++, replies.length - 1)];
    socket.once('data', () => {  // the hello
      const payload = reply.text !== undefined ? Buffer.from(reply.text) : reply.bytes;
      const head = payload.length < 126 ? Buffer.from([0x80 | (reply.text !== undefined ? 1 : 2), payload.length])
        : Buffer.from([0x82, 126, payload.length >> 8, payload.length & 255]);
      socket.write(Buffer.concat([head, payload]));
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A page of the web build, driven through window.flailDrive.
class Tab {
  constructor(name, page, problems) {
    this.name = name;
    this.page = page;
    this.problems = problems;
  }
  async cmd(c) {
    const a = await this.page.evaluate((x) => window.flailDrive(x), c);
    if (!a.ok) throw new Error(`${this.name}: ${JSON.stringify(c)} -> ${a.error}`);
    return a;
  }
  // Runs the match n more of its frames (from its start when it has not begun), giving the
  // browser its thread back whenever the other side's input is not there yet, until it has run
  // them or is over. The loop is the page's own: one evaluate for the whole wait.
  run(n, timeout = 120) {
    return this.page.evaluate(async ({ n, timeout }) => {
      const end = performance.now() + timeout * 1000;
      const status = window.flailDrive({ cmd: 'online.status' });
      const target = status.phase === 'playing' ? status.frames + n : n;
      let a;
      for (;;) {
        // The page's own frames ran on since the last answer: what is left is counted now.
        const now = window.flailDrive({ cmd: 'online.status' });
        const left = now.phase === 'playing' ? Math.max(0, target - now.frames) : target;
        a = window.flailDrive({ cmd: 'online.frames', n: left, wait: false, timeout: 30 });
        if (!a.ok) return a;
        if (a.phase === 'idle' || (!a.blocked && a.phase === 'playing' && a.frames >= target)) return a;
        if (performance.now() > end) return { ok: false, error: `the match did not reach frame ${target} in ${timeout} s: ${JSON.stringify(a)}` };
        await new Promise((r) => setTimeout(r, 0));
      }
    }, { n, timeout }).then((a) => {
      if (!a.ok) throw new Error(`${this.name}: ${a.error}`);
      return a;
    });
  }
  // Several commands in one turn of the page's thread (no socket message comes between them).
  async cmds(list) {
    const answers = await this.page.evaluate((l) => l.map((x) => window.flailDrive(x)), list);
    answers.forEach((a, i) => { if (!a.ok) throw new Error(`${this.name}: ${JSON.stringify(list[i])} -> ${a.error}`); });
    return answers;
  }
  // The page's own frames go on meanwhile.
  pause() { return this.page.waitForTimeout(20); }
  async readFile(file) {
    return Buffer.from(await this.page.evaluate((f) => Array.from(FS.readFile(f)), file));
  }
  async listDir(dir) {
    return this.page.evaluate((d) => { try { return FS.readdir(d).filter((f) => f !== '.' && f !== '..'); } catch (e) { return []; } }, dir);
  }
}

// A desktop game under `flail drive` (commands on its standard input, answers on its output).
class Desktop {
  constructor(name, relay) {
    this.name = name;
    const folder = path.join(work, name);
    fs.mkdirSync(folder, { recursive: true });
    this.p = spawn(flail, ['drive', '--profile', path.join(folder, 'profile.db'), '--relay', relay, '--seed', '3'],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    this.answers = [];
    this.waiting = [];
    readline.createInterface({ input: this.p.stdout }).on('line', (l) => {
      const w = this.waiting.shift();
      if (w) w(l); else this.answers.push(l);
    });
  }
  cmd(c) {
    this.p.stdin.write(JSON.stringify(c) + '\n');
    return new Promise((resolve) => {
      const got = (l) => resolve(l);
      if (this.answers.length) got(this.answers.shift()); else this.waiting.push(got);
    }).then((l) => {
      const a = JSON.parse(l);
      if (!a.ok) throw new Error(`${this.name}: ${JSON.stringify(c)} -> ${a.error}`);
      return a;
    });
  }
  // A game under drive runs only the frames it is told to.
  async pause() {
    await this.cmd({ cmd: 'frames', n: 1, dt: 0.02 });
    await new Promise((r) => setTimeout(r, 10));
  }
  end() {
    this.p.stdin.end();
    return new Promise((resolve) => this.p.once('exit', resolve));
  }
}

// Polls the game's online status until `pred` holds.
async function untilStatus(g, pred, what, ms = 20000) {
  const end = Date.now() + ms;
  let s;
  while (Date.now() < end) {
    s = await g.cmd({ cmd: 'online.status' });
    if (pred(s)) return s;
    await g.pause();
  }
  throw new Error(`${g.name}: timed out waiting for ${what}; last ${JSON.stringify(s)}`);
}

// The hub's online page, with no daily panel over it; `arena` is the versus arena its arrows chose.
async function toHub(g, arena) {
  await g.cmd({ cmd: 'clock', now: '2026-12-23T10:00:00' });
  await g.cmd({ cmd: 'prefs.set', key: 'dailyRew5', value: 23 });
  await g.cmd({ cmd: 'prefs.set', key: 'weekDay4', value: 23 });
  await g.cmd({ cmd: 'load', scene: 'Loading' });
  await g.cmd({ cmd: 'frames', n: 3, dt: 0.02 });
  await g.cmd({ cmd: 'prefs.set', key: 'StoryLevel', type: 'string', value: '20' });  // the online page is open
  if (arena !== undefined) await g.cmd({ cmd: 'prefs.set', key: 'versusArena', value: arena });
  await g.cmd({ cmd: 'load', scene: 'MainMenu' });
  await g.cmd({ cmd: 'frames', n: 3, dt: 0.02 });
  await g.cmd({ cmd: 'pointer', path: 'TabBar/b_online', action: 'tap' });
  await g.cmd({ cmd: 'frames', n: 2, dt: 0.02 });
}

async function join(g, code) {
  await g.cmd({ cmd: 'pointer', path: ONLINE + '/b_friend', action: 'tap' });
  await g.cmd({ cmd: 'frames', n: 2, dt: 0.02 });
  await g.cmd({ cmd: 'text', path: PANEL + '/t_roomCode', value: code });
  await g.cmd({ cmd: 'pointer', path: PANEL + '/b_friendJoin', action: 'tap' });
  if (g instanceof Tab) {
    // A page's own frames would play the match as soon as it starts: it is held at its first
    // frame (online.frames of none) until the script runs it, as a desktop game under drive is.
    await g.cmds([{ cmd: 'frames', n: 2, dt: 0.02 }, { cmd: 'online.frames', n: 0, wait: false }]);
  } else {
    await g.cmd({ cmd: 'frames', n: 2, dt: 0.02 });
  }
}

async function openTab(browser, name, url) {
  const context = await browser.newContext({ viewport: VIEW });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`${name}: console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`${name}: page error: ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.flailPage && (window.flailPage.firstFrameAt !== null || window.flailPage.stoppedBy), null, { timeout: 60000 });
  assert.strictEqual(await page.evaluate(() => flailPage.stoppedBy), null, `${name} started`);
  return { context, tab: new Tab(name, page, problems) };
}

const steer = (g, x, y) => g.cmd({ cmd: 'pad', pad: 1, x, y });
// The attacker's stick goes round: up, forward, down, back, with a step more forward than back.
const whirl = (f) => [[0, 1], [f, 1], [f, 0], [f, 0], [f, -1], [0, -1], [-f, -1], [-f, 0], [-f, 1]];
const both = (tabs, n) => Promise.all(tabs.map((t) => t.run(n)));
async function bodyX(g, fighter) {
  const f = await g.cmd({ cmd: 'find', name: fighter + '/_BodyMain' });
  return f.exists ? f.position[0] : null;
}

// One round: the defender backs off to its wall and stands; the attacker walks up to it and
// whirls its sword there. Both pages run the same frames, so the first page's fighters stand
// where the second's do.
async function playRound(tabs, attacker, roundsBefore, atFrame) {
  const a = tabs[attacker], d = tabs[1 - attacker];
  await both(tabs, 150);  // the countdown
  await steer(d, attacker === 0 ? 1 : -1, 0);
  await both(tabs, 40);
  await steer(d, 0, 0);
  let step = 0;
  for (let i = 0; i < 3000; ++i) {
    const me = await bodyX(tabs[0], attacker === 0 ? 'HERO' : 'HERO2');
    const other = await bodyX(tabs[0], attacker === 0 ? 'HERO2' : 'HERO');
    if (me === null || other === null) await steer(a, 0, 0);
    else if (Math.abs(other - me) > 2.5) await steer(a, other > me ? 1 : -1, 0);
    else await steer(a, ...whirl(other > me ? 1 : -1)[step++ % 9]);
    const reports = await both(tabs, 3);
    if (atFrame) await atFrame(reports);
    if (reports[0].rounds.length > roundsBefore || reports[0].phase !== 'playing') {
      await steer(a, 0, 0);
      return reports;
    }
  }
  throw new Error(`round ${roundsBefore + 1} did not end`);
}

async function shot(tab, name) {
  if (!shots) return null;
  fs.mkdirSync(shots, { recursive: true });
  const file = path.join(shots, name);
  await tab.page.screenshot({ path: file });
  return file;
}

// The two tabs' pictures side by side in one picture (a page of the same browser lays them out).
async function sideBySide(browser, files, name) {
  if (!shots) return;
  const page = await browser.newPage({ viewport: { width: VIEW.width * 2 + 12, height: VIEW.height + 40 } });
  const img = (f) => `<figure style="margin:0"><img src="data:image/png;base64,${fs.readFileSync(f).toString('base64')}">` +
    `<figcaption style="font:14px sans-serif;color:#ddd">${path.basename(f)}</figcaption></figure>`;
  await page.setContent(`<body style="margin:0;background:#222;display:flex;gap:12px">${files.map(img).join('')}</body>`);
  await page.screenshot({ path: path.join(shots, name) });
  await page.close();
}

const cases = [];
const test = (name, fn) => cases.push({ name, fn });
let browser, base, relay;

test('two pages meet in a room and play a match to its end: the same body hash after every frame, the same rounds and winner, back at the hub, every kept round plays back', async () => {
  const url = `${base}?local&relay=${relay.address}`;
  const first = await openTab(browser, 'first', url);
  const second = await openTab(browser, 'second', url);
  const tabs = [first.tab, second.tab];
  await toHub(tabs[0], 1);  // the first seat picks the hall
  await toHub(tabs[1], 3);
  await join(tabs[0], '4321');
  await untilStatus(tabs[0], (s) => s.phase === 'waiting', 'the first page to wait in its room');
  await join(tabs[1], '4321');
  await untilStatus(tabs[1], (s) => s.phase === 'playing', 'the second page to start the match');

  let pictures = null;
  const midMatch = async (reps) => {
    if (pictures || reps[0].frames < 400) return;
    assert.strictEqual(reps[0].frames, reps[1].frames, `both pages ran to the same frame: ${JSON.stringify(reps)}`);
    pictures = [await shot(tabs[0], 'online-first.png'), await shot(tabs[1], 'online-second.png')];
    const [a, b] = await Promise.all(tabs.map((t) => t.cmd({ cmd: 'online.status' })));
    assert.strictEqual(a.frames, b.frames, 'the two pictures are of the same frame');
  };
  let reports;
  for (let r = 0; ; ++r) {
    reports = await playRound(tabs, r % 2, r, midMatch);
    if (reports[0].phase !== 'playing') break;
    assert.ok(r < 7, 'a winner within 7 rounds');
  }
  if (pictures && pictures[0]) await sideBySide(browser, pictures, 'online-two-tabs.png');
  // The winner's pause, then both are back at the hub.
  for (let i = 0; i < 2; ++i) if (reports[i].phase === 'playing') reports[i] = await tabs[i].run(1e6, 60);
  const [a, b] = reports;
  console.log(`first:  ${JSON.stringify(a)}\nsecond: ${JSON.stringify(b)}`);
  assert.deepStrictEqual(a.rounds, b.rounds, 'the same rounds on both');
  assert.strictEqual(a.end, b.end);
  assert.match(a.end, /^won by player [12]$/);
  assert.strictEqual(a.frames, b.frames, 'the same frames on both');
  assert.ok(a.hashesCompared >= Math.floor(a.frames / 30) - 1, `hashes compared every 30 frames: ${a.hashesCompared}`);
  for (const t of tabs) assert.strictEqual((await t.cmd({ cmd: 'frames', n: 2, dt: 0.02 })).scene, 'MainMenu', `${t.name} is back at the hub`);

  const hashes = [];
  for (const t of tabs) {
    await t.cmd({ cmd: 'online.hashes', file: '/tmp/online.hashes' });
    hashes.push((await t.readFile('/tmp/online.hashes')).toString().split('\n').filter(Boolean));
  }
  assert.strictEqual(hashes[0].length, a.frames, 'a body hash for every frame');
  const differ = hashes[0].findIndex((h, i) => h !== hashes[1][i]);
  assert.strictEqual(differ, -1, `the body hashes differ from frame ${differ + 1} on`);
  const waited = a.waits + b.waits;
  console.log(`${a.frames} frames, the same body hash after every one; ${waited} waits for input ` +
    `(${(100 * waited / (2 * a.frames)).toFixed(2)}% of the frames), longest ${Math.max(a.longestWait, b.longestWait).toFixed(3)} s`);

  // Every round each page kept, out of the page's files, played again by the web build's code.
  const kept = [];
  for (const t of tabs) {
    await t.page.evaluate(() => flailPage.saved());
    const names = (await t.listDir('/profile/replays')).filter((f) => f.includes(a.scene) && f.endsWith('.flailreplay')).sort();
    assert.strictEqual(names.length, a.rounds.length, `${t.name} kept every round: ${JSON.stringify(names)}`);
    const folder = path.join(work, t.name + '-replays');
    fs.mkdirSync(folder, { recursive: true });
    for (const n of names) {
      const file = path.join(folder, n);
      fs.writeFileSync(file, await t.readFile('/profile/replays/' + n));
      kept.push(file);
    }
  }
  // (Node's fetch would take the .wasm's path for an address.)
  const again = spawnSync(process.execPath, ['--no-experimental-fetch', replayCheck, ...kept],
    { env: { ...process.env, FLAIL_CONTENT: content }, encoding: 'utf8', timeout: 300000 });
  assert.strictEqual(again.status, 0, `the web build plays the pages' rounds back frame for frame:\n${again.stdout}${String(again.stderr).slice(-2000)}`);
  console.log(`each page kept ${a.rounds.length} rounds; each plays back frame for frame in the web build`);

  // The same rounds played by the desktop build: does it compute the same fight?
  const webBuild = again.stdout.split('\n')[0].replace(/^build /, '');
  const desktop = kept.map((f) => spawnSync(flail, ['replay', f], { encoding: 'utf8', timeout: 300000 }));
  const desktopSame = desktop.every((r) => r.status === 0);
  for (const [i, r] of desktop.entries()) console.log(`desktop build: ${r.stdout.trim().split('\n').pop()} (${path.basename(kept[i])})`);
  console.log(`web build ${webBuild}; the desktop build ${desktopSame ? 'plays every round the same' : 'plays the rounds differently'}`);
  global.desktopPlaysWebRounds = desktopSame;
  global.webBuild = webBuild;

  assert.deepStrictEqual([...tabs[0].problems, ...tabs[1].problems], []);
  await first.context.close();
  await second.context.close();
});

test('a desktop game and a page in one room: the second to come is refused as another build while the first waits on', async () => {
  const url = `${base}?local&relay=${relay.address}`;
  const { context, tab } = await openTab(browser, 'page', url);
  const desk = new Desktop('desktop', relay.address);
  try {
    await toHub(tab, 1);
    await toHub(desk, 1);
    // The desktop game waits in room 1111; the page comes second.
    await join(desk, '1111');
    const deskWaits = await untilStatus(desk, (s) => s.phase !== 'connecting', 'the desktop game to reach its room');
    assert.strictEqual(deskWaits.phase, 'waiting');
    await join(tab, '1111');
    const refused = await untilStatus(tab, (s) => s.phase === 'idle', 'the page to be refused');
    assert.strictEqual(refused.status, '对方的版本不同, 无法对战');
    assert.strictEqual((await desk.cmd({ cmd: 'online.status' })).phase, 'waiting', 'the desktop game still waits');
    const builds = [refused.build, deskWaits.build];
    // The other way round in room 2222: the page waits, the desktop game is refused.
    await tab.cmd({ cmd: 'text', path: PANEL + '/t_roomCode', value: '2222' });  // the panel is still open
    await tab.cmd({ cmd: 'pointer', path: PANEL + '/b_friendJoin', action: 'tap' });
    await untilStatus(tab, (s) => s.phase === 'waiting', 'the page to wait in room 2222');
    await desk.cmd({ cmd: 'pointer', path: PANEL + '/b_friendCancel', action: 'tap' });
    await untilStatus(desk, (s) => s.phase === 'idle', 'the desktop game to leave room 1111');
    await join(desk, '2222');
    const deskRefused = await untilStatus(desk, (s) => s.phase === 'idle', 'the desktop game to be refused');
    assert.strictEqual(deskRefused.status, '对方的版本不同, 无法对战');
    assert.strictEqual((await tab.cmd({ cmd: 'online.status' })).phase, 'waiting', 'the page still waits');
    console.log(`refused both ways: web build ${builds[0]}, desktop build ${builds[1]}`);
    // Honest: the desktop build played the pages' rounds differently (the first case), and the
    // maths part of the two fingerprints differs too, not only the compilers' names.
    if (global.desktopPlaysWebRounds === false) assert.notStrictEqual(/maths (\w+)/.exec(builds[0])[1], /maths (\w+)/.exec(builds[1])[1]);
    if (global.webBuild) assert.strictEqual(builds[0], global.webBuild, 'the page and the web build under Node.js are one build');
    assert.deepStrictEqual(tab.problems, []);
  } finally {
    await desk.end();
    await context.close();
  }
});

test('a relay that sends what no relay sends (a message too long, bytes that are no message, text) is left, and the page says why', async () => {
  const cases = [
    { bytes: Buffer.alloc(300, 7), line: /^无法连接服务器 \(the relay sent a message of 300 bytes \(at most 64\)\)$/ },
    { bytes: Buffer.from([0xff, 1, 2, 3, 4, 5, 6, 7]), line: /^无法连接服务器 \(the relay sent a message that cannot be read: / },
    { text: 'hello', line: /^无法连接服务器 \(the relay sent a text message\)$/ },
  ];
  const server = await hostileRelay(cases);
  const { context, tab } = await openTab(browser, 'page', `${base}?local&relay=127.0.0.1:${server.address().port}`);
  try {
    await toHub(tab, 1);
    await join(tab, '3000');
    for (const [i, c] of cases.entries()) {
      if (i > 0) {  // again, to the next reply
        const [, , again] = await tab.cmds([{ cmd: 'pointer', path: PANEL + '/b_friendJoin', action: 'tap' },
          { cmd: 'frames', n: 2, dt: 0.02 }, { cmd: 'online.status' }]);
        assert.strictEqual(again.phase, 'connecting');
      }
      const s = await untilStatus(tab, (x) => x.phase === 'idle', `the page to leave relay ${i + 1}`);
      assert.match(s.status, c.line);
      await tab.cmd({ cmd: 'frames', n: 2, dt: 0.02 });
      assert.match((await tab.cmd({ cmd: 'online.status' })).status, c.line, 'the line stays');
    }
    assert.deepStrictEqual(tab.problems, []);
  } finally {
    server.close();
    await context.close();
  }
});

main(root, cases, async (started) => {
  ({ browser, base } = started);
  relay = await startRelay();
}, async () => {
  relay.proc.kill();
  fs.rmSync(work, { recursive: true, force: true });
});
