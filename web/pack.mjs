// The browser build's last step (cmake/web/Web.cmake runs it once the page is linked):
//   node pack.mjs <browser build folder> <web folder> <icons folder> <version> <stamp file> [plain]
// Puts the page's other files beside marovane.html, .js and .wasm (the touch controls, the
// web manifest, the game's icons, the service worker), writes the module's size into the
// page for its progress bar, names the build (the game's version and a digest of every
// file) in the service worker, whose cache takes that name, with each file's SHA-256,
// which it checks what it keeps against; and writes every text file
// and the module precompressed, .br and .gz, for a server that sends them as they are
// (web/serve.py). Node.js's own zlib does the compressing; nothing else is needed.
// `plain` leaves the compressing out: the tests' page (test-page/) is served as it is.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, constants, gzip } from 'node:zlib';

const [build, web, icons, projectVersion, stamp, plain] = process.argv.slice(2);
if (!stamp) {
  console.error('pack.mjs: usage: node pack.mjs BUILD WEB ICONS VERSION STAMP');
  process.exit(2);
}

// The page's files, as the service worker keeps them.
mkdirSync(join(build, 'icons'), { recursive: true });
const iconFiles = readdirSync(icons).filter((name) => /^marovane-\d+\.png$/.test(name)).sort();
for (const name of iconFiles) copyFileSync(join(icons, name), join(build, 'icons', name));
for (const name of ['touch.js', 'manifest.webmanifest']) copyFileSync(join(web, name), join(build, name));

const wasm = readFileSync(join(build, 'marovane.wasm'));
const page = readFileSync(join(build, 'marovane.html'), 'utf8')
  .replace(/\d+\/\*@WASM_BYTES@\*\//, `${wasm.length}/*@WASM_BYTES@*/`);
writeFileSync(join(build, 'marovane.html'), page);

const files = ['marovane.html', 'marovane.js', 'marovane.wasm', 'touch.js', 'manifest.webmanifest',
  ...iconFiles.map((name) => `icons/${name}`)];
const digests = Object.fromEntries(files.map((file) =>
  [file, createHash('sha256').update(readFileSync(join(build, file))).digest('hex')]));
const version = `${projectVersion}-${createHash('sha256').update(JSON.stringify(digests)).digest('hex').slice(0, 12)}`;
const worker = readFileSync(join(web, 'sw.js'), 'utf8')
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("{'@DIGESTS@': ''}", JSON.stringify(digests, null, 2));
writeFileSync(join(build, 'sw.js'), worker);

// Precompressed: the best each method does, since it is done once. The pictures are
// compressed already.
const squeezed = plain === 'plain' ? []
  : ['marovane.html', 'marovane.js', 'marovane.wasm', 'touch.js', 'manifest.webmanifest', 'sw.js'];
const brotli = promisify(brotliCompress), gzipped = promisify(gzip);
await Promise.all(squeezed.map(async (file) => {
  const bytes = readFileSync(join(build, file));
  const [br, gz] = await Promise.all([
    brotli(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      [constants.BROTLI_PARAM_LGWIN]: 24 } }),
    gzipped(bytes, { level: 9 }),
  ]);
  writeFileSync(join(build, `${file}.br`), br);
  writeFileSync(join(build, `${file}.gz`), gz);
}));
rmSync(stamp, { force: true });
writeFileSync(stamp, `${version}\n`);
const brotliSize = squeezed.length ? `, ${(readFileSync(join(build, 'marovane.wasm.br')).length / 1048576).toFixed(1)} MB brotli` : '';
console.log(`pack.mjs: Marovane ${version}, ${files.length} files kept offline; marovane.wasm ` +
  `${(wasm.length / 1048576).toFixed(1)} MB${brotliSize}`);
