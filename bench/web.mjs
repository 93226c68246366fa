// The web build's size and frame cost, measured in one run:
//   node bench/web.mjs --zamrosa build/default/zamrosa [--frames N] [--runs N]
// Size: every file of build/web/, which a first visit downloads to reach
// the home menu, compressed as a web server sends it (gzip -9).
// Frames: a lesson page run for N frames on the headless frame model, in
// the page (?script=, timed inside it) and by the native command (timed as
// a process); the same script without its N frames is run too, and each
// side's cost per frame is the difference over N, so that start-up and
// scene preparation are left out on both. The fastest of --runs runs each.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, phonePage, serve, WEB } from '../tests/web/browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const zamrosa = option('--zamrosa');
const frames = Number(option('--frames', '20000'));
const runs = Number(option('--runs', '5'));
if (!zamrosa) {
  console.error('usage: node bench/web.mjs --zamrosa PATH [--frames N] [--runs N]');
  process.exit(2);
}

// The first lesson's first page, open.
const PREFIX = ['seconds 3.1', 'call @MainMenu startbutton', 'frames 1', 'expect scene level1',
  'call @First BallkSathStart', 'expect active @First.thisPage', 'frames 1'];
const scripts = mkdtempSync(join(tmpdir(), 'zamrosa-bench-'));
writeFileSync(join(scripts, 'bench_short.script'), `${PREFIX.join('\n')}\n`);
writeFileSync(join(scripts, 'bench_long.script'), `${PREFIX.join('\n')}\nframes ${frames}\n`);

let total = 0;
const sizes = [];
for (const file of readdirSync(WEB).sort()) {
  const raw = readFileSync(join(WEB, file));
  const packed = gzipSync(raw, { level: 9 }).length;
  total += packed;
  sizes.push([file, raw.length, packed]);
}

function nativeMs(script) {
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    const began = process.hrtime.bigint();
    const run = spawnSync(zamrosa, ['--headless', '--script', join(scripts, script)], { stdio: 'ignore' });
    const ms = Number(process.hrtime.bigint() - began) / 1e6;
    if (run.status !== 0) throw new Error(`${script}: the native run ended with ${run.status}`);
    best = Math.min(best, ms);
  }
  return best;
}

async function pageMs(page, url, script) {
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    await page.goto(`${url}index.html?script=${script}`, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.zamrosaDone !== undefined, { timeout: 120000 });
    const [code, ms] = await page.evaluate(() => [window.zamrosaDone, window.zamrosaScriptMs]);
    if (code !== 0) throw new Error(`${script}: the page ended with ${code}`);
    best = Math.min(best, ms);
  }
  return best;
}

const { browser, close } = await launch();
const server = await serve([scripts]);
try {
  const page = await phonePage(browser);
  const web = (await pageMs(page, server.url, 'bench_long.script') -
    await pageMs(page, server.url, 'bench_short.script')) / frames;
  const native = (nativeMs('bench_long.script') - nativeMs('bench_short.script')) / frames;
  console.log('| file | bytes | compressed |\n|---|---|---|');
  for (const [file, raw, packed] of sizes) console.log(`| ${file} | ${raw} | ${packed} |`);
  console.log(`| all | | ${total} (${(total / 1048576).toFixed(2)} MB) |\n`);
  console.log(`per frame, ${frames} frames of a lesson page: page ${(web * 1e6).toFixed(1)} ns, ` +
    `native ${(native * 1e6).toFixed(1)} ns, ratio ${(web / native).toFixed(2)}`);
} finally {
  await server.stop();
  await close();
  rmSync(scripts, { recursive: true, force: true });
}
