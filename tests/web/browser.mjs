// What the web tests share: the page served from build/web/ (and the
// shipped scripts beside it), headless Chromium at a phone's viewport with
// touch, and waiting on the page's trace.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const WEB = process.env.ZAMROSA_WEB || join(ROOT, 'build/web');
export const SCRIPTS = join(ROOT, 'tests/scripts');

// A phone held upright: 412 x 915 CSS pixels at 2.625 device pixels each.
export const PHONE = {
  viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/156.0.0.0 Mobile Safari/537.36',
};

const WAIT_MS = 30000;

export class Failed extends Error {}
export function check(condition, message) {
  if (!condition) throw new Failed(message);
}

// The static server the app ships with, on a free port, with the shipped
// scripts (or the folders given) beside the page.
export async function serve(folders = [SCRIPTS]) {
  const child = spawn(process.execPath,
    [join(ROOT, 'tools/web-serve.mjs'), WEB, '--port', '0', ...folders.flatMap((f) => ['--also', f])],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((done, fail) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = seen.match(/serving (\S+)/);
      if (m) done(m[1]);
    });
    child.on('exit', (code) => fail(new Failed(`the server ended with ${code}`)));
  });
  return {
    url,
    stop: () => new Promise((done) => {
      if (child.exitCode !== null) return done();
      child.on('exit', done);
      child.kill();
    }),
  };
}

// Debian's Chromium, headless, with a profile of its own that nothing
// outside the test reaches.
// `extra`: more flags for this browser.
export async function launch(extra = []) {
  const profile = mkdtempSync(join(tmpdir(), 'zamrosa-chromium-'));
  const args = ['--headless=new', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-quic', `--user-data-dir=${profile}`, ...extra];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args,
    userDataDir: profile,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  page.on('console', (m) => {
    if (m.type() === 'error') console.error(`page: ${m.text()}`);
  });
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  return page;
}

// The trace lines without their frame numbers.
export function events(lines) {
  return lines.map((line) => line.slice(line.indexOf(' ') + 1));
}

export async function trace(page) {
  return page.evaluate(() => window.zamrosaTrace.slice());
}

// Waits for a trace line after index `after` whose event (the line without
// its frame) matches `pattern`; returns its index.
export async function waitLine(page, pattern, after = -1, ms = WAIT_MS) {
  const source = pattern.source;
  const handle = await page.waitForFunction((src, from) => {
    const re = new RegExp(src);
    const lines = window.zamrosaTrace;
    for (let i = from + 1; i < lines.length; ++i)
      if (re.test(lines[i].slice(lines[i].indexOf(' ') + 1))) return i + 1; // never falsy
    return false;
  }, { timeout: ms, polling: 50 }, source, after).catch(async (e) => {
    if (!(e instanceof Error && e.name === 'TimeoutError')) throw e;
    const lines = await trace(page);
    throw new Failed(`no trace line /${source}/ after line ${after}; the last ones:\n` +
      lines.slice(Math.max(0, after - 5)).slice(-60).join('\n'));
  });
  return (await handle.jsonValue()) - 1;
}

export async function lineCount(page) {
  return page.evaluate(() => window.zamrosaTrace.length);
}

// Where `name` is drawn, once it is; in CSS pixels.
export async function waitRect(page, name, ms = WAIT_MS) {
  const handle = await page.waitForFunction((n) => window.zamrosa.rectOf(n),
    { timeout: ms, polling: 50 }, name).catch(() => {
    throw new Failed(`"${name}" is not on the page`);
  });
  return handle.jsonValue();
}

// A finger's tap at the middle of `name`, as a user taps it.
export async function tap(page, name) {
  const r = await waitRect(page, name);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// The colour at (fx, fy), fractions of the canvas, as "#rrggbb".
export async function colourAt(page, fx, fy) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('app');
    const d = c.getContext('2d').getImageData(Math.floor(x * c.width), Math.floor(y * c.height), 1, 1).data;
    return `#${[d[0], d[1], d[2]].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
  }, fx, fy);
}

export async function waitColours(page, expected, ms = WAIT_MS) {
  const end = Date.now() + ms;
  let seen = {};
  while (Date.now() < end) {
    seen = {};
    let all = true;
    for (const [place, colour] of expected) {
      seen[place] = await colourAt(page, ...place);
      if (seen[place] !== colour) all = false;
    }
    if (all) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Failed(`the canvas shows ${JSON.stringify(seen)}, not ${JSON.stringify(expected)}`);
}

export async function ready(page) {
  await page.waitForFunction(() => window.zamrosa && window.zamrosa.ready,
    { timeout: WAIT_MS, polling: 50 }).catch(() => {
    throw new Failed('the app did not start');
  });
}
