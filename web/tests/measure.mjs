// Measures the game's page in headless Chromium, for README's "Performance" (never a test:
// nothing here passes or fails).
//   node measure.mjs <browser build folder> [seconds]
// For each renderer (the page's default, SDL's software one, and WebGL): frames per second over
// the period, in play, and the CPU that Chromium's processes took meanwhile, as a share of
// one core; what the browser's timers allow with no game at all; then the download sizes
// of the module, plain and gzipped.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const build = resolve(process.argv[2] ?? 'build-web');
const seconds = Number(process.argv[3] ?? 20);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer((request, response) => {
  const file = join(build, normalize(new URL(request.url, 'http://x').pathname));
  if (!file.startsWith(build) || !existsSync(file) || file.endsWith('/')) return response.writeHead(404).end();
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const origin = `http://127.0.0.1:${server.address().port}`;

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
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required'];
const renderers = [
  { name: "the page's default, SDL's software renderer", query: '' },
  { name: 'WebGL (opengles2, drawn by SwiftShader)', query: '?SDL_RENDER_DRIVER=opengles2' },
];
for (const renderer of renderers) {
  const profile = mkdtempSync(join(tmpdir(), 'marovane-measure-'));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: chromiumFlags });
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(`${origin}/marovane.html${renderer.query}`);
  const frames = () => page.evaluate(() => (window.Module && Module.calledRun ? Module._marovane_frames_run() : 0));
  while ((await frames()) < 50) await new Promise((done) => setTimeout(done, 100));
  await page.keyboard.press('Space');
  await new Promise((done) => setTimeout(done, 2000));
  const pid = browser.process().pid;
  const [frames0, cpu0, time0] = [await frames(), cpuOf(pid), performance.now()];
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const [frames1, cpu1, time1] = [await frames(), cpuOf(pid), performance.now()];
  const wall = (time1 - time0) / 1000;
  const driver = await page.evaluate(() => document.getElementById('canvas').getContext('webgl') ? 'webgl' : '2d');
  console.log(`${renderer.name}: ${((frames1 - frames0) / wall).toFixed(1)} frames a second over ${wall.toFixed(1)} s, ` +
    `Chromium's CPU ${(100 * (cpu1 - cpu0) / wall).toFixed(0)} % of one core (canvas context: ${driver})`);
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
// What the browser's timers alone allow on this machine: a chain of timeouts that counts
// a frame whenever 20 ms have passed since the last, as the game's frame timer does.
{
  const profile = mkdtempSync(join(tmpdir(), 'marovane-measure-'));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: chromiumFlags });
  const page = await browser.newPage();
  const rate = await page.evaluate((seconds) => new Promise((done) => {
    const start = performance.now();
    let last = start, frames = 0;
    const tick = () => {
      const now = performance.now();
      if (now - last >= 20) { last = now; ++frames; }
      if (now - start >= seconds * 1000) return done(frames / ((now - start) / 1000));
      setTimeout(tick, Math.ceil(20 - (performance.now() - last)) + 1);
    };
    setTimeout(tick, 0);
  }), seconds);
  console.log(`timeouts alone, no game: ${rate.toFixed(1)} frames a second`);
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
for (const file of ['marovane.wasm', 'marovane.js', 'marovane.html']) {
  const bytes = readFileSync(join(build, file));
  console.log(`${file}: ${(bytes.length / 1024).toFixed(0)} KiB, ${(gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} KiB gzipped`);
}
server.close();
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(`(load average while measuring: ${load}; ${(await import('node:os')).cpus().length} cores)`);
