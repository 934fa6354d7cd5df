// The browser tests: the game's page and the replay tool in Debian's headless Chromium.
//   node browser_test.mjs <browser build folder> [<desktop build folder>]
//
// 1. The same game: the replays of tests/replays/ run in the browser (the replay tool
//    built for WebAssembly) and print the very trace the desktop prints, byte for byte:
//    their recorded digests, and the desktop tool's own output when a desktop build is
//    given.
// 2. The page: it loads with a progress bar and stops at "Tap or press a key to play",
//    running no frame; the key that passes it starts the title, not play, and the sound;
//    the title comes up scaled to the window, with the keyboard and without the pointer;
//    the start key starts play (water blue in the middle, the heads-up text, a picture
//    that moves); F7 to F9 work and the footer says how the sound is; full screen comes
//    and goes. Opened from a file, without WebAssembly, or with the module missing, the
//    page says so.
// 3. The browser's keys: Tab leaves the picture; reload, zoom and find are neither
//    cancelled nor heard by the game, and F5 and Ctrl+R reload the page; the arrows and
//    Space never scroll it.
// 4. In the background: a hidden tab and a window that lost the keyboard run no frames,
//    say so over the picture (the latter), and catch none up when they are back.
// 5. Pads: a pad's button starts play; the first full push of each stick axis counts; a
//    pad that turns up with a button pressed has that press count.
// 6. High scores: a page built for players takes no test hook from its address; the
//    tests' page (test-page/) plays the game-over replay's input through its hook up to
//    the name entry, the name is typed on the keyboard, the table saved in the browser's
//    storage is the desktop replay's byte for byte, and after a reload the title screen
//    shows the name (read off the picture by tesseract); Escape on the title ends the game.
//    The game is recorded in the page's saved folder and kept after a reload; the static
//    server has no hall, so the page asks once and sends and says nothing.
// 7. Touch, at a phone's 844 x 390 and 390 x 844, with the DevTools protocol's touch
//    events: the controls beside or below the picture, a game started, steered in eight
//    directions, boosted while steering, paused and resumed by touch; the controls go at
//    a key and come back at a touch; the name typed at a game over (the test hook's) with
//    the system keyboard's text and the OK button, the desktop's table saved and kept
//    after a reload.
// 8. Served precompressed and offline: web/serve.py sends the build's .br and .gz files;
//    the page it serves is installable (Chromium finds nothing missing) and, once the
//    server is gone, a reload starts the game from the service worker's copy.
// 9. The hall of fame: the desktop build's marovane-hall serves the browser build under
//    /game/; a game played there whose name goes into the table is sent to it and is on
//    its board with the table's name and score; its "Watch" opens the game, which plays
//    the recording at eight times the speed, pauses, and ends as recorded, with the hall's
//    frames and score; an address that names no game, a game the hall lacks or a file
//    that is no recording says so. (With no hall, in 6, nothing is sent or said.) The
//    button "Today's sea" beside the picture starts the day's sea, the page says the day,
//    and its game, played to a game over and named, lands on the hall's board of the day.
// 10. Pace: over MAROVANE_PACE_SECONDS (60) of play, game frames per real second at an
//    animation rate of 60 Hz, of 144 Hz and at 60 Hz with the CPU throttled x2: 50 +/- 0.5.
// Screenshots go to <browser build folder>/test-web/. Exits non-zero on any failure.
import { execFileSync, spawn } from 'node:child_process';
import { createServer, get } from 'node:http';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync, inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../..');
const webBuild = resolve(process.argv[2] ?? join(repo, 'build-web'));
const desktopBuild = process.argv[3] ? resolve(process.argv[3]) : null;
const replays = join(repo, 'tests/replays');
const shots = join(webBuild, 'test-web');
const paceSeconds = Number(process.env.MAROVANE_PACE_SECONDS ?? 60);
for (const file of ['marovane.html', 'marovane.js', 'marovane.wasm', 'touch.js', 'sw.js', 'manifest.webmanifest',
  'marovane.wasm.br', 'marovane.wasm.gz', 'tools/replay/marovane-replay.js', 'tools/replay/marovane-replay.wasm',
  'test-page/marovane.html', 'test-page/marovane.js', 'test-page/marovane.wasm', 'test-page/touch.js']) {
  if (!existsSync(join(webBuild, file))) {
    console.error(`browser_test: ${file} is missing from ${webBuild}; run make test-web, or configure it with ` +
      '-DMAROVANE_WEB_TEST_HOOKS=ON and build all of it');
    process.exit(2);
  }
}
mkdirSync(shots, { recursive: true });
const started = Date.now();

let passed = 0;
let failed = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'PASS' : 'FAIL'} ${what}`);
  ok ? ++passed : ++failed;
  return ok;
};
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// ---- A server on the loopback: the build, the replays, these tests, and made-up input.
const served = new Map();  // path -> text, for input made while the tests run
const roots = [['/replays/', replays], ['/web-tests/', here], ['/', webBuild]];
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
  if (served.has(path)) {
    response.writeHead(200, { 'Content-Type': 'text/plain' }).end(served.get(path));
    return;
  }
  const [prefix, root] = roots.find(([p]) => path.startsWith(p));
  const file = join(root, path.slice(prefix.length));
  if (!file.startsWith(root) || !existsSync(file) || path.endsWith('/')) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const origin = `http://127.0.0.1:${server.address().port}`;

// The flags that work on this machine: no sandbox as root, no GPU, nothing that reaches
// for the network by itself; SwiftShader for WebGL. Sound waits for a key, as it does for
// a player.
const profile = mkdtempSync(join(tmpdir(), 'marovane-web-test-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'],
});
console.log(`chromium ${await browser.version()}, pages from ${origin}`);

const sha256 = (text) => createHash('sha256').update(text).digest('hex');

// A PNG screenshot as RGB pixels (8-bit RGB or RGBA, not interlaced: what Chromium writes).
function decodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), colourType = png[25];
  const channels = colourType === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('ascii', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels, pixels = Buffer.alloc(width * height * 3), previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[x] = (line[x] + predictor) & 255;
    }
    row.copy(previous);
    for (let x = 0; x < width; ++x) row.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
  }
  return { width, height, at: (x, y) => [...pixels.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)] };
}

// ---- 1. The same game.
console.log('\n== the replays in the browser, against the desktop');
const replayPage = await browser.newPage();
replayPage.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
await replayPage.goto(`${origin}/web-tests/replay.html`);
const scenes = [
  { name: 'title_to_play', seed: 1 },
  { name: 'eating_and_growing', seed: 3 },
  { name: 'dying_and_respawning', seed: 3 },
  { name: 'game_over_name_entry', seed: 3, table: 'modest_table.mv', saved: 'game_over_name_entry.mv' },
];
const desktopTool = desktopBuild && join(desktopBuild, 'tools/replay/marovane-replay');
if (!desktopTool || !existsSync(desktopTool)) console.log('  (no desktop build given: the recorded digests only)');
for (const scene of scenes) {
  const script = readFileSync(join(replays, `${scene.name}.replay`), 'utf8');
  const files = { [`/replays/${scene.name}.replay`]: script };
  const folder = `/play/${scene.name}`;
  files[`${folder}/.keep`] = '';
  if (scene.table) files[`${folder}/MV_Highscore.mv`] = [...readFileSync(join(replays, scene.table))];
  const args = ['--seed', String(scene.seed), '--trace', '--scores', folder, `/replays/${scene.name}.replay`];
  const result = await replayPage.evaluate(async (args, files, read) => {
    for (const path in files) if (Array.isArray(files[path])) files[path] = new Uint8Array(files[path]);
    return window.runReplay(args, files, read);
  }, args, files, [`${folder}/MV_Highscore.mv`]);
  const lines = result.output.split('\n').length - 1;
  check(result.status === 0, `${scene.name}: the browser's replay tool ran (status ${result.status}, ${lines} lines)`);
  const digest = readFileSync(join(replays, `${scene.name}.trace.sha256`), 'utf8').trim().split(/\s+/)[0];
  check(sha256(result.output) === digest, `${scene.name}: the trace's digest is the recorded one (${digest.slice(0, 16)}...)`);
  if (desktopTool && existsSync(desktopTool)) {
    const work = mkdtempSync(join(tmpdir(), 'marovane-desktop-replay-'));
    if (scene.table) writeFileSync(join(work, 'MV_Highscore.mv'), readFileSync(join(replays, scene.table)));
    const desktop = execFileSync(desktopTool,
      ['--seed', String(scene.seed), '--trace', '--scores', work, join(replays, `${scene.name}.replay`)],
      { encoding: 'utf8', maxBuffer: 1 << 30, env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
    let same = desktop === result.output;
    if (!same) {
      const a = desktop.split('\n'), b = result.output.split('\n');
      const first = a.findIndex((line, i) => line !== b[i]);
      console.log(`  first difference at line ${first + 1}:\n  desktop ${a[first]?.slice(0, 300)}\n  browser ${b[first]?.slice(0, 300)}`);
    }
    check(same, `${scene.name}: the browser's trace equals the desktop build's, byte for byte (${desktop.length} bytes)`);
    rmSync(work, { recursive: true, force: true });
  }
  if (scene.saved) {
    const saved = result.files[`${folder}/MV_Highscore.mv`];
    const want = [...readFileSync(join(replays, scene.saved))];
    check(saved && saved.length === want.length && saved.every((b, i) => b === want[i]),
      `${scene.name}: the table the browser saved is the desktop's, ${want.length} bytes`);
  }
}

// The game-over replay's input as the page's test hook takes it, up to the name entry:
// the name is then typed on the keyboard.
const gameOverScript = readFileSync(join(replays, 'game_over_name_entry.replay'), 'utf8');
const typingFrom = 1435;
const fullInput = await replayPage.evaluate((text) => window.replayInput(text), gameOverScript);
check(fullInput.startsWith('frames 1480\n'), 'the game-over replay turned into the page\'s input');
const pageInput = ['frames ' + (typingFrom - 1)]
  .concat(fullInput.split('\n').filter((line) => /^\d+ /.test(line) && Number(line.split(' ')[0]) < typingFrom))
  .join('\n') + '\n';
served.set('/input/game-over', pageInput);
await replayPage.close();


// ---- Helpers for the game's page.
const consoleLines = [];
function listen(on) {
  on.on('console', (message) => consoleLines.push(message.text()));
  on.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));
  return on;
}
// Game frames run so far: the page's own counter.
const framesRun = (on) => on.evaluate(() => (window.marovane ? window.marovane.frames : 0));
const pageState = (on) => on.evaluate(() => (window.marovane ? window.marovane.state : {}));
// What keys, pads and touch hold now, as the game's input states.
const held = (on) => on.evaluate(() => (window.marovane && marovane.state.ready ? Module._marovane_input_held() : -1));
const Held = { up: 1, down: 2, left: 4, right: 8, button1: 16, button2: 32 };
const heldNames = (bits) => Object.keys(Held).filter((name) => bits & Held[name]).join('+') || 'nothing';
async function waitFor(what, test, limit = 120000) {
  const start = Date.now();
  while (Date.now() - start < limit) {
    try {
      if (await test()) return true;
    } catch (error) {
      // A page that starts again (a new address, a reload) is not there yet.
      if (!/Execution context was destroyed|Cannot find context/.test(error.message)) throw error;
    }
    await sleep(100);
  }
  console.log(`  gave up waiting for ${what}; the page said:\n    ${consoleLines.slice(-10).join('\n    ')}`);
  return false;
}
async function waitFrames(count, on) {
  const from = await framesRun(on);
  return waitFor(`${count} frames`, async () => (await framesRun(on)) >= from + count);
}
// Resolves once the page has had `count` animation frames, each a chance to run game
// frames: a check that nothing happens waits for these, not for a time, so that a busy
// machine gives the page as many chances as an idle one.
const animationFrames = (on, count) => on.evaluate((left) => new Promise((done) => {
  const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
  requestAnimationFrame(next);
}), count);
// Waits until the game's frame counter stands still over a few animation frames: a
// pause has been taken.
const framesStandStill = (on) => waitFor('the frames to stand still', async () => {
  const before = await framesRun(on);
  await animationFrames(on, 5);
  return (await framesRun(on)) === before;
}, 30000);
// Game frames a second once the page is in front again, over the next 50 frames: none
// caught up for the time it was away (at most 54 a second), and the pace kept (35 or
// more) in the time the machine gave the page (the time it held the page up is left
// out, as the page itself leaves it out).
async function paceAfterReturn(on) {
  const read = () => on.evaluate(() => ({ frames: marovane.frames, now: performance.now(), dropped: marovane.dropped.ms }));
  const back = await read();
  await waitFrames(50, on);
  const later = await read();
  const frames = later.frames - back.frames, elapsed = later.now - back.now;
  return { rate: frames / (elapsed / 1000), paced: frames / ((elapsed - (later.dropped - back.dropped)) / 1000) };
}
const atPace = (pace) => pace.rate <= 54 && pace.paced > 35 && pace.paced <= 54;
// Loads the page and waits for "Tap or press a key to play"; passes it with `pass`
// (a function of the page), if given.
async function openGame(on, url, pass) {
  await on.goto(url);
  const gate = await waitFor('the gate', async () => (await pageState(on)).gateShown === true);
  if (gate && pass) await pass(on);
  return gate;
}
const pressKey = (key) => async (on) => { await on.keyboard.press(key); };

// The canvas's picture, from a screenshot, in the game's own 800 x 600 pixels: the page
// scales the canvas to fit, with its aspect kept.
async function gamePicture(file, on) {
  const png = Buffer.from(await on.screenshot({ type: 'png' }));
  if (file) writeFileSync(join(shots, file), png);
  const shot = decodePng(png);
  const box = await on.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / 800, box.height / 600);
  const left = box.x + (box.width - 800 * scale) / 2, top = box.y + (box.height - 600 * scale) / 2;
  return {
    png, scale, left, top, shot,
    at: (x, y) => shot.at(Math.floor(left + (x + 0.5) * scale), Math.floor(top + (y + 0.5) * scale)),
  };
}
const isWaterBlue = ([r, g, b]) => r < 16 && g < 16 && b > 240;
const isWhite = ([r, g, b]) => r > 200 && g > 200 && b > 200;
function countPixels(picture, x0, y0, x1, y1, test) {
  let n = 0;
  for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) if (test(picture.at(x, y))) ++n;
  return n;
}
// The heads-up text (white at the top left) shows in play, not on the title; below one
// to one the page scales the picture smoothly, and the white letters blend with the water.
const inPlay = (picture) => countPixels(picture, 0, 0, 90, 40, ([r, g]) => r > 110 && g > 110) > 40;

// Text on the picture, read by tesseract from a crop of the screenshot. The ink is the
// brighter of red and green (the game's texts are white, aqua or red on water blue), or,
// for white text that a creature may swim under, the darkest of the three channels, so
// that a coloured body is paper as well.
function readText(picture, x0, y0, x1, y1, name, ink = 'max(r,g)') {
  const crop = join(shots, name);
  const geometry = `${Math.round((x1 - x0) * picture.scale)}x${Math.round((y1 - y0) * picture.scale)}` +
    `+${Math.round(picture.left + x0 * picture.scale)}+${Math.round(picture.top + y0 * picture.scale)}`;
  writeFileSync(join(shots, 'whole.png'), picture.png);
  // Black text on white, three times the size, with a margin of paper around it (text
  // that touches the crop's edge loses its first letter): what tesseract reads best.
  execFileSync('convert', [join(shots, 'whole.png'), '-crop', geometry, '+repage', '-fx', ink,
    '-negate', '-resize', '300%', '-bordercolor', 'white', '-border', '30', crop]);
  return execFileSync('tesseract', [crop, 'stdout', '--psm', '6'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

// A creature swimming through the text can still hide a letter: the text is read again
// from a later frame while it does not pass the test, three reads at most.
async function readTextUntil(on, test, picture, x0, y0, x1, y1, name, ink) {
  let text = readText(picture, x0, y0, x1, y1, name, ink);
  for (let reads = 1; reads < 3 && !test(text); ++reads) {
    await waitFrames(10, on);
    text = readText(await gamePicture(null, on), x0, y0, x1, y1, name, ink);
  }
  return text;
}

// Game frames per real second over `seconds`, the page's frame counter against its own
// clock, read together; and how many game frames each animation frame ran.
async function measurePace(on, seconds) {
  await on.evaluate(() => {
    const log = window.paceLog = { perAnimationFrame: [0, 0, 0, 0, 0], last: marovane.frames };
    requestAnimationFrame(function sample() {
      const frames = marovane.frames;
      ++log.perAnimationFrame[Math.min(4, frames - log.last)];
      log.last = frames;
      requestAnimationFrame(sample);
    });
  });
  const read = () => on.evaluate(() => ({ frames: marovane.frames, now: performance.now(),
    perAnimationFrame: paceLog.perAnimationFrame.slice(), dropped: marovane.dropped }));
  const first = await read();
  await sleep(seconds * 1000);
  const last = await read();
  const spread = last.perAnimationFrame.map((n, i) => n - first.perAnimationFrame[i]);
  const elapsed = last.now - first.now, frames = last.frames - first.frames;
  const dropped = last.dropped.ms - first.dropped.ms;
  return { rate: frames / (elapsed / 1000), spread, seconds: elapsed / 1000, dropped, drops: last.dropped.times - first.dropped.times,
    paced: frames / ((elapsed - dropped) / 1000) };
}

// ---- 2. The page.
console.log('\n== the page');
const page = listen(await browser.newPage());
await page.setViewport({ width: 1000, height: 800 });
// Every keydown the page sees, first of all, so that what became of it can be read after.
await page.evaluateOnNewDocument(() => {
  window.keyEvents = [];
  window.addEventListener('keydown', (event) => window.keyEvents.push(event), true);
});
await page.goto(`${origin}/marovane.html`);
const loading = await page.evaluate(() => ({
  shown: document.getElementById('loading').classList.contains('shown'),
  bar: document.getElementById('progress') !== null,
}));
check(loading.bar, 'the page shows a progress bar while it loads');
check(await waitFor('the gate', async () => (await pageState(page)).gateShown === true),
  'the page comes to "Tap or press a key to play" once loaded');
const gateText = await page.evaluate(() => [document.getElementById('gate').innerText,
  document.getElementById('loading').classList.contains('shown'), document.getElementById('progress').value]);
check(/Tap or press a key to play/.test(gateText[0]) && !gateText[1] && gateText[2] === 1,
  `the gate says ${JSON.stringify(gateText[0].replace(/\s+/g, ' '))}, the progress bar reached its end and went`);
await animationFrames(page, 50);
check(await framesRun(page) === 0, 'no frame runs before the gate is passed (50 animation frames)');
check(/starts when you tap or press a key/.test(await page.$eval('#sound', (e) => e.textContent)),
  'the footer says the sound starts with a tap or a key');
// Space starts play on the title: as the gate's key, it must not reach the game.
await page.keyboard.press('Space');
check(await waitFrames(25, page), 'the game runs once the gate is passed');
const title = await gamePicture('title.png', page);
check(!inPlay(title), 'the key that passed the gate did not reach the game (the title is up, not play)');
check(isWaterBlue(title.at(400, 300)) || countPixels(title, 380, 280, 420, 320, isWaterBlue) > 800,
  'the title screen is water blue in the middle');
// A new player's line over the title: how to start, and where the help is.
const newPlayersHint = await page.evaluate(() => [document.getElementById('hint').classList.contains('shown'),
  document.getElementById('hint').textContent]);
check(newPlayersHint[0] && newPlayersHint[1] === 'Z or Space to start \u00b7 F2 for help',
  `a new player's line shows over the title: "${newPlayersHint[1]}"`);
const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
check(focused === 'canvas', `the canvas has the keyboard (the focus is on "${focused}")`);
const cursor = await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).cursor);
check(cursor === 'none', `the pointer is hidden over the picture (cursor: ${cursor})`);
check(Math.abs(title.scale - Math.min(1000 / 800, (800 - (await page.evaluate(() =>
  document.getElementById('bar').offsetHeight))) / 600)) < 0.01, `the picture is scaled to fit the window (${title.scale.toFixed(3)})`);
// SDL keeps its Web Audio context in Module.SDL2; the gate's key woke it.
const sound = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
check(sound === 'running', `sound runs after the gate's key (the audio context is ${sound})`);
check(/^Sound on, volume 100 %/.test(await page.$eval('#sound', (e) => e.textContent)),
  `the footer says the sound is on: ${JSON.stringify(await page.$eval('#sound', (e) => e.textContent))}`);

await page.keyboard.press('Space');
check(await waitFrames(30, page), 'play goes on after the start key');
// Just after its start the fish blinks for 90 frames, hidden one frame in six: a picture
// taken then may miss it, and with the prey all beyond the edges show only the water.
await waitFrames(70, page);
const play1 = await gamePicture('play.png', page);
// The fish waits at the centre until it is steered, and the prey may all be beyond the
// edges: a push to the right moves something for sure.
await page.keyboard.down('ArrowRight');
await waitFrames(25, page);
await page.keyboard.up('ArrowRight');
const play2 = await gamePicture('play-later.png', page);
check(countPixels(play1, 300, 200, 500, 400, isWaterBlue) > 200 * 200 / 2, 'play: water blue in the middle');
check(inPlay(play1), 'play: the heads-up text is drawn (white at the top left)');
const hud = await readTextUntil(page, (text) => /Score/.test(text) && /Lives/.test(text) && /Le[vw]el/.test(text),
  play1, 0, 0, 120, 40, 'hud.png', 'min(r,min(g,b))');
// (tesseract reads the small v as a w now and then.)
check(/Score/.test(hud) && /Lives/.test(hud) && /Le[vw]el/.test(hud), `play: the heads-up text reads ${JSON.stringify(hud.trim())}`);
let changed = 0;
for (let y = 0; y < 600; y += 4) for (let x = 0; x < 800; x += 4) if (play1.at(x, y).join() !== play2.at(x, y).join()) ++changed;
check(changed > 50, `play: the picture changes from frame to frame (${changed} sampled pixels differ)`);

// The help: the page's button and F2 (F1 is the browser's) bring the game's own page over
// the picture, the game waits behind it, and the first key only takes it away: Escape
// then neither ends the game nor reaches it.
for (const [how, open] of [['the Help button', () => page.click('#help-button')], ['F2', () => page.keyboard.press('F2')]]) {
  await open();
  const up = await waitFor('the help', () => page.evaluate(() => marovane.help.shown), 10000);
  const heldAt = await framesRun(page);
  const sheet = await gamePicture(`help-${how.replace(/\W+/g, '-')}.png`, page);
  const heading = readText(sheet, 20, 12, 300, 46, 'help-heading.png');
  // The chart: the creatures by name, and at each stage EAT in green or DEADLY in red.
  const chart = readText(sheet, 146, 160, 420, 420, 'help-chart.png');
  const eat = countPixels(sheet, 432, 160, 780, 420, ([r, g, b]) => g > 180 && r < 140 && b < 140);
  const deadly = countPixels(sheet, 432, 160, 780, 420, ([r, g, b]) => r > 200 && g < 120 && b < 120);
  const stood = (await framesRun(page)) - heldAt;
  await page.keyboard.press('Escape');
  const gone = await waitFor('the help to go', () => page.evaluate(() => !marovane.help.shown), 10000);
  const on = gone && await waitFrames(10, page);
  const after = await gamePicture(null, page);
  check(up && stood === 0 && /How to play/.test(heading) && /smallest fish/.test(chart) && /shark/.test(chart) &&
    eat > 100 && deadly > 100 && on && inPlay(after) && !(await pageState(page)).ended,
    `${how} opens the help over the picture, the game standing (${stood} frames): "${heading.trim()}", the chart ` +
    `names ${JSON.stringify(chart.replace(/\s+/g, ' ').trim().slice(0, 50))}, ${eat} pixels of green EAT and ` +
    `${deadly} of red DEADLY; Escape takes it away and play goes on`);
}

// F7 to F9, as on the desktop: the bar over the picture, the footer, kept for next time.
const soundLine = () => page.$eval('#sound', (e) => e.textContent);
await page.keyboard.press('F8');
await waitFor('the volume bar', () => page.evaluate(() => localStorage.getItem('marovane.volume') === '95'), 10000);
const bar = await page.evaluate(() => [document.getElementById('volume').classList.contains('shown'),
  document.getElementById('volume-text').textContent, localStorage.getItem('marovane.volume')]);
check(bar[0] && bar[1] === 'Volume 95 %' && bar[2] === '95' && /volume 95 %/.test(await soundLine()),
  `F8 turns the volume down: the bar over the picture says "${bar[1]}", the footer "${await soundLine()}", kept: ${bar[2]}`);
await page.keyboard.press('F7');
await waitFor('the sound to go off', async () => /^Sound off/.test(await soundLine()), 10000);
check(/^Sound off/.test(await soundLine()) && await page.evaluate(() => localStorage.getItem('marovane.mute')) === '1',
  `F7 turns the sound off: "${await soundLine()}"`);
await page.keyboard.press('F9');
await waitFor('the sound to come on', async () => /^Sound on, volume 100 %/.test(await soundLine()), 10000);
check(/^Sound on, volume 100 %/.test(await soundLine()), `F9 turns it up, and on again: "${await soundLine()}"`);
check(await waitFor('the volume bar to go', () => page.evaluate(() => !document.getElementById('volume').classList.contains('shown')), 30000),
  'the volume bar goes after a moment');

// Full screen: the button, which leaves the keyboard with the picture, and Alt+Enter.
await page.click('#fullscreen');
await waitFor('full screen', () => page.evaluate(() => document.fullscreenElement !== null), 5000);
const full = await page.evaluate(() => [document.fullscreenElement?.id, document.activeElement?.id]);
check(full[0] === 'stage' && full[1] === 'canvas', `the button makes the picture full screen (${full.join(', ')})`);
const fullPicture = await gamePicture('full-screen.png', page);
check(Math.abs(fullPicture.scale - Math.min(1000 / 800, 800 / 600)) < 0.01, 'full screen: the picture fills the screen\'s height');
await page.keyboard.down('Alt');
await page.keyboard.press('Enter');
await page.keyboard.up('Alt');
check(await waitFor('the window again', () => page.evaluate(() => document.fullscreenElement === null), 5000),
  'Alt+Enter leaves full screen');

// When the game cannot run, the page says so (not "Loading..." for ever).
{
  const on = listen(await browser.newPage());
  const message = () => on.evaluate(() => document.getElementById('message').classList.contains('shown') &&
    document.getElementById('message').innerText.replace(/\s+/g, ' '));
  const told = [];
  await on.goto(`file://${webBuild}/marovane.html`);
  told.push(['from a file', await waitFor('the message', message, 10000) && await message()]);
  await on.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await on.goto(`${origin}/marovane.html`);
  told.push(['without WebAssembly', await waitFor('the message', message, 10000) && await message()]);
  await on.close();
  const broken = listen(await browser.newPage());
  await broken.setBypassServiceWorker(true);
  await broken.setRequestInterception(true);
  broken.on('request', (request) => (request.url().endsWith('.wasm') ? request.respond({ status: 404, body: '' }) : request.continue()));
  await broken.goto(`${origin}/marovane.html`);
  const brokenMessage = () => broken.evaluate(() => document.getElementById('message').classList.contains('shown') &&
    document.getElementById('message').innerText.replace(/\s+/g, ' '));
  told.push(['the module missing', await waitFor('the message', brokenMessage, 10000) && await brokenMessage()]);
  await broken.close();
  for (const [when, text] of told) check(typeof text === 'string' && text.length > 20, `${when}, the page says so: ${JSON.stringify(text)}`);
}

// ---- 3. The browser's keys.
console.log('\n== the browser\'s keys');
await page.focus('#canvas');
// What the game hears is what reaches the canvas, where SDL listens.
await page.evaluate(() => {
  window.keyEvents.length = 0;
  window.canvasHeard = [];
  document.getElementById('canvas').addEventListener('keydown', (event) => window.canvasHeard.push(event.key));
});
async function combo(keys) {
  for (const key of keys) await page.keyboard.down(key);
  for (const key of keys.slice().reverse()) await page.keyboard.up(key);
}
const browserCombos = [['Control', 'Equal'], ['Control', 'Minus'], ['Control', 'Digit0'], ['Control', 'KeyF'],
  ['Control', 'KeyR'], ['F5'], ['F12'], ['Alt', 'ArrowLeft']];
for (const keys of browserCombos) await combo(keys);
const gameCombos = [['ArrowDown'], ['Space'], ['ArrowUp']];
for (const keys of gameCombos) await combo(keys);
const keyLog = await page.evaluate(() => window.keyEvents.map((event) => ({ key: event.key, cancelled: event.defaultPrevented })));
const browserKeyNames = browserCombos.map((keys) => (keys.length > 1 ? keys.join('+') : keys[0]));
const browserEvents = keyLog.filter((entry) => !['Control', 'Alt'].includes(entry.key)).slice(0, browserCombos.length);
check(browserEvents.length === browserCombos.length && browserEvents.every((entry) => !entry.cancelled),
  `the browser's keys are not cancelled (${browserKeyNames.join(', ')}): ` +
  browserEvents.map((entry) => `${entry.key} ${entry.cancelled ? 'cancelled' : 'free'}`).join(', '));
const gameHeard = await page.evaluate(() => window.canvasHeard);
check(!gameHeard.some((key) => ['=', '-', '0', 'f', 'r', 'F5', 'F12', 'ArrowLeft'].includes(key)) &&
  ['ArrowDown', ' ', 'ArrowUp'].every((key) => gameHeard.includes(key)),
  `the game hears its own keys and none of the browser's (it heard: ${gameHeard.join(', ')})`);
const scrolling = keyLog.filter((entry) => ['ArrowDown', ' ', 'ArrowUp'].includes(entry.key));
check(scrolling.length === 3 && scrolling.every((entry) => entry.cancelled), 'the arrows and Space are cancelled: they never scroll the page');
await page.focus('#canvas');
await page.keyboard.press('Tab');
const afterTab = await page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.tagName));
check(afterTab !== 'canvas', `Tab leaves the picture (the focus went to "${afterTab}"): no keyboard trap`);
// A reload by key, as the browser's own shortcut takes it (a raw key, with the native code).
const cdp = await page.createCDPSession();
async function reloadByKey(key, code, keyCode, modifiers) {
  await page.focus('#canvas');
  await page.evaluate(() => { window.notReloaded = true; });
  if (modifiers) await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Control', code: 'ControlLeft',
    windowsVirtualKeyCode: 17, nativeVirtualKeyCode: 17, modifiers });
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code, windowsVirtualKeyCode: keyCode,
    nativeVirtualKeyCode: keyCode, modifiers });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode,
    nativeVirtualKeyCode: keyCode, modifiers });
  if (modifiers) await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Control', code: 'ControlLeft',
    windowsVirtualKeyCode: 17, nativeVirtualKeyCode: 17 });
  const reloaded = await waitFor('a reload', () => page.evaluate(() => window.notReloaded !== true).catch(() => false), 10000);
  return reloaded && waitFor('the gate', async () => (await pageState(page)).gateShown === true);
}
check(await reloadByKey('F5', 'F5', 116, 0), 'F5 reloads the page while the picture has the keyboard');
await page.keyboard.press('Enter');
check(await waitFrames(10, page), 'the game runs again after the reload');
check(await reloadByKey('r', 'KeyR', 82, 2), 'Ctrl+R reloads the page while the picture has the keyboard');
await page.keyboard.press('Enter');
check(await waitFrames(10, page), 'the game runs again after the reload');

// ---- 4. In the background.
console.log('\n== in the background');
// Another tab in front hides this one: the frames stop, and go on once it is back, with
// none caught up.
{
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await waitFor('the tab to be hidden', () => page.evaluate(() => document.hidden), 10000);
  const before = await framesRun(page);
  // The tab in front animates meanwhile: 75 of its frames are time enough for 60 games frames.
  await animationFrames(other, 75);
  const during = await framesRun(page);
  check(hidden && during - before <= 1, `a hidden tab runs no frames (hidden: ${hidden}, ${during - before} frames ` +
    'while the tab in front drew 75)');
  await other.close();
  await page.bringToFront();
  const pace = await paceAfterReturn(page);
  check(atPace(pace), `back in front, the frames go on at their pace, none caught up (${pace.rate.toFixed(1)} a second, ` +
    `${pace.paced.toFixed(1)} in the time the machine gave the page)`);
}
// The window loses the keyboard (headless Chromium never blurs a page by itself, so the
// window's blur and focus events are sent as the browser sends them): the game pauses
// as on the desktop and says so over the picture.
{
  await page.keyboard.down('ArrowLeft');
  await waitFor('the key to be held', async () => (await held(page)) === Held.left, 10000);
  const heldBefore = await held(page);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await waitFor('the word over the picture', () => page.evaluate(() => document.getElementById('paused').classList.contains('shown')), 10000);
  await framesStandStill(page);
  const before = await framesRun(page);
  await animationFrames(page, 75);
  const during = await framesRun(page);
  const paused = await page.evaluate(() => [document.getElementById('paused').classList.contains('shown'),
    document.getElementById('paused').innerText.replace(/\s+/g, ' ')]);
  check(during - before <= 1, `a window that lost the keyboard runs no frames (${during - before} frames in 75 animation frames)`);
  check(paused[0], `and says so over the picture: ${JSON.stringify(paused[1])}`);
  check(heldBefore === Held.left && await held(page) === 0, `the keys held are let go (${heldNames(heldBefore)}, then ${heldNames(await held(page))})`);
  await page.keyboard.up('ArrowLeft');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  const pace = await paceAfterReturn(page);
  check(atPace(pace) && !await page.evaluate(() => document.getElementById('paused').classList.contains('shown')),
    `with the keyboard back, the frames go on at their pace, none caught up (${pace.rate.toFixed(1)} a second, ` +
    `${pace.paced.toFixed(1)} in the time the machine gave the page), and the word goes`);
}

// ---- 5. Pads, as the browser shows them to the page (navigator.getGamepads).
console.log('\n== game pads');
async function padPage(visibleFromStart) {
  const on = listen(await browser.newPage());
  await on.setViewport({ width: 1000, height: 800 });
  await on.evaluateOnNewDocument((visible) => {
    const button = () => ({ pressed: false, touched: false, value: 0 });
    window.testPad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
      timestamp: 1, axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, button) };
    window.padVisible = visible;
    navigator.getGamepads = () => [window.padVisible ? window.testPad : null, null, null, null];
    window.setPad = (change) => { change(window.testPad); ++window.testPad.timestamp; };
  }, visibleFromStart);
  await openGame(on, `${origin}/marovane.html`, pressKey('Enter'));
  await waitFrames(25, on);
  return on;
}
{
  const on = await padPage(true);
  const before = await gamePicture('pad-title.png', on);
  await on.evaluate(() => setPad((pad) => { pad.buttons[0] = { pressed: true, touched: true, value: 1 }; }));
  await waitFrames(10, on);
  await on.evaluate(() => setPad((pad) => { pad.buttons[0] = { pressed: false, touched: false, value: 0 }; }));
  await waitFrames(10, on);
  const after = await gamePicture('pad-play.png', on);
  check(!inPlay(before) && inPlay(after), 'a game pad\'s first button starts play from the title (the heads-up text shows)');
  // The stick's first full push on each axis: SDL took it for the stick's rest.
  const pushes = [];
  for (const [axis, value, want] of [[0, 1, Held.right], [1, -1, Held.up], [0, -1, Held.left], [1, 1, Held.down]]) {
    await on.evaluate((axis, value) => setPad((pad) => { pad.axes[axis] = value; }), axis, value);
    await waitFrames(3, on);
    const bits = await held(on);
    await on.evaluate((axis) => setPad((pad) => { pad.axes[axis] = 0; }), axis);
    await waitFrames(3, on);
    pushes.push([bits === want, `axis ${axis} at ${value}: ${heldNames(bits)}`]);
  }
  check(pushes.every(([ok]) => ok), `the first full push of the stick counts, on each axis (${pushes.map(([, what]) => what).join('; ')})`);
  check(await held(on) === 0, 'the stick let go holds nothing');
  await on.close();
}
{
  // The pad turns up only when a button is pressed, as browsers show one; that press counts.
  const on = await padPage(false);
  const before = await gamePicture(null, on);
  await on.evaluate(() => {
    testPad.buttons[0] = { pressed: true, touched: true, value: 1 };
    window.padVisible = true;
  });
  await waitFrames(10, on);
  await on.evaluate(() => setPad((pad) => { pad.buttons[0] = { pressed: false, touched: false, value: 0 }; }));
  await waitFrames(10, on);
  const after = await gamePicture('pad-woken.png', on);
  check(!inPlay(before) && inPlay(after), 'the press that wakes a pad counts: it starts play from the title');
  await on.close();
}
await page.bringToFront();

// ---- 6. High scores in the browser's storage.
console.log('\n== high scores');
// The modest table the replay starts from, put where the page keeps its scores.
const modest = [...readFileSync(join(replays, 'modest_table.mv'))];
const wantTable = [...readFileSync(join(replays, 'game_over_name_entry.mv'))];
const putModestTable = (on) => on.evaluate((bytes) => new Promise((done, fail) => {
  Module.FS.writeFile('/marovane/MV_Highscore.mv', new Uint8Array(bytes));
  Module.FS.syncfs(false, (error) => (error ? fail(error) : done()));
}), modest);
const keptTable = (on) => on.evaluate(() => Array.from(Module.FS.readFile('/marovane/MV_Highscore.mv')));
const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
await putModestTable(page);
consoleLines.length = 0;
// A page built for players ignores its address's test hooks: it fetches no script and
// plays none; only the tests' page (test-page/) has them, in its code as in its page.
{
  const fetched = [];
  const noteFetch = (request) => fetched.push(new URL(request.url()).pathname);
  page.on('request', noteFetch);
  consoleLines.length = 0;
  await openGame(page, `${origin}/marovane.html?test-input=/input/game-over&test-seed=3`, pressKey('Enter'));
  const ran = await waitFrames(100, page);
  page.off('request', noteFetch);
  const hooksIn = (folder) => ['marovane.html', 'marovane.js', 'marovane.wasm'].filter((file) =>
    /test-input|MAROVANE_TEST_(INPUT|SEED)/.test(readFileSync(join(webBuild, folder, file), 'latin1')));
  const players = hooksIn('.'), tests = hooksIn('test-page');
  check(ran && !fetched.includes('/input/game-over') && !consoleLines.some((line) => line.startsWith('marovane: test')) &&
    players.length === 0 && tests.includes('marovane.js') && tests.includes('marovane.wasm'),
  `a page built for players ignores its address's test hooks: ${ran ? 'it ran' : 'it did not run'}, fetched ` +
    `${fetched.filter((path) => path.startsWith('/input/')).join(', ') || 'no script'}; hooks in the players' files: ` +
    `${players.join(', ') || 'none'}, in the tests' page's: ${tests.join(', ') || 'none'}`);
}

// This server has no hall of fame: the page asks once, and then sends and says nothing.
const requestsSeen = [];
const noteRequest = (request) => requestsSeen.push([request.method(), new URL(request.url()).pathname]);
page.on('request', noteRequest);
// Questions to the hall that have had their answer (or failed).
const hallAnswered = [];
const noteAnswer = (request) => { if (new URL(request.url()).pathname.startsWith('/api/')) hallAnswered.push(request.url()); };
page.on('requestfinished', noteAnswer);
page.on('requestfailed', noteAnswer);
await openGame(page, `${origin}/test-page/marovane.html?test-input=/input/game-over&test-seed=3`, pressKey('Enter'));
check(await waitFor('the test input to be played', async () =>
  consoleLines.some((line) => line.startsWith('marovane: test input played')), 240000),
  `the page played the game-over input through its test hook (${consoleLines.find((l) => l.startsWith('marovane: test')) ?? 'nothing'})`);
const entry = await gamePicture('name-entry.png', page);
const namePrompt = /Congratulations|Enter Your Name/i;
const prompt = await readTextUntil(page, (text) => namePrompt.test(text), entry, 0, 375, 800, 410, 'name-entry-text.png');
check(namePrompt.test(prompt), `the name entry is open where the replay opens it: ${JSON.stringify(prompt.trim())}`);
check(!await page.evaluate(() => document.getElementById('name-form').classList.contains('shown')),
  'without a touch screen the page offers no name field: the keyboard types');
await page.evaluate(() => { window.scoresKept = 0; Module.onScoresKept = () => ++window.scoresKept; });
// As the replay types it: REPLAY 1, the 1 rubbed out, a 2, and Enter.
await page.keyboard.type('REPLAY 1', { delay: 30 });
await page.keyboard.press('Backspace');
await page.keyboard.press('2');
// Meanwhile another tab of the game stores BRAVO with 50 points into the storage, after
// this one read its table: both names must stay.
const record = (name, score) => [name.length, ...[...name].map((c) => c.charCodeAt(0)),
  ...Array(20 - name.length + 3).fill(0), score & 255, (score >> 8) & 255, 0, 0];
const bravo = record('BRAVO', 50);
{
  const otherTab = await browser.newPage();
  await openGame(otherTab, `${origin}/marovane.html`);
  await otherTab.evaluate((bytes) => new Promise((done, fail) => {
    Module.FS.writeFile('/marovane/MV_Highscore.mv', new Uint8Array(bytes));
    Module.FS.syncfs(false, (error) => (error ? fail(error) : done()));
  }), [...modest.slice(0, 5 * 28), ...bravo, ...modest.slice(5 * 28, 9 * 28)]);
  await otherTab.close();
  await page.bringToFront();
}
await page.keyboard.press('Enter');
check(await waitFor('the table to be kept', () => page.evaluate(() => window.scoresKept > 0), 30000),
  'the saved table went to the browser\'s storage');
const kept = await keptTable(page);
// The desktop replay's table, byte for byte, with the other tab's name walked in.
const want = [...wantTable.slice(0, 5 * 28), ...bravo, ...wantTable.slice(5 * 28, 9 * 28)];
check(sameBytes(kept, want),
  `the page saved the desktop replay's table with the other tab's name kept (${kept.length} bytes of 28-byte records)`);
await gamePicture('after-name.png', page);
// The game was recorded as soon as its name was in the table, and kept with the table.
const recordedHere = () => page.evaluate(() => (Module.FS.analyzePath('/marovane/recordings').exists
  ? Module.FS.readdir('/marovane/recordings').filter((name) => name.endsWith('.mvrec')) : []));
const recordedGames = await recordedHere();
check(recordedGames.length === 1, `the game is recorded in the page's saved folder (${recordedGames.join(', ') || 'nothing'})`);
// The page's question to its site has its answer, and the page a hundred animation frames
// to act on it.
await waitFor('the hall\'s answer', async () => hallAnswered.length > 0, 30000);
await animationFrames(page, 100);
page.off('request', noteRequest);
page.off('requestfinished', noteAnswer);
page.off('requestfailed', noteAnswer);
const silence = await page.evaluate(() => ({ lines: marovane.hallLines, footer: document.getElementById('hall').textContent,
  queue: Module.FS.analyzePath('/marovane/hall-queue').exists }));
const asked = requestsSeen.filter(([, path]) => path.startsWith('/api/'));
check(asked.length === 1 && asked[0][0] === 'GET' && asked[0][1] === '/api/scores' && !silence.queue &&
  silence.lines.length === 0 && silence.footer === '' && !consoleLines.some((line) => /hall/i.test(line)),
  `with no hall on its site the page asked once (${asked.map((r) => r.join(' ')).join(', ')}), queued nothing, sent ` +
  `nothing and said nothing (${JSON.stringify(silence)})`);

await page.setViewport({ width: 1600, height: 1260 });
await openGame(page, `${origin}/marovane.html`, pressKey('Enter'));
check(await waitFrames(25, page), 'the game runs again after a reload');
const recordedAfterReload = await recordedHere();
check(recordedAfterReload.length === 1 && recordedAfterReload[0] === recordedGames[0],
  `the recording is kept in the browser's storage: after a reload it is there (${recordedAfterReload.join(', ')})`);
const again = await gamePicture('title-after-reload.png', page);
const table = await readTextUntil(page, (text) => /REPLAY 2/.test(text) && /MARINA/.test(text),
  again, 240, 345, 560, 555, 'table-text.png');
check(/REPLAY 2/.test(table) && /MARINA/.test(table), `the title screen's table shows the name after a reload: ${JSON.stringify(table.trim())}`);

// A laptop's 1366 x 768 screen leaves the browser a window 657 px tall: the picture is
// shown below one to one, scaled smoothly. The title's table as the page shows it is
// compared with the game's own picture (the canvas's pixels) scaled smoothly and scaled
// to the nearest pixel, the game standing while the window is away.
await page.setViewport({ width: 1366, height: 657 });
await waitFor('the smaller window', () => page.evaluate(() => document.getElementById('canvas').classList.contains('smooth')), 10000);
await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
await waitFor('the game to stand', async () => {
  const before = await framesRun(page);
  await sleep(300);
  return (await framesRun(page)) === before;
}, 10000);
await page.evaluate(() => { document.getElementById('paused').style.visibility = 'hidden'; });
const laptop = await gamePicture('laptop-title.png', page);
const [tableLeft, tableTop, tableRight, tableBottom] = [240, 345, 560, 555];
const references = await page.evaluate((x0, y0, x1, y1) => {
  const canvas = document.getElementById('canvas'), box = canvas.getBoundingClientRect();
  const scale = Math.min(box.width / 800, box.height / 600);
  const scaled = (smooth) => {
    const out = document.createElement('canvas');
    out.width = Math.round(800 * scale);
    out.height = Math.round(600 * scale);
    const context = out.getContext('2d');
    context.imageSmoothingEnabled = smooth;
    context.imageSmoothingQuality = 'low';
    context.drawImage(canvas, 0, 0, out.width, out.height);
    return out.toDataURL('image/png');
  };
  return { scale, smooth: scaled(true), crisp: scaled(false) };
}, tableLeft, tableTop, tableRight, tableBottom);
await page.evaluate(() => {
  document.getElementById('paused').style.visibility = '';
  window.dispatchEvent(new FocusEvent('focus'));
});
// Mean difference per channel between the page's crop and a reference's.
const difference = (dataUrl) => {
  const reference = decodePng(Buffer.from(dataUrl.split(',')[1], 'base64'));
  let sum = 0, n = 0;
  for (let y = Math.ceil(tableTop * laptop.scale); y < Math.floor(tableBottom * laptop.scale); ++y) {
    for (let x = Math.ceil(tableLeft * laptop.scale); x < Math.floor(tableRight * laptop.scale); ++x) {
      const a = laptop.shot.at(Math.round(laptop.left) + x, Math.round(laptop.top) + y), b = reference.at(x, y);
      sum += Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
      n += 3;
    }
  }
  return sum / n;
};
const smoothDifference = difference(references.smooth), crispDifference = difference(references.crisp);
check(references.scale < 1 && smoothDifference < 4 && smoothDifference * 2 < crispDifference,
  `at 1366 x 657 the picture is scaled to ${references.scale.toFixed(3)}, smoothly: the title's table differs from the ` +
  `game's picture scaled smoothly by ${smoothDifference.toFixed(2)} a channel, scaled to the nearest pixel by ${crispDifference.toFixed(2)}`);

// Escape on the title ends the game, and the page says so.
await page.keyboard.press('Escape');
check(await waitFor('the end', () => page.evaluate(() => document.getElementById('ended').classList.contains('shown')), 10000),
  'Escape on the title ends the game, and the page says how to play again');
await page.close();

// ---- 7. Touch, on a phone's screen.
console.log('\n== touch');
// One finger's or several fingers' touch, as the DevTools protocol sends a touch screen's:
// a start or a move lists every finger down (each [x, y], numbered by its place, or
// [x, y, id]), an end the fingers lifted (none listed: all of them).
async function fingers(session, type, points) {
  await session.send('Input.dispatchTouchEvent', { type,
    touchPoints: points.map(([x, y, id], place) => ({ x, y, id: id ?? place, radiusX: 4, radiusY: 4 })) });
}
async function tapAt(session, x, y) {
  await fingers(session, 'touchStart', [[x, y]]);
  await sleep(60);
  await fingers(session, 'touchEnd', []);
}
const controlsOf = (on) => on.evaluate(() => {
  const stage = document.getElementById('stage').getBoundingClientRect();
  const canvas = document.getElementById('canvas').getBoundingClientRect();
  return { stage: { x: stage.x, y: stage.y }, canvas: { x: canvas.x, y: canvas.y, w: canvas.width, h: canvas.height },
    controls: marovane.touch.controls, shown: marovane.touch.shown, barShown: document.getElementById('bar').offsetHeight > 0 };
});
for (const [width, height] of [[844, 390], [390, 844]]) {
  const name = `${width}x${height}`;
  const on = listen(await browser.newPage());
  await on.setViewport({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  const session = await on.createCDPSession();
  await on.goto(`${origin}/marovane.html`);
  await waitFor('the gate', async () => (await pageState(on)).gateShown === true);
  let layout = await controlsOf(on);
  check(layout.shown && !layout.barShown, `${name}: a touch screen shows the touch controls, and no keyboard help`);
  await tapAt(session, width / 2, height / 2);
  check(await waitFrames(25, on), `${name}: a tap passes the gate and the title runs`);
  const audio = await on.evaluate(() => Module.SDL2.audioContext.state);
  check(audio === 'running', `${name}: the tap's end woke the sound (the audio context is ${audio})`);
  layout = await controlsOf(on);
  const { canvas, controls, stage } = layout;
  const at = (control) => [stage.x + control.x, stage.y + control.y];
  const outside = ['button1', 'button2', 'pause', 'stick'].every((key) => {
    const c = controls[key], x = stage.x + c.x, y = stage.y + c.y, r = c.radius;
    return x + r <= canvas.x + 1 || x - r >= canvas.x + canvas.w - 1 || y - r >= canvas.y + canvas.h - 1;
  });
  const pictureOk = width > height
    ? Math.abs(canvas.h - height) < 1 && Math.abs(canvas.w - height * 4 / 3) < 1
    : canvas.y - stage.y < 1 && Math.abs(canvas.w - width) < 1 && Math.abs(canvas.h - width * 0.75) < 1;
  check(pictureOk && outside, `${name}: the picture ${Math.round(canvas.w)}x${Math.round(canvas.h)} at ` +
    `${Math.round(canvas.x)},${Math.round(canvas.y)}, ${width > height ? 'the controls in the margins' : 'at the top, the controls below'}, none over it`);
  await gamePicture(`touch-${name}-title.png`, on);
  // Button 1 starts play.
  await tapAt(session, ...at(controls.button1));
  await waitFrames(20, on);
  check(inPlay(await gamePicture(`touch-${name}-play.png`, on)), `${name}: button 1 starts play`);
  // Every control a finger can hit, 44 CSS px across at the least, and the buttons say
  // what they do.
  const targets = await on.evaluate(() => [...document.querySelectorAll('#touch .control, #bar button, #name-form *')]
    .filter((e) => e.getClientRects().length > 0 && getComputedStyle(e).display !== 'none' && !e.classList.contains('knob'))
    .map((e) => { const r = e.getBoundingClientRect(); return [e.dataset.control || e.id || e.className, Math.min(r.width, r.height), e.innerText]; }));
  const labels = Object.fromEntries(targets.map(([what, , text]) => [what, text.replace(/\s+/g, ' ')]));
  check(targets.length >= 6 && targets.every(([, side]) => side >= 44) && /start/.test(labels.button1) &&
    /boost/.test(labels.button1) && /stop/.test(labels.button2),
    `${name}: every control is 44 px or more on its short side (${targets.map(([what, side]) => `${what} ${Math.round(side)}`).join(', ')}); ` +
    `button 1 says "${labels.button1}", button 2 "${labels.button2}"`);
  // The score, lives and level, large and outside the picture, as the game holds them.
  const readout = await on.evaluate(() => {
    const box = document.getElementById('readout').getBoundingClientRect();
    const picture = document.getElementById('canvas').getBoundingClientRect();
    const style = getComputedStyle(document.getElementById('readout'));
    return { shown: style.display !== 'none', font: parseFloat(style.fontSize), text: document.getElementById('readout').innerText,
      score: document.getElementById('readout-score').textContent,
      outside: box.bottom <= picture.top + 1 || box.top >= picture.bottom - 1 || box.right <= picture.left + 1 || box.left >= picture.right - 1,
      inside: box.left >= 0 && box.top >= 0 && box.right <= innerWidth + 1 && box.bottom <= innerHeight + 1, game: marovane.readout };
  });
  check(readout.shown && readout.outside && readout.inside && readout.font >= 18 &&
    /Score/.test(readout.text) && /Lives/.test(readout.text) && /Level/.test(readout.text) &&
    readout.score === String(readout.game.score) && readout.game.playing && readout.game.lives > 0,
    `${name}: the score, lives and level shown large (${readout.font} px) outside the picture: "${readout.text.replace(/\s+/g, ' ')}"`);
  // The help from the touch layout: the game's page over the picture, the game standing;
  // a tap takes it away.
  await tapAt(session, ...at(controls.help));
  const helpUp = await waitFor('the help', () => on.evaluate(() => marovane.help.shown), 10000);
  const helpAt = await framesRun(on);
  const helpSheet = await gamePicture(`touch-${name}-help.png`, on);
  const helpStood = (await framesRun(on)) - helpAt;
  // The sheet's dark blue in its margin, where the game's picture is water.
  const [r, g, b] = helpSheet.at(24, 300);
  await tapAt(session, ...at(controls.stick));
  const helpGone = await waitFor('the help to go', () => on.evaluate(() => !marovane.help.shown), 10000);
  check(helpUp && helpStood === 0 && r < 40 && g < 50 && b > 30 && b < 100 && helpGone && await waitFrames(10, on) &&
    inPlay(await gamePicture(null, on)),
    `${name}: "?" opens the help over the picture (its sheet ${r},${g},${b}), the game standing; a tap takes it away and play goes on`);
  // The stick: it centres where the thumb lands; eight directions past the dead zone.
  const [sx, sy] = at(controls.stick);
  const reach = controls.stick.radius * 0.8;
  const directions = [];
  await fingers(session, 'touchStart', [[sx, sy]]);
  await animationFrames(on, 5);
  const still = await held(on);
  for (const [dx, dy, want] of [[1, 0, Held.right], [1, 1, Held.right | Held.down], [0, 1, Held.down],
    [-1, 1, Held.left | Held.down], [-1, 0, Held.left], [-1, -1, Held.left | Held.up], [0, -1, Held.up],
    [1, -1, Held.right | Held.up]]) {
    const length = Math.hypot(dx, dy);
    await fingers(session, 'touchMove', [[sx + reach * dx / length, sy + reach * dy / length]]);
    await waitFor(`the stick to hold ${heldNames(want)}`, async () => (await held(on)) === want, 10000);
    const bits = await held(on);
    directions.push([bits === want, heldNames(bits)]);
  }
  check(still === 0 && directions.every(([ok]) => ok),
    `${name}: the stick steers in eight directions (${directions.map(([, what]) => what).join(', ')}), nothing inside the dead zone`);
  // Boost while steering: two fingers at once.
  await fingers(session, 'touchMove', [[sx + reach, sy]]);
  await fingers(session, 'touchStart', [[sx + reach, sy], at(controls.button1)]);
  await waitFor('steer and boost', async () => (await held(on)) === (Held.right | Held.button1), 10000);
  const both = await held(on);
  await fingers(session, 'touchEnd', [[...at(controls.button1), 1]]);
  await waitFor('steer alone', async () => (await held(on)) === Held.right, 10000);
  const steerOnly = await held(on);
  await fingers(session, 'touchEnd', []);
  await waitFor('nothing held', async () => (await held(on)) === 0, 10000);
  const none = await held(on);
  check(both === (Held.right | Held.button1) && steerOnly === Held.right && none === 0,
    `${name}: steer and boost together (${heldNames(both)}), then steer alone (${heldNames(steerOnly)}), then nothing (${heldNames(none)})`);
  // The pause, and play again.
  await tapAt(session, ...at(controls.pause));
  await framesStandStill(on);
  const pausedAt = await framesRun(on);
  await animationFrames(on, 60);
  const pausedFrames = await framesRun(on) - pausedAt;
  await gamePicture(`touch-${name}-paused.png`, on);
  await tapAt(session, ...at(controls.pause));
  check(pausedFrames === 0 && await waitFrames(10, on),
    `${name}: P pauses the game (${pausedFrames} frames in 60 animation frames) and resumes it`);
  // A key puts the controls away; the next touch brings them back.
  await on.keyboard.press('Shift');
  const afterKey = await controlsOf(on);
  await fingers(session, 'touchStart', [[width / 2, height / 2]]);
  await fingers(session, 'touchEnd', []);
  const afterTouch = await controlsOf(on);
  check(!afterKey.shown && afterKey.barShown && afterTouch.shown && !afterTouch.barShown,
    `${name}: a key puts the touch controls away, a touch brings them back`);
  // The name at a game over, typed with the system keyboard: the test hook plays the
  // game-over input up to the name entry.
  await putModestTable(on);
  consoleLines.length = 0;
  await on.goto(`${origin}/test-page/marovane.html?test-input=/input/game-over&test-seed=3`);
  await waitFor('the gate', async () => (await pageState(on)).gateShown === true);
  await tapAt(session, width / 2, height / 2);
  await waitFor('the test input to be played', async () =>
    consoleLines.some((line) => line.startsWith('marovane: test input played')), 240000);
  await waitFor('the name field', () => on.evaluate(() => document.getElementById('name-form').classList.contains('shown')), 10000);
  const field = await on.evaluate(() => {
    const box = document.getElementById('name').getBoundingClientRect();
    const ok = document.querySelector('#name-form button').getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2, okX: ok.x + ok.width / 2, okY: ok.y + ok.height / 2,
      hiddenControls: getComputedStyle(document.querySelector('#touch .control')).display === 'none' };
  });
  check(field.hiddenControls, `${name}: at the name entry the page offers a field for the system keyboard, the buttons put away`);
  const nameTargets = await on.evaluate(() => ['#name', '#name-form button'].map((selector) => {
    const e = document.querySelector(selector), r = e.getBoundingClientRect();
    return [selector, Math.round(r.width), Math.round(r.height), parseFloat(getComputedStyle(e).fontSize)];
  }));
  check(nameTargets.every(([, w, h, font]) => Math.min(w, h) >= 44 && font >= 16),
    `${name}: the name field and OK are 44 px or more, their text 16 px or more (${nameTargets.map((t) => t.join(' ')).join('; ')})`);
  // The large score is the game's: the one its table takes.
  const entryScore = (table, wanted) => {
    for (let k = 0; k * 28 < table.length; ++k) {
      const entry = table.slice(k * 28, k * 28 + 28);
      if (String.fromCharCode(...entry.slice(1, 1 + entry[0])).replace(/_+$/, '').trim() === wanted) {
        return entry[24] | (entry[25] << 8) | (entry[26] << 16) | (entry[27] << 24);
      }
    }
    return -1;
  };
  const scoreShown = await on.evaluate(() => [marovane.readout.score, document.getElementById('readout-score').textContent]);
  await gamePicture(`touch-${name}-name.png`, on);
  await tapAt(session, field.x, field.y);
  await on.evaluate(() => { window.scoresKept = 0; Module.onScoresKept = () => ++window.scoresKept; });
  // As a phone's keyboard types: text put in, a letter rubbed out, OK tapped.
  for (const letter of 'replay 1') await session.send('Input.insertText', { text: letter });
  await session.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  await session.send('Input.insertText', { text: '2' });
  const typedName = await on.evaluate(() => document.getElementById('name').value);
  await tapAt(session, field.okX, field.okY);
  check(await waitFor('the table to be kept', () => on.evaluate(() => window.scoresKept > 0), 30000) &&
    sameBytes(await keptTable(on), wantTable),
    `${name}: the name typed by touch (${JSON.stringify(typedName)}) went into the table, the desktop replay's byte for byte`);
  const gameScore = entryScore(wantTable, 'REPLAY 2');
  check(gameScore > 0 && scoreShown[0] === gameScore && scoreShown[1] === String(gameScore),
    `${name}: the large score followed the game's to its end: ${scoreShown[1]}, the score the table took (${gameScore})`);
  check(await waitFor('the field to go', () => on.evaluate(() => !document.getElementById('name-form').classList.contains('shown')), 5000),
    `${name}: the field goes once the name is stored`);
  await on.goto(`${origin}/marovane.html`);
  await waitFor('the gate', async () => (await pageState(on)).gateShown === true);
  check(sameBytes(await keptTable(on), wantTable), `${name}: the table is kept after a reload`);
  await on.close();
}

// ---- 8. Served precompressed, installable, offline.
console.log('\n== precompressed, installable, offline');
{
  const serve = spawn('python3', [join(repo, 'web/serve.py'), '--port', '0', '--quiet', webBuild],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  // Whatever becomes of these tests, the server ends with them.
  process.on('exit', () => { if (serve.exitCode === null && serve.signalCode === null) serve.kill('SIGKILL'); });
  const serveOrigin = await new Promise((done) => {
    let text = '';
    serve.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /(http:\/\/[\d.]+:\d+)\//.exec(text);
      if (match) done(match[1]);
    });
    serve.on('exit', () => done(null));
  });
  check(serveOrigin !== null, `web/serve.py serves the build (${serveOrigin})`);
  const wasm = readFileSync(join(webBuild, 'marovane.wasm'));
  const sent = [];
  for (const [accept, coding, decode] of [['br, gzip', 'br', brotliDecompressSync], ['gzip', 'gzip', gunzipSync],
    ['identity', null, (bytes) => bytes]]) {
    // The bytes as they come over the wire (fetch would undo the compression).
    const response = await new Promise((done, fail) => get(`${serveOrigin}/marovane.wasm`,
      { headers: { 'Accept-Encoding': accept } }, (reply) => {
        const chunks = [];
        reply.on('data', (chunk) => chunks.push(chunk));
        reply.on('end', () => done({ status: reply.statusCode, headers: reply.headers, body: Buffer.concat(chunks) }));
      }).on('error', fail));
    const body = response.body;
    const ok = response.status === 200 && response.headers['content-type'] === 'application/wasm' &&
      (response.headers['content-encoding'] ?? null) === coding && decode(body).equals(wasm);
    sent.push([ok, `${accept}: ${coding ?? 'as it is'}, ${(body.length / 1024).toFixed(0)} KiB`]);
  }
  check(sent.every(([ok]) => ok), `marovane.wasm goes out precompressed as the browser takes it (${sent.map(([, what]) => what).join('; ')})`);
  const on = listen(await browser.newPage());
  await on.setViewport({ width: 1000, height: 800 });
  await openGame(on, `${serveOrigin}/`, pressKey('Enter'));
  check(await waitFrames(25, on), 'the page from web/serve.py plays');
  check(await waitFor('the service worker', () => on.evaluate(() => navigator.serviceWorker.controller !== null), 30000),
    'a service worker keeps the page\'s files');
  const cache = await on.evaluate(async () => ({ names: await caches.keys(),
    files: (await (await caches.open((await caches.keys())[0])).keys()).map((request) => new URL(request.url).pathname) }));
  check(cache.names.length === 1 && /^marovane-1\.\d+-[0-9a-f]{12}$/.test(cache.names[0]) && cache.files.includes('/marovane.wasm'),
    `its cache is named after the build (${cache.names.join(', ')}) and holds ${cache.files.length} files`);
  const installable = await (await on.createCDPSession()).send('Page.getInstallabilityErrors');
  check(installable.installabilityErrors.length === 0,
    `Chromium finds the page installable (${JSON.stringify(installable.installabilityErrors.map((e) => e.errorId))})`);
  const persisted = await on.evaluate(() => navigator.storage.persisted().then((kept) => [kept, marovane.storagePersisted]));
  console.log(`  (storage persisted: ${persisted[0]}; headless Chromium grants it to an installed or much-used site only)`);
  serve.kill();
  await new Promise((done) => serve.on('exit', done));
  const gone = await fetch(`${serveOrigin}/marovane.html`).then(() => false, () => true);
  check(gone, 'the server is gone');
  await openGame(on, `${serveOrigin}/`, pressKey('Enter'));
  check(await waitFrames(25, on), 'offline, a reload starts the game from the service worker\'s copy');
  await gamePicture('offline.png', on);
  await on.close();
}

// ---- 9. The hall of fame of the page's own site: the real marovane-hall of the desktop
// build, serving the browser build under /game/ beside its /api/.
console.log('\n== the hall of fame');
{
  const hallProgram = desktopBuild && join(desktopBuild, 'hall/marovane-hall');
  const hallFolder = mkdtempSync(join(tmpdir(), 'marovane-web-hall-'));
  let hall = null, hallOrigin = null;
  if (hallProgram && existsSync(hallProgram)) {
    hall = spawn(hallProgram, ['--listen', '127.0.0.1:0', '--database', join(hallFolder, 'hall.sqlite'), '--verifiers', '1',
      '--game-folder', webBuild, '--requests-per-minute', '0', '--games-per-minute', '0'],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, TMPDIR: hallFolder } });
    // Whatever becomes of these tests (a check that throws, say), the hall ends with them.
    const hallChild = hall;
    process.on('exit', () => {
      if (hallChild.exitCode === null && hallChild.signalCode === null) hallChild.kill('SIGKILL');
    });
    const hallErrors = [];
    hall.stderr.on('data', (chunk) => hallErrors.push(String(chunk)));
    hallOrigin = await new Promise((done) => {
      let text = '';
      hall.stdout.on('data', (chunk) => {
        text += chunk;
        const match = /listening on (http:\/\/127\.0\.0\.1:\d+)\//.exec(text);
        if (match) done(match[1]);
      });
      hall.on('exit', () => {
        if (!text.includes('listening on')) console.log(`  the hall did not start: ${hallErrors.join('')}`);
        done(null);
      });
    });
  }
  check(hallOrigin !== null, `marovane-hall serves the browser build at ${hallOrigin}/game/ (${hallProgram ?? 'no desktop build given'})`);
  if (hallOrigin) {
    const hallJson = async (path) => (await fetch(`${hallOrigin}${path}`)).json();
    const policyViolations = () => consoleLines.filter((line) => /Content Security Policy|Refused to/i.test(line));
    // A page of the hall's site; the test hook's input comes from the test, as from the
    // static server (a fetch of /input/... that the hall does not have).
    async function hallPage() {
      const on = listen(await browser.newPage());
      await on.setViewport({ width: 1000, height: 800 });
      await on.setBypassServiceWorker(true);
      await on.setRequestInterception(true);
      on.on('request', (request) => {
        const path = new URL(request.url()).pathname;
        if (served.has(path)) return request.respond({ status: 200, contentType: 'text/plain', body: served.get(path) });
        if (on.recordingInstead && path.startsWith('/api/games/') && path.endsWith('/recording')) {
          return request.respond({ status: 200, contentType: 'application/octet-stream', body: on.recordingInstead });
        }
        return request.continue();
      });
      on.posts = [];
      on.on('request', (request) => { if (request.method() === 'POST') on.posts.push(new URL(request.url()).pathname); });
      return on;
    }

    // (a) A game played in the page whose name goes into the table is sent to the hall,
    // which plays it again and keeps it under that name and score.
    consoleLines.length = 0;
    const on = await hallPage();
    await openGame(on, `${hallOrigin}/game/marovane.html`);
    await putModestTable(on);
    await openGame(on, `${hallOrigin}/game/test-page/marovane.html?test-input=/input/game-over&test-seed=3`, pressKey('Enter'));
    await waitFor('the test input to be played', async () =>
      consoleLines.some((line) => line.startsWith('marovane: test input played')), 240000);
    await waitFrames(5, on);
    await on.keyboard.type('HALL 7', { delay: 30 });
    await on.keyboard.press('Enter');
    const tookLine = async () => (await on.evaluate(() => marovane.hallLines)).find((line) => /^The hall took/.test(line));
    check(await waitFor('the hall\'s answer', async () => (await tookLine()) !== undefined, 60000),
      `the game went to the hall on its own, and the page says so: ${JSON.stringify(await tookLine())}`);
    // A touch screen shows no footer: the line shows over the page for a while, there too.
    const touchSession = await on.createCDPSession();
    await touchSession.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await fingers(touchSession, 'touchStart', [[500, 400]]);
    await fingers(touchSession, 'touchEnd', []);
    const toast = await on.evaluate(() => ({ touch: document.body.classList.contains('touch'),
      bar: document.getElementById('bar').offsetHeight, text: document.getElementById('toast').textContent,
      shown: getComputedStyle(document.getElementById('toast')).display !== 'none' }));
    check(toast.touch && toast.bar === 0 && toast.shown && toast.text === await tookLine(),
      `on a touch screen, the footer hidden, the hall's line shows over the page: "${toast.text}"`);
    const footer = await on.$eval('#hall', (element) => element.textContent);
    const claimed = Number(/: (\d+) points$/.exec(await tookLine() ?? '')?.[1]);
    const keptHere = await keptTable(on);
    const ownEntry = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((k) => keptHere.slice(k * 28, k * 28 + 28))
      .find((entry) => String.fromCharCode(...entry.slice(1, 1 + entry[0])).replace(/_+$/, '').trim() === 'HALL 7');
    const tableScore = ownEntry ? ownEntry[24] | (ownEntry[25] << 8) | (ownEntry[26] << 16) | (ownEntry[27] << 24) : -1;
    const board = await hallJson('/api/scores?limit=10');
    const taken = board.scores[0];
    check(board.scores.length === 1 && taken.name === 'HALL 7' && taken.score === tableScore && taken.score === claimed &&
      footer === await tookLine() && on.posts.length === 1 && on.posts[0] === '/api/games',
      `the hall's board holds it: ${JSON.stringify(taken && { name: taken.name, score: taken.score, frames: taken.frames })}, ` +
      `the score the page's table holds (${tableScore}), one POST /api/games; the footer says "${footer}"`);
    const queueLeft = await on.evaluate(() => (Module.FS.analyzePath('/marovane/hall-queue').exists
      ? Module.FS.readdir('/marovane/hall-queue').filter((name) => name.endsWith('.mvrec')) : []));
    check(queueLeft.length === 0, `the game left the page's queue once taken (${queueLeft.length} waiting)`);
    await on.close();

    // The hall's page on a phone: "Play" leads to the game it serves, and nothing is cut
    // off, every game's Watch and Recording within the screen.
    {
      const phone = await hallPage();
      await phone.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
      await phone.goto(`${hallOrigin}/`);
      const fit = await phone.evaluate(() => ({ width: document.documentElement.scrollWidth,
        play: document.querySelector('a.play')?.getAttribute('href'),
        links: [...document.querySelectorAll('td a')].map((a) => { const r = a.getBoundingClientRect(); return [a.textContent, r.left, r.right]; }) }));
      const names = fit.links.map(([text]) => text);
      check(fit.width <= 390 && fit.play === 'game/marovane.html' && names.includes('Watch') && names.includes('Recording') &&
        fit.links.every(([, left, right]) => left >= 0 && right <= 390),
        `the hall's page fits a phone's 390 px (${fit.width} px wide), "Play" leads to ${fit.play}, ` +
        `${fit.links.length} links of its games all on the screen`);
      await phone.close();
    }

    // (b) "Watch" on the hall's page opens the game from the hall, which plays the game
    // through to its end as recorded, frame for frame.
    const watcher = await hallPage();
    await watcher.goto(`${hallOrigin}/`);
    const watchLink = await watcher.$eval('a[href*="#watch="]', (link) => link.getAttribute('href'));
    await Promise.all([watcher.waitForNavigation(), watcher.click('a[href*="#watch="]')]);
    await waitFor('the gate', async () => (await pageState(watcher)).gateShown === true);
    const gateSays = await watcher.$eval('#gate', (element) => element.innerText.replace(/\s+/g, ' '));
    check(watchLink === `game/marovane.html#watch=${taken.id}` && /watch/.test(gateSays) &&
      new URL(watcher.url()).pathname === '/game/marovane.html',
      `the hall's "Watch" (${watchLink}) opens the game it serves, which waits: "${gateSays}"`);
    await watcher.keyboard.press('Enter');
    const status = () => watcher.$eval('#status', (element) => element.textContent);
    // The title is passed over; once play shows, Right makes it eight times as fast.
    await waitFor('play to show', async () => (await framesRun(watcher)) > 20 && !/Passing/.test(await status()), 30000);
    for (let i = 0; i < 3; ++i) await watcher.keyboard.press('ArrowRight');
    await waitFor('eight times the speed', async () => (await status()) === '8\u00d7', 10000);
    const fast = await status();
    await watcher.keyboard.press('Space');
    await waitFor('the pause', async () => (await status()) === 'Paused, 8\u00d7', 10000);
    await framesStandStill(watcher);
    const pausedAt = await framesRun(watcher);
    await animationFrames(watcher, 60);
    const pausedFor = await framesRun(watcher) - pausedAt;
    const paused = await status();
    await watcher.keyboard.press('Space');
    check(fast === '8\u00d7' && paused === 'Paused, 8\u00d7' && pausedFor === 0,
      `Right makes it faster ("${fast}"), Space pauses it ("${paused}", ${pausedFor} frames in 60 animation frames)`);
    check(await waitFor('the end of the recording', () => watcher.evaluate(() => marovane.watch.state === 'ended'), 120000),
      'the recording plays to its end');
    const watched = await watcher.evaluate(() => marovane.watch);
    const endText = await watcher.$eval('#ended', (element) => element.innerText.replace(/\s+/g, ' '));
    check(watched.asRecorded && watched.framesRun === taken.frames && watched.score === taken.score &&
      /as recorded/.test(endText) && /\d+ points in \d+ frames/.test(endText),
      `it played as recorded: ${watched.framesRun} frames and ${watched.score} points, as the hall's entry ` +
      `(${taken.frames}, ${taken.score}); the page says "${endText}"`);
    const watchStored = await watcher.evaluate(() => Module.FS.analyzePath('/marovane').exists);
    check(!watchStored && watcher.posts.length === 0, `watching stored nothing and sent nothing (saved folder: ${watchStored}, ` +
      `${watcher.posts.length} posts)`);
    await watcher.close();

    // (c) An address to watch that leads to no game says so, and nothing starts.
    const refusals = [];
    for (const [what, hash, instead, wanted] of [
      ['an id of another shape', '#watch=../../api/scores', null, /no game's id/],
      ['an id the hall does not have', `#watch=${'0'.repeat(64)}`, null, /has no game 000000000000/],
      ['a file that is no recording', `#watch=${'1'.repeat(64)}`, 'no recording at all', /no recording of this game/],
    ]) {
      const refused = await hallPage();
      refused.recordingInstead = instead;
      await refused.goto(`${hallOrigin}/game/marovane.html${hash}`);
      const message = () => refused.evaluate(() => document.getElementById('message').classList.contains('shown') &&
        document.getElementById('message').innerText.replace(/\s+/g, ' '));
      await waitFor('the message', message, 30000);
      const text = await message();
      const gate = (await pageState(refused)).gateShown;
      refusals.push([typeof text === 'string' && wanted.test(text) && !gate, `${what}: ${JSON.stringify(text)}`]);
      await refused.close();
    }
    for (const [ok, what] of refusals) check(ok, `watching ${what}`);

    // (d) Today's sea from the page's button: the page starts again on #daily, says the
    // day, and a game of it played to its game over with a name stored goes to the hall on
    // its own, which puts it on the day's board and on no other. The fish is steered one
    // way by the test hook until it has no lives left: whatever today's sea does with it,
    // a game over comes (within some 8,000 frames, steered any one way, on every date
    // tried), and the table the page plays against has every row below any score, so
    // that its name goes in.
    const todayUtc = () => new Date().toISOString().slice(0, 10);
    const dayAtStart = todayUtc();
    served.set('/input/daily', 'frames 12000\n40 down 90\n41 up 90\n42 down 37\n');
    const belowAny = Array.from({ length: 10 }, () =>
      [5, ...[...'EMPTY'].map((c) => c.charCodeAt(0)), ...Array(18).fill(0), 255, 255, 255, 255]).flat();
    const daily = await hallPage();
    await openGame(daily, `${hallOrigin}/game/test-page/marovane.html?test-input=/input/daily`);
    await daily.evaluate((bytes) => new Promise((done, fail) => {
      Module.FS.writeFile('/marovane/MV_Highscore.mv', new Uint8Array(bytes));
      Module.FS.syncfs(false, (error) => (error ? fail(error) : done()));
    }), belowAny);
    const offer = await daily.$eval('#daily', (button) => ({ text: button.textContent, shown: !button.hidden,
      enabled: !button.disabled }));
    await daily.click('#daily');
    const started = await waitFor('today\'s sea', () => daily.evaluate(() => location.hash === '#daily' &&
      window.marovane && marovane.daily === true && marovane.state.gateShown === true), 60000);
    await daily.evaluate(() => {
      window.nameTyping = false;
      const told = Module.onNameEntry;
      Module.onNameEntry = (typing) => { window.nameTyping = typing; told(typing); };
    });
    await daily.keyboard.press('Enter');
    const statusLine = () => daily.$eval('#status', (element) => element.textContent);
    await waitFor('the day said', async () => /^Today's sea, \d{4}-\d\d-\d\d$/.test(await statusLine()), 60000);
    const said = await statusLine();
    const date = said.slice('Today\'s sea, '.length);
    check(offer.text === 'Today\'s sea' && offer.shown && offer.enabled && started &&
      (date === dayAtStart || date === todayUtc()),
      `the page offers "${offer.text}" beside the picture (shown ${offer.shown}, enabled ${offer.enabled}); ` +
      `pressed, it starts today's sea (#daily: ${started}), which says "${said}"`);
    const named = await waitFor('the name entry of today\'s sea', () => daily.evaluate(() => window.nameTyping), 600000);
    const busy = await daily.$eval('#daily', (button) => button.disabled);
    await daily.keyboard.type('DAY 1', { delay: 30 });
    await daily.keyboard.press('Enter');
    const dayBoard = async () => (await hallJson(`/api/scores?board=daily&date=${date}`)).scores;
    const onTheBoard = async () => (await dayBoard()).find((entry) => entry.name === 'DAY 1');
    const landed = await waitFor('the game on the day\'s board', async () => (await onTheBoard()) !== undefined, 120000);
    const dayEntry = await onTheBoard();
    // The hall's answer reaches the page a moment after the game is on its board.
    const dayTookLine = async () =>
      (await daily.evaluate(() => marovane.hallLines)).find((line) => /^The hall took/.test(line));
    await waitFor('the hall\'s answer in the page', async () => (await dayTookLine()) !== undefined, 60000);
    const dayTook = await dayTookLine();
    const claimedDay = Number(/: (\d+) points$/.exec(dayTook ?? '')?.[1]);
    const fullBoard = (await hallJson('/api/scores?board=full&limit=100')).scores;
    check(named && busy && landed && dayEntry.board === 'daily' && dayEntry.date === date && dayEntry.rank === 1 &&
      dayEntry.score === claimedDay && dayEntry.watch === `game/marovane.html#watch=${dayEntry.id}` &&
      !fullBoard.some((entry) => entry.id === dayEntry.id) && daily.posts.every((path) => path === '/api/games'),
      `played to its game over and named, the game went to the hall on its own ("${dayTook}") and stands on the ` +
      `board of ${date}: ${JSON.stringify(dayEntry && { board: dayEntry.board, date: dayEntry.date,
        rank: dayEntry.rank, name: dayEntry.name, score: dayEntry.score })}, on no other board; the button ` +
      `waited while it was played (${busy})`);
    // Its recording says the day: format 3, then the sea (1) and the date (the year a
    // varint of two bytes), after the magic, the game's version "1.2" and the speed.
    const dayBytes = dayEntry && [...new Uint8Array(await (await fetch(`${hallOrigin}${dayEntry.recording}`)).arrayBuffer())];
    const dateBytes = dayBytes && [dayBytes[14], (dayBytes[15] & 0x7f) | (dayBytes[16] << 7), dayBytes[17], dayBytes[18]];
    const dated = [1, Number(date.slice(0, 4)), Number(date.slice(5, 7)), Number(date.slice(8, 10))];
    check(dayBytes && dayBytes[8] === 3 && JSON.stringify(dateBytes) === JSON.stringify(dated),
      `its recording is of format ${dayBytes && dayBytes[8]}, of the sea of ${JSON.stringify(dateBytes)}`);
    await daily.close();
    check(policyViolations().length === 0, `the game's page runs under the hall's policy, nothing refused ` +
      `(${policyViolations().slice(0, 3).join('; ')})`);
    hall.kill('SIGTERM');
    await new Promise((done) => hall.on('exit', done));
  }
  rmSync(hallFolder, { recursive: true, force: true });
}

// ---- 10. Pace: 50 game frames a second of real time, whatever the animation rate.
console.log(`\n== pace, over ${paceSeconds} s of play each`);
// Headless Chromium animates at 60 Hz, and neither its frame-rate flags nor the DevTools
// protocol make it faster (measured: --disable-gpu-vsync, --disable-frame-rate-limit give
// 57 to 60; HeadlessExperimental.beginFrame is not in the new headless mode). 144 Hz is
// the page's requestAnimationFrame driven from a timer on a 6.94 ms grid, handing the
// callbacks the grid's time, as a 144 Hz display's frames would.
function animationRate(hz) {
  const period = 1000 / hz, origin = performance.now();
  let callbacks = [], nextId = 1, timer = 0, lastSlot = -1, slot = 0;
  const slotNow = () => Math.floor((performance.now() - origin) / period);
  // A timeout may come a fraction of a millisecond before the grid's next time: it waits
  // again, so that no slot of the grid has two animation frames.
  const arm = () => { timer = setTimeout(fire, Math.max(0, Math.floor(origin + slot * period - performance.now()))); };
  const fire = () => {
    if (slotNow() < slot) return arm();
    timer = 0;
    lastSlot = slotNow();
    const due = callbacks;
    callbacks = [];
    for (const [, callback] of due) callback(origin + lastSlot * period);
  };
  const schedule = () => {
    if (timer) return;
    slot = Math.max(lastSlot + 1, slotNow() + 1);
    arm();
  };
  window.requestAnimationFrame = (callback) => { callbacks.push([nextId, callback]); schedule(); return nextId++; };
  window.cancelAnimationFrame = (id) => { callbacks = callbacks.filter(([other]) => other !== id); };
}
for (const run of [{ name: '60 Hz', hz: 0, cpu: 1 }, { name: '144 Hz', hz: 144, cpu: 1 }, { name: '60 Hz, CPU throttled x2', hz: 0, cpu: 2 }]) {
  const on = listen(await browser.newPage());
  await on.setViewport({ width: 1000, height: 800 });
  if (run.hz) await on.evaluateOnNewDocument(animationRate, run.hz);
  const session = await on.createCDPSession();
  if (run.cpu > 1) await session.send('Emulation.setCPUThrottlingRate', { rate: run.cpu });
  await openGame(on, `${origin}/marovane.html`, pressKey('Enter'));
  await waitFrames(25, on);
  await on.keyboard.press('Space');
  // Two seconds of play before the measure, for the start of play to settle.
  await waitFrames(100, on);
  // A window in which the machine held the page up for more than a tenth of its time
  // tells more of the machine than of the page: it is measured again, up to three times.
  let pace = await measurePace(on, paceSeconds);
  for (let again = 0; again < 2 && pace.dropped > pace.seconds * 100; ++again) {
    console.log(`  (the machine held the page up ${(pace.dropped / 1000).toFixed(1)} s of ${pace.seconds.toFixed(0)}: measured again)`);
    pace = await measurePace(on, paceSeconds);
  }
  const animation = pace.spread.reduce((sum, n) => sum + n, 0) / pace.seconds;
  // A machine too busy to give the page an animation frame for more than a quarter of a
  // second makes the page drop that time, as it must: the frames then keep their pace in
  // the time left, and the dropped time is said (it stays under a tenth).
  const starved = pace.drops > 0 && Math.abs(pace.paced - 50) <= 0.5 && pace.dropped <= pace.seconds * 100;
  check(Math.abs(pace.rate - 50) <= 0.5 || starved,
    `${run.name} (${animation.toFixed(0)} animation frames a second): ${pace.rate.toFixed(2)} game frames a second over ` +
    `${pace.seconds.toFixed(1)} s; animation frames running 0, 1, 2, 3, 4+ game frames: ${pace.spread.join(', ')}` +
    (pace.drops ? `; the machine held the page up ${pace.drops} times, ${(pace.dropped / 1000).toFixed(2)} s dropped, ` +
      `${pace.paced.toFixed(2)} game frames a second in the rest` : ''));
  await on.close();
}

await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
console.log(`\n${passed} passed, ${failed} failed (${((Date.now() - started) / 60000).toFixed(1)} min)`);
process.exit(failed ? 1 : 0);
