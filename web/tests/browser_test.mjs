// The browser tests: the game's page and the replay tool in Debian's headless Chromium.
//   node browser_test.mjs <browser build folder> [<desktop build folder>]
//
// 1. The same game: the replays of tests/replays/ run in the browser (the replay tool
//    built for WebAssembly) and print the very trace the desktop prints, byte for byte:
//    their recorded digests, and the desktop tool's own output when a desktop build is
//    given.
// 2. The page: the title comes up scaled to the window, with the keyboard and without the
//    pointer; the start key starts play (water blue in the middle, the heads-up text, a
//    picture that moves) and the sound; full screen comes and goes; a tab in the
//    background stops the frames; a game pad's button starts play; Escape on the title
//    ends the game.
// 3. High scores: the page plays the game-over replay's input through its test hook up to
//    the name entry, the name is typed on the keyboard, the table saved in the browser's
//    storage is the desktop replay's byte for byte, and after a reload the title screen
//    shows the name (read off the picture by tesseract).
// Screenshots go to <browser build folder>/test-web/. Exits non-zero on any failure.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../..');
const webBuild = resolve(process.argv[2] ?? join(repo, 'build-web'));
const desktopBuild = process.argv[3] ? resolve(process.argv[3]) : null;
const replays = join(repo, 'tests/replays');
const shots = join(webBuild, 'test-web');
for (const file of ['marovane.html', 'marovane.js', 'marovane.wasm', 'tools/replay/marovane-replay.js',
  'tools/replay/marovane-replay.wasm']) {
  if (!existsSync(join(webBuild, file))) {
    console.error(`browser_test: ${file} is missing from ${webBuild}; run make web and build all of it`);
    process.exit(2);
  }
}
mkdirSync(shots, { recursive: true });

let passed = 0;
let failed = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'PASS' : 'FAIL'} ${what}`);
  ok ? ++passed : ++failed;
  return ok;
};

// ---- A server on the loopback: the build, the replays, these tests, and made-up input.
const served = new Map();  // path -> text, for input made while the tests run
const roots = [['/replays/', replays], ['/web-tests/', here], ['/', webBuild]];
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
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

// ---- 2. The page.
const page = await browser.newPage();
await page.setViewport({ width: 1000, height: 800 });
const consoleLines = [];
page.on('console', (message) => consoleLines.push(message.text()));
page.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));

const framesRun = (on = page) => on.evaluate(() => (window.Module && Module.calledRun ? Module._marovane_frames_run() : 0));
async function waitFor(what, test, limit = 120000) {
  const start = Date.now();
  while (Date.now() - start < limit) {
    if (await test()) return true;
    await new Promise((done) => setTimeout(done, 100));
  }
  console.log(`  gave up waiting for ${what}; the page said:\n    ${consoleLines.slice(-10).join('\n    ')}`);
  return false;
}
async function waitFrames(count, on = page) {
  const from = await framesRun(on);
  return waitFor(`${count} frames`, async () => (await framesRun(on)) >= from + count);
}

// The canvas's picture, from a screenshot, in the game's own 800 x 600 pixels: the page
// scales the canvas to fit, with its aspect kept.
async function gamePicture(file, on = page) {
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
async function readTextUntil(test, picture, x0, y0, x1, y1, name, ink) {
  let text = readText(picture, x0, y0, x1, y1, name, ink);
  for (let reads = 1; reads < 3 && !test(text); ++reads) {
    await waitFrames(10);
    text = readText(await gamePicture(), x0, y0, x1, y1, name, ink);
  }
  return text;
}

console.log('\n== the page');
await page.goto(`${origin}/marovane.html`);
check(await waitFrames(25), 'the game runs: frames come from the browser\'s loop');
const title = await gamePicture('title.png');
check(isWaterBlue(title.at(400, 300)) || countPixels(title, 380, 280, 420, 320, isWaterBlue) > 800,
  'the title screen is water blue in the middle');
const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
check(focused === 'canvas', `the canvas has the keyboard (the focus is on "${focused}")`);
const cursor = await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).cursor);
check(cursor === 'none', `the pointer is hidden over the picture (cursor: ${cursor})`);
check(Math.abs(title.scale - Math.min(1000 / 800, (800 - (await page.evaluate(() =>
  document.getElementById('bar').offsetHeight))) / 600)) < 0.01, `the picture is scaled to fit the window (${title.scale.toFixed(3)})`);

await page.keyboard.press('Space');
check(await waitFrames(30), 'play goes on after the start key');
// SDL keeps its Web Audio context in Module.SDL2. (Whether headless Chromium holds it
// back until the first key varies with its flags; that it runs after one is what counts.)
const sound = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
check(sound === 'running', `sound runs after the first key press (the audio context is ${sound})`);
const play1 = await gamePicture('play.png');
// The fish waits at the centre until it is steered, and the prey may all be beyond the
// edges: a push to the right moves something for sure.
await page.keyboard.down('ArrowRight');
await waitFrames(25);
await page.keyboard.up('ArrowRight');
const play2 = await gamePicture('play-later.png');
check(countPixels(play1, 300, 200, 500, 400, isWaterBlue) > 200 * 200 / 2, 'play: water blue in the middle');
check(countPixels(play1, 0, 0, 90, 40, isWhite) > 60, 'play: the heads-up text is drawn (white at the top left)');
const hud = await readTextUntil((text) => /Score/.test(text) && /Lives/.test(text) && /Level/.test(text),
  play1, 0, 0, 120, 40, 'hud.png', 'min(r,min(g,b))');
check(/Score/.test(hud) && /Lives/.test(hud) && /Level/.test(hud), `play: the heads-up text reads ${JSON.stringify(hud.trim())}`);
let changed = 0;
for (let y = 0; y < 600; y += 4) for (let x = 0; x < 800; x += 4) if (play1.at(x, y).join() !== play2.at(x, y).join()) ++changed;
check(changed > 50, `play: the picture changes from frame to frame (${changed} sampled pixels differ)`);

// Full screen: the button, which leaves the keyboard with the picture, and Alt+Enter.
await page.click('#fullscreen');
await waitFor('full screen', () => page.evaluate(() => document.fullscreenElement !== null), 5000);
const full = await page.evaluate(() => [document.fullscreenElement?.id, document.activeElement?.id]);
check(full[0] === 'stage' && full[1] === 'canvas', `the button makes the picture full screen (${full.join(', ')})`);
const fullPicture = await gamePicture('full-screen.png');
check(Math.abs(fullPicture.scale - Math.min(1000 / 800, 800 / 600)) < 0.01, 'full screen: the picture fills the screen\'s height');
await page.keyboard.down('Alt');
await page.keyboard.press('Enter');
await page.keyboard.up('Alt');
check(await waitFor('the window again', () => page.evaluate(() => document.fullscreenElement === null), 5000),
  'Alt+Enter leaves full screen');

// Another tab in front hides this one: the frames stop, and go on once it is back.
const other = await browser.newPage();
await other.bringToFront();
const hidden = await page.evaluate(() => document.hidden);
const before = await framesRun();
await new Promise((done) => setTimeout(done, 1500));
const during = await framesRun();
check(hidden && during - before <= 1, `a hidden tab runs no frames (hidden: ${hidden}, ${during - before} frames)`);
await other.close();
await page.bringToFront();
check(await waitFrames(10), 'the frames go on once the tab is in front again');

// A game pad, as the browser shows it to the page (navigator.getGamepads, which SDL
// reads): its first button starts play from the title, as button 1.
{
  const padPage = await browser.newPage();
  await padPage.setViewport({ width: 1000, height: 800 });
  await padPage.evaluateOnNewDocument(() => {
    const button = () => ({ pressed: false, touched: false, value: 0 });
    window.testPad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
      timestamp: 1, axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, button) };
    navigator.getGamepads = () => [window.testPad, null, null, null];
  });
  await padPage.goto(`${origin}/marovane.html`);
  await waitFrames(25, padPage);
  const before = await gamePicture('pad-title.png', padPage);
  await padPage.evaluate(() => {
    testPad.buttons[0] = { pressed: true, touched: true, value: 1 };
    ++testPad.timestamp;
  });
  await waitFrames(10, padPage);
  await padPage.evaluate(() => {
    testPad.buttons[0] = { pressed: false, touched: false, value: 0 };
    ++testPad.timestamp;
  });
  await waitFrames(10, padPage);
  const after = await gamePicture('pad-play.png', padPage);
  check(countPixels(before, 0, 0, 90, 40, isWhite) === 0 && countPixels(after, 0, 0, 90, 40, isWhite) > 60,
    'a game pad\'s first button starts play from the title (the heads-up text shows)');
  await padPage.close();
  await page.bringToFront();
}

// ---- 3. High scores in the browser's storage.
console.log('\n== high scores');
// The modest table the replay starts from, put where the page keeps its scores.
const modest = [...readFileSync(join(replays, 'modest_table.mv'))];
await page.evaluate((bytes) => new Promise((done, fail) => {
  Module.FS.writeFile('/marovane/MV_Highscore.mv', new Uint8Array(bytes));
  Module.FS.syncfs(false, (error) => (error ? fail(error) : done()));
}), modest);
consoleLines.length = 0;
await page.goto(`${origin}/marovane.html?test-input=/input/game-over&test-seed=3`);
check(await waitFor('the test input to be played', async () =>
  consoleLines.some((line) => line.startsWith('marovane: test input played')), 240000),
  `the page played the game-over input through its test hook (${consoleLines.find((l) => l.startsWith('marovane: test')) ?? 'nothing'})`);
const entry = await gamePicture('name-entry.png');
const namePrompt = /Congratulations|Enter Your Name/i;
const prompt = await readTextUntil((text) => namePrompt.test(text), entry, 0, 375, 800, 410, 'name-entry-text.png');
check(namePrompt.test(prompt), `the name entry is open where the replay opens it: ${JSON.stringify(prompt.trim())}`);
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
  await otherTab.goto(`${origin}/marovane.html`);
  await waitFrames(5, otherTab);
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
const kept = await page.evaluate(() => Array.from(Module.FS.readFile('/marovane/MV_Highscore.mv')));
const replayed = [...readFileSync(join(replays, 'game_over_name_entry.mv'))];
// The desktop replay's table, byte for byte, with the other tab's name walked in.
const want = [...replayed.slice(0, 5 * 28), ...bravo, ...replayed.slice(5 * 28, 9 * 28)];
check(kept.length === want.length && kept.every((b, i) => b === want[i]),
  `the page saved the desktop replay's table with the other tab's name kept (${kept.length} bytes of 28-byte records)`);
await gamePicture('after-name.png');

await page.setViewport({ width: 1600, height: 1260 });
await page.goto(`${origin}/marovane.html`);
check(await waitFrames(25), 'the game runs again after a reload');
const again = await gamePicture('title-after-reload.png');
const table = await readTextUntil((text) => /REPLAY 2/.test(text) && /MARINA/.test(text),
  again, 240, 345, 560, 555, 'table-text.png');
check(/REPLAY 2/.test(table) && /MARINA/.test(table), `the title screen's table shows the name after a reload: ${JSON.stringify(table.trim())}`);

// Escape on the title ends the game, and the page says so.
await page.keyboard.press('Escape');
check(await waitFor('the end', () => page.evaluate(() => getComputedStyle(document.getElementById('ended')).display !== 'none'), 10000),
  'Escape on the title ends the game, and the page says how to play again');

await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
console.log(`\n${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
