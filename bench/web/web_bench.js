// The web build's figures, measured side by side in one run:
//   node bench/web/web_bench.js [BUILD_DIR] [BUILD_WEB_DIR]     (defaults build, build-web)
// - the page's download: every byte the browser fetched to show the hub (and the same files
//   gzip-compressed, as a server that compresses would send them)
// - load to the first hub frame in headless Chromium on 127.0.0.1 (from the navigation's start)
// - a fight's game step without drawing: native (BUILD_DIR/bench/bench_fight_step) and WebAssembly
//   (BUILD_WEB_DIR/fight_step.js under Node.js), the same program and fight, one after the other
// - the browser's frame time in a five-fighter fight ("1multiplayer5"): the game's work in each
//   frame callback and the time between frame callbacks
// Run it on a quiet machine; it prints what it measured.
'use strict';
const path = require('path');
const fs = require('fs');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { chromium } = require(path.join(__dirname, '../../web/node_modules/playwright-core'));
const { serve } = require(path.join(__dirname, '../../web/serve.js'));

const repo = path.resolve(__dirname, '../..');
const build = path.resolve(process.argv[2] || path.join(repo, 'build'));
const buildWeb = path.resolve(process.argv[3] || path.join(repo, 'build-web'));
const page = path.join(buildWeb, 'page');
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

async function browserFigures() {
  const server = await serve(page, 0);
  const url = `http://127.0.0.1:${server.address().port}/?local`;
  const browser = await chromium.launch({
    executablePath: process.env.FLAIL_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  const out = { loads: [] };
  for (let run = 0; run < 3; ++run) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const p = await context.newPage();
    const fetched = new Map();
    p.on('response', async (r) => {
      try { fetched.set(new URL(r.url()).pathname, (await r.body()).length); } catch (e) { /* a redirect */ }
    });
    await p.goto(url);
    await p.waitForFunction(() => window.flailPage && flailPage.scenes.some((s) => s.name === 'MainMenu') && flailPage.firstFrameAt !== null, null, { timeout: 60000 });
    out.loads.push(await p.evaluate(() => Math.max(flailPage.firstFrameAt, flailPage.scenes.find((s) => s.name === 'MainMenu').at)));
    if (run === 0) {
      out.files = [...fetched.entries()].sort((a, b) => b[1] - a[1]);
      // Frame time in a five-fighter fight, after its countdown.
      await p.evaluate(() => flailDrive({ cmd: 'load', scene: '1multiplayer5' }));
      await p.waitForTimeout(4000);
      await p.evaluate(() => flailFrameStats());
      await p.waitForTimeout(6000);
      out.frames = await p.evaluate(() => flailFrameStats());
    }
    await context.close();
  }
  await browser.close();
  server.close();
  return out;
}

function stepFigures() {
  const native = path.join(build, 'bench', 'bench_fight_step');
  const wasm = path.join(buildWeb, 'fight_step.js');
  for (const f of [native, wasm])
    if (!fs.existsSync(f)) throw new Error(`${f} is missing: cmake --build build --target bench_fight_step; cmake --build build-web --target fight_step`);
  const env = { ...process.env, FLAIL_CONTENT: path.join(repo, 'content') };
  const run = (cmd, args) => execFileSync(cmd, args, { env, encoding: 'utf8' }).trim();
  const n = run(native, ['7', '300']);
  const w = run(process.execPath, ['--no-experimental-fetch', wasm, '7', '300']);
  const ms = (line) => Number(/: ([0-9.]+) ms a frame/.exec(line)[1]);
  return { native: n, wasm: w, ratio: ms(w) / ms(n) };
}

(async () => {
  const b = await browserFigures();
  const total = b.files.reduce((s, [, n]) => s + n, 0);
  const gz = b.files.reduce((s, [name]) => {
    const f = path.join(page, name === '/' ? 'index.html' : name);
    return s + (fs.existsSync(f) ? zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length : 0);
  }, 0);
  console.log(`download of the page: ${mb(total)} in ${b.files.length} files (${mb(gz)} gzip-compressed)`);
  for (const [name, n] of b.files) console.log(`  ${name.padEnd(20)} ${mb(n)}`);
  const loads = b.loads.map((t) => Math.round(t));
  console.log(`load to the first hub frame (headless Chromium, 127.0.0.1): ${loads.join(', ')} ms over ${loads.length} fresh loads (median ${loads.slice().sort((x, y) => x - y)[1]} ms)`);
  const f = b.frames;
  console.log(`browser frames in a five-fighter fight (1multiplayer5, 1280x720, SwiftShader): ${f.cost.frames} frames; ` +
    `game work a frame mean ${f.cost.mean.toFixed(2)} ms, p50 ${f.cost.p50.toFixed(2)}, p95 ${f.cost.p95.toFixed(2)}, max ${f.cost.max.toFixed(2)}; ` +
    `between frames mean ${f.interval.mean.toFixed(2)} ms, p95 ${f.interval.p95.toFixed(2)}`);
  const s = stepFigures();
  console.log(`native:      ${s.native}`);
  console.log(`WebAssembly: ${s.wasm}`);
  console.log(`WebAssembly over native: ${s.ratio.toFixed(2)}x`);
})().catch((e) => { console.error(e); process.exit(1); });
