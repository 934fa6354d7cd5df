// What Lighthouse's runs found (scripts/web-lighthouse): each run's performance score and
// its metrics, then, from the run with the median score, where the start-up goes: the
// main thread's work by kind, the scripts that took it, the long tasks, and the bytes.
//   node summary.mjs RUN.json...
import { readFileSync } from 'node:fs';

const runs = process.argv.slice(2).map((file) => JSON.parse(readFileSync(file, 'utf8')));
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;
const audit = (run, id) => run.audits[id] ?? {};
for (const [i, run] of runs.entries()) {
  const metric = (id) => audit(run, id).numericValue ?? NaN;
  console.log(`run ${i + 1}: performance ${Math.round(run.categories.performance.score * 100)}; ` +
    `first contentful paint ${seconds(metric('first-contentful-paint'))}, ` +
    `largest contentful paint ${seconds(metric('largest-contentful-paint'))}, ` +
    `total blocking time ${Math.round(metric('total-blocking-time'))} ms, speed index ${seconds(metric('speed-index'))}, ` +
    `layout shift ${metric('cumulative-layout-shift').toFixed(3)}`);
}
const ranked = [...runs].sort((a, b) => a.categories.performance.score - b.categories.performance.score);
const median = ranked[Math.floor(ranked.length / 2)];
const element = audit(median, 'largest-contentful-paint-element').details?.items?.[0]?.items?.[0]?.node;
if (element) console.log(`\nthe largest contentful paint: ${element.snippet} (${element.nodeLabel})`);
console.log('\nthe main thread, by kind of work (the median run):');
for (const item of audit(median, 'mainthread-work-breakdown').details?.items ?? []) {
  console.log(`  ${item.groupLabel.padEnd(28)} ${Math.round(item.duration)} ms`);
}
console.log('scripts, by the time they took:');
for (const item of audit(median, 'bootup-time').details?.items ?? []) {
  console.log(`  ${String(item.url).padEnd(50)} ${Math.round(item.total)} ms, ${Math.round(item.scripting)} running, ` +
    `${Math.round(item.scriptParseCompile)} compiling`);
}
console.log('long tasks:');
for (const item of (audit(median, 'long-tasks').details?.items ?? []).slice(0, 10)) {
  console.log(`  at ${Math.round(item.startTime)} ms: ${Math.round(item.duration)} ms (${item.url})`);
}
console.log('bytes over the wire:');
for (const item of audit(median, 'network-requests').details?.items ?? []) {
  console.log(`  ${String(item.url).padEnd(50)} ${Math.round(item.transferSize / 1024)} KiB sent, ` +
    `${Math.round(item.resourceSize / 1024)} KiB unpacked`);
}
