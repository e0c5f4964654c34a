// The web build as the Android package runs it: the page with a Java object behind
// window.flailAndroid. The object here stands in for PageBridge (android/java): it has exactly the
// @JavascriptInterface methods of PageBridge.java, read from the source, and records every call.
// The page is played in headless Chromium (served on 127.0.0.1 only) until the hub shows and the
// back key opens the exit panel; then every call must name a method of PageBridge with an overload
// of that many arguments, each argument of the type the Java parameter takes (a String gets a
// string, an int a whole number in range, a boolean a boolean), and the reminders must reach the
// Java side in the language it answered, with fire times of the form the Java side reads.
//
//   node page_in_package.js PAGE_DIR PAGE_BRIDGE_JAVA SERVE_JS     (exit 77, skipped, without a web build)
'use strict';
const assert = require('assert');
const fs = require('fs');

const [pageDir, bridgeJava, serveJs] = process.argv.slice(2);
if (!serveJs) {
  console.error('usage: node page_in_package.js PAGE_DIR PAGE_BRIDGE_JAVA SERVE_JS');
  process.exit(2);
}
if (!fs.existsSync(`${pageDir}/flail.wasm`)) {
  console.log(`no web build in ${pageDir} (scripts/web makes it): skipped`);
  process.exit(77);
}
const { serve } = require(serveJs);
let chromium;
try {
  ({ chromium } = require('playwright-core'));
} catch (e) {
  console.error("playwright-core is missing from web/node_modules: run scripts/setup (npm ci in web/)");
  process.exit(1);
}

// name -> {arity -> [parameter types]} and the return type, from the Java source.
function javaMethods(file) {
  const text = fs.readFileSync(file, 'utf8');
  const out = {};
  const re = /@JavascriptInterface\s+public\s+(\w+)\s+(\w+)\(([^)]*)\)/g;
  for (let m; (m = re.exec(text));) {
    const params = m[3].split(',').map((p) => p.trim()).filter(Boolean).map((p) => p.replace(/^final\s+/, '').split(/\s+/)[0]);
    out[m[2]] = out[m[2]] || { returns: m[1], overloads: {} };
    out[m[2]].overloads[params.length] = params;
  }
  return out;
}

(async () => {
  const methods = javaMethods(bridgeJava);
  assert.ok(Object.keys(methods).length > 10, `no @JavascriptInterface methods read from ${bridgeJava}`);
  const server = await serve(pageDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await chromium.launch({
    executablePath: process.env.FLAIL_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 360 }, hasTouch: true });
    await context.addInitScript((methods) => {
      const calls = [];
      let nextId = 0;
      const object = {};
      for (const [name, m] of Object.entries(methods)) {
        object[name] = (...args) => {
          calls.push({ name, args: args.map((a) => ({ type: typeof a, value: a })) });
          if (name === 'language') return 'ru-RU';
          if (name === 'send') return ++nextId;
          return { String: '', int: 0, boolean: false, void: undefined }[m.returns];
        };
      }
      window.flailAndroid = object;
      window.flailAndroidCalls = calls;
    }, methods);
    const page = await context.newPage();
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push('console error: ' + m.text()); });
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    await page.goto(url);
    await page.waitForFunction(() => window.flailPage && (window.flailPage.firstFrameAt !== null || window.flailPage.stoppedBy),
      null, { timeout: 60000 });
    assert.strictEqual(await page.evaluate(() => window.flailPage.stoppedBy || null), null, 'the game stopped');
    await page.waitForFunction(() => window.flailDrive({ cmd: 'frames', n: 0 }).scene === 'MainMenu', null, { timeout: 60000 });
    // The activity's back key script: the game takes it and opens its exit panel.
    const taken = await page.evaluate(() => typeof window.flailKey === 'function' && window.flailKey('back') === true);
    assert.strictEqual(taken, true, 'the game did not take the back key');
    await page.waitForTimeout(500);
    const calls = await page.evaluate(() => window.flailAndroidCalls);

    const faults = [];
    for (const c of calls) {
      const m = methods[c.name];
      const params = m && m.overloads[c.args.length];
      if (!params) {
        faults.push(`${c.name} with ${c.args.length} arguments: PageBridge has no such overload`);
        continue;
      }
      params.forEach((type, i) => {
        const a = c.args[i];
        const ok = type === 'String' ? a.type === 'string'
          : type === 'int' ? a.type === 'number' && Number.isInteger(a.value) && Math.abs(a.value) <= 2147483647
            : type === 'boolean' ? a.type === 'boolean' : false;
        if (!ok) faults.push(`${c.name} argument ${i + 1}: a ${a.type} (${JSON.stringify(a.value)}) for a Java ${type}`);
      });
    }
    const named = (n) => calls.filter((c) => c.name === n);
    if (named('registerChannel').length === 0) faults.push('no registerChannel');
    const reminders = named('send');
    if (reminders.length !== 4) faults.push(`${reminders.length} reminders sent, not 4`);
    for (const r of reminders) {
      const [title, , , fireTime, channel] = r.args.map((a) => a.value);
      if (!/[А-Я]/.test(title)) faults.push(`reminder "${title}" is not in the language the Java side answered (ru-RU)`);
      if (!/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$/.test(fireTime)) faults.push(`reminder fire time "${fireTime}" is not YYYY-MM-DDTHH:MM:SS`);
      if (channel !== 'channel_id') faults.push(`reminder on channel "${channel}"`);
    }
    faults.push(...problems);
    if (faults.length) {
      console.log(faults.join('\n'));
      process.exitCode = 1;
    } else {
      const names = [...new Set(calls.map((c) => c.name))].sort();
      console.log(`${calls.length} calls into the Java object (${names.join(', ')}), each one PageBridge takes`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
