// Measures the game's page in headless Chromium, for README's "Performance" (never a test:
// nothing here passes or fails).
//   node measure.mjs <browser build folder> [seconds] [WIDTHxHEIGHT]
// 1. The download: each file plain, gzipped and brotli'd, and what a first visit takes over
//    the wire from web/serve.py (precompressed) and from a server that sends the files as
//    they are; the time to the page's "Tap or press a key to play" and to the first game
//    frame after it, on the loopback and on a fast 4G line (9 Mbit/s down, 1.5 up, 60 ms
//    latency, emulated through the DevTools protocol).
// 2. In play, at the given window size (1280x720), for each renderer (the page's default,
//    SDL's software one, and WebGL): game frames a second over the period, and the CPU that
//    Chromium's processes took meanwhile, as a share of one core. scripts/web-measure then
//    measures the desktop game at the same size (scripts/measure-present).
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
const build = resolve(process.argv[2] ?? 'build-web');
const seconds = Number(process.argv[3] ?? 20);
const [width, height] = (process.argv[4] ?? '1280x720').split('x').map(Number);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The files as they are, with no compression: what `python3 -m http.server` sends.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
const plain = createServer((request, response) => {
  let path = normalize(new URL(request.url, 'http://x').pathname);
  if (path === '/') path = '/marovane.html';
  const file = join(build, path);
  if (!file.startsWith(build) || !existsSync(file)) return response.writeHead(404).end();
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
});
await new Promise((done) => plain.listen(0, '127.0.0.1', done));
const plainOrigin = `http://127.0.0.1:${plain.address().port}`;
// web/serve.py, as the README has it.
const serve = spawn('python3', [join(here, '../serve.py'), '--port', '0', '--quiet', build], { stdio: ['ignore', 'pipe', 'inherit'] });
const serveOrigin = await new Promise((done) => {
  let text = '';
  serve.stdout.on('data', (chunk) => {
    text += chunk;
    const match = /(http:\/\/[\d.]+:\d+)\//.exec(text);
    if (match) done(match[1]);
  });
});

// CPU time (user and system) of every process of the browser, in seconds.
const ticksPerSecond = 100;
function cpuOf(rootPid) {
  const children = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      children.set(Number(pid), { parent: Number(fields[1]), cpu: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone */ }
  }
  let total = 0;
  const visit = (pid) => {
    total += children.get(pid)?.cpu ?? 0;
    for (const [child, info] of children) if (info.parent === pid) visit(child);
  };
  visit(rootPid);
  return total / ticksPerSecond;
}

const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
async function freshBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'marovane-measure-'));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: chromiumFlags });
  return { browser, done: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}
const frames = (page) => page.evaluate(() => (window.marovane ? marovane.frames : 0));
async function toGate(page) {
  while (!(await page.evaluate(() => window.marovane && marovane.state.gateShown))) await sleep(20);
}

// ---- 1. The download.
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
console.log('The files:');
for (const file of ['marovane.wasm', 'marovane.js', 'marovane.html', 'touch.js', 'sw.js', 'manifest.webmanifest']) {
  const bytes = readFileSync(join(build, file));
  const br = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } });
  console.log(`  ${file}: ${kib(bytes.length)}, ${kib(gzipSync(bytes, { level: 9 }).length)} gzipped, ${kib(br.length)} brotli`);
}
const lines = [['the loopback', null], ['fast 4G', { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 }]];
for (const [lineName, conditions] of lines) {
  for (const [serverName, origin] of [['web/serve.py (brotli)', serveOrigin], ['files as they are', plainOrigin]]) {
    const { browser, done } = await freshBrowser();
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 800 });
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (conditions) await session.send('Network.emulateNetworkConditions', conditions);
    let wire = 0;
    session.on('Network.loadingFinished', (event) => { wire += event.encodedDataLength; });
    const start = Date.now();
    await page.goto(`${origin}/`, { waitUntil: 'domcontentloaded' });
    await toGate(page);
    const gate = Date.now() - start;
    const bytesToGate = wire;
    await page.keyboard.press('Enter');
    while ((await frames(page)) < 1) await sleep(5);
    const firstFrame = Date.now() - start;
    console.log(`${lineName}, ${serverName}: ${kib(bytesToGate)} over the wire; "Tap or press a key to play" after ` +
      `${(gate / 1000).toFixed(2)} s, the first game frame ${((firstFrame - gate) / 1000).toFixed(2)} s after the key ` +
      `(${(firstFrame / 1000).toFixed(2)} s from the start, the key pressed at once)`);
    await done();
  }
}

// ---- 2. In play.
const renderers = [
  { name: "the page's default, SDL's software renderer", query: '' },
  { name: 'WebGL (opengles2, drawn by SwiftShader)', query: '?SDL_RENDER_DRIVER=opengles2' },
];
for (const renderer of renderers) {
  const { browser, done } = await freshBrowser();
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  await page.goto(`${plainOrigin}/marovane.html${renderer.query}`);
  await toGate(page);
  await page.keyboard.press('Enter');
  while ((await frames(page)) < 50) await sleep(100);
  await page.keyboard.press('Space');
  await sleep(2000);
  const pid = browser.process().pid;
  const read = () => page.evaluate(() => ({ frames: marovane.frames, now: performance.now() }));
  const [first, cpu0] = [await read(), cpuOf(pid)];
  await sleep(seconds * 1000);
  const [last, cpu1] = [await read(), cpuOf(pid)];
  const wall = (last.now - first.now) / 1000;
  const context = await page.evaluate(() => (document.getElementById('canvas').getContext('webgl') ? 'webgl' : '2d'));
  console.log(`${width}x${height}, ${renderer.name}: ${((last.frames - first.frames) / wall).toFixed(2)} game frames a second ` +
    `over ${wall.toFixed(1)} s, Chromium's CPU ${(100 * (cpu1 - cpu0) / wall).toFixed(0)} % of one core (canvas context: ${context})`);
  await done();
}
serve.kill();
plain.close();
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(`(load average while measuring: ${load}; ${(await import('node:os')).cpus().length} cores)`);
