// Runs the browser probe in Debian's headless Chromium and reads its console.
//   node check.mjs <build folder>
// Serves the build folder on 127.0.0.1 (a port the system picks), loads the probe pages
// one after another in one browser profile, so that the run counter kept in IndexedDB
// must go up by one each time, presses a key on each, and saves a screenshot of the
// first as probe.png in the build folder. Exits non-zero unless every page reports
// every step ok.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const buildDir = process.argv[2];
if (!buildDir || !existsSync(join(buildDir, 'probe.html'))) {
  console.error('usage: node check.mjs <build folder holding probe.html>');
  process.exit(2);
}

// The flags that work on this machine: no sandbox as root, no GPU, and nothing that
// reaches for the network on its own. SwiftShader gives WebGL without a GPU; autoplay
// lets Web Audio run without a click.
const chromiumFlags = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
];

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(buildDir, path);
  if (path === '/favicon.ico') {
    response.writeHead(204).end();
    return;
  }
  if (!existsSync(file) || path.endsWith('/')) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(join(tmpdir(), 'marovane-probe-chromium-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: chromiumFlags,
});
console.log(`chromium ${await browser.version()}, pages from ${origin}`);

const pages = [
  { name: 'pkg-config build', path: '/probe.html' },
  { name: 'pkg-config build again (IndexedDB must remember)', path: '/probe.html' },
  { name: 'software renderer', path: '/probe.html?SDL_RENDER_DRIVER=software', renderer: 'software' },
  { name: 'CMake-package build', path: '/probe_cmake.html' },
];

let passed = 0;
let failed = 0;
let previousRuns = null;
const check = (ok, what) => {
  console.log(`${ok ? 'PASS' : 'FAIL'} ${what}`);
  ok ? ++passed : ++failed;
};

for (const [index, entry] of pages.entries()) {
  console.log(`\n== ${entry.name}: ${entry.path}`);
  const page = await browser.newPage();
  await page.setViewport({ width: 820, height: 620 });
  const lines = [];
  let resolveDone;
  const done = new Promise((resolve) => (resolveDone = resolve));
  let pressed = false;
  page.on('console', (message) => {
    const text = message.text();
    lines.push(text);
    console.log(`  [console.${message.type()}] ${text}`);
    if (text.startsWith('probe: done:')) resolveDone();
    if (text.startsWith('probe: ok main-loop-timing') && !pressed) {
      pressed = true;
      page.keyboard.press('ArrowLeft').catch(() => {});
    }
  });
  page.on('pageerror', (error) => {
    lines.push(`pageerror ${error.message}`);
    console.log(`  [pageerror] ${error.message}`);
  });
  await page.goto(origin + entry.path, { waitUntil: 'load' });
  const timedOut = await Promise.race([
    done.then(() => false),
    new Promise((resolve) => setTimeout(() => resolve(true), 60000)),
  ]);
  if (index === 0) await page.screenshot({ path: join(buildDir, 'probe.png') });
  await page.close();

  const summary = lines.find((line) => line.startsWith('probe: done:')) ?? '';
  const counts = /probe: done: (\d+) passed, (\d+) failed/.exec(summary);
  check(!timedOut && counts && counts[2] === '0' && Number(counts[1]) > 0,
    `every step ok (${timedOut ? 'timed out' : summary.replace('probe: done: ', '')})`);
  check(lines.some((line) => line.startsWith('probe: ok keyboard')), 'a key pressed in the page reached SDL');
  check(!lines.some((line) => line.startsWith('pageerror')), 'no uncaught error in the page');
  const renderer = /probe: renderer-name (\S+)/.exec(lines.join('\n'))?.[1];
  if (entry.renderer) check(renderer === entry.renderer, `renderer is ${entry.renderer} (got ${renderer})`);
  const runs = Number(/probe: run-count (\d+)/.exec(lines.join('\n'))?.[1]);
  if (previousRuns !== null) check(runs === previousRuns + 1, `IndexedDB kept the run count (${previousRuns} then ${runs})`);
  previousRuns = runs;
}

await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
console.log(`\nweb probe: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
