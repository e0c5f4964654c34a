// What the browser tests share: the page served on 127.0.0.1, Debian's Chromium, headless,
// drawing through SwiftShader, and the run of a test file's cases in order (FLAIL_BROWSER_TEST=TEXT runs only those whose names
// hold TEXT), each reported as "ok - NAME" or "FAIL - NAME" with its error.
'use strict';
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const chromiumPath = process.env.FLAIL_CHROMIUM || '/usr/bin/chromium';
const launchArgs = ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'];

function launch() {
  return chromium.launch({ executablePath: chromiumPath, args: launchArgs });
}

// Runs each { name, fn } in turn; answers how many failed.
async function runCases(cases) {
  const only = process.env.FLAIL_BROWSER_TEST;
  let failed = 0;
  for (const c of cases) {
    if (only && !c.name.includes(only)) continue;
    const t0 = Date.now();
    try {
      await c.fn();
      console.log(`ok - ${c.name} (${Date.now() - t0} ms)`);
    } catch (e) {
      failed++;
      console.log(`FAIL - ${c.name}\n  ${e.stack || e}`);
    }
  }
  return failed;
}

// Serves PAGE_DIR on 127.0.0.1, starts the browser, tells `started` both ({ browser, base }: the
// page's address), runs the cases, then `finished`, and exits with 1 when a case failed.
async function main(root, cases, started, finished = async () => {}) {
  const server = await serve(root, 0);
  const browser = await launch();
  await started({ browser, base: `http://127.0.0.1:${server.address().port}/` });
  const failed = await runCases(cases);
  await browser.close();
  server.close();
  await finished();
  process.exit(failed ? 1 : 0);
}

module.exports = { main };
