// The web build in headless Chromium at a phone's viewport with touch.
//   node tests/web/web_test.mjs TEST [--zamrosa PATH] [--shots DIR]
// TEST is one of:
//   traces   every shipped scenario script gives the same trace and exit
//            status in the page (?script=) as `zamrosa --headless --script`
//   session  the home menu drawn, taps through to a finished lesson, its
//            overlay unlocked, and still unlocked after a reload; then turned
//            on its side
//   offline  after one visit the app opens with the server gone
//   idle     an idle page runs no frames
//   damaged  a damaged record in the browser's storage is reported, what it
//            held kept, and written back whole
//   plain    on a plain (not secure) address, with no service worker, the
//            app runs, draws its own share sheet and keeps its progress
//   tabs     a second tab waits for the first, and starts with its progress
// Points tapped are where the page says the objects are (rectOf), so the
// taps are real touch events on the drawn buttons.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  check, colourAt, events, Failed, launch, lineCount, PHONE, phonePage, ready, SCRIPTS, serve, tap,
  trace, waitColours, waitLine, waitRect,
} from './browser.mjs';

const args = process.argv.slice(2);
const test = args[0];
const option = (name) => {
  const i = args.indexOf(name);
  return i > 0 ? args[i + 1] : undefined;
};
const shots = option('--shots');
const zamrosa = option('--zamrosa');

// Colours of the shipped scenes and of the stand-ins (as tests/window has them).
const CANVAS = '#eef3f0';
const CARD = '#fbfaf6';
const GREEN = '#3d7f73';
const BANNER = '#fff4c2';
const TAB = '#4f8a9b';
const WHITE = '#ffffff';

// The scripts only these tests run.
const OWN_SCRIPTS = join(dirname(fileURLToPath(import.meta.url)), 'scripts');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function shot(page, name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, name) });
}

// After a tap that asks the ad hub for an ad (the veil for 61 frames, an
// interstitial 9 frames in if one is loaded): the ad closed by a tap on its
// close button if it came, and the veil gone.
async function settle(page, after) {
  const request = await waitLine(page, /^send alladscallings \w+$/, after);
  const show = await waitLine(page, /^send fbinterstitial ShowInterstitial$/, request);
  const answer = await waitLine(page, /^ad interstitial (show|create .*)$/, show);
  if ((await trace(page))[answer].endsWith(' show')) {
    await tap(page, 'ad close');
    await waitLine(page, /^log Interstitial ad did close\.$/, answer);
  }
  await waitLine(page, /^gui$/, request);
}

// The home menu, drawn: its canvas, the welcome card and the test banner.
async function homeMenu(page, name) {
  await ready(page);
  const menu = await waitLine(page, /^scene Menu 1$/);
  await waitColours(page, [[[0.05, 0.95], CANVAS], [[0.1, 0.62], CARD], [[0.2, 0.01], BANNER]]);
  if (name) await shot(page, name);
  return menu;
}

// From the home menu to the lessons' selector: the welcome card closed,
// Start, Lessons.
async function toLessons(page, menu) {
  await waitLine(page, /^log Interstitial ad loaded\.$/, menu); // so that Start brings one
  let mark = (await lineCount(page)) - 1;
  await tap(page, 'Close');
  await waitColours(page, [[[0.2, 0.43], GREEN]]);
  mark = (await lineCount(page)) - 1;
  await tap(page, 'Start');
  await waitLine(page, /^active Second panel on$/, mark);
  await settle(page, mark);
  mark = (await lineCount(page)) - 1;
  await tap(page, 'Lessons');
  return waitLine(page, /^scene level1 2$/, mark);
}

// The selector's panel `n`, by a tap on its tab.
async function panel(page, n) {
  const mark = (await lineCount(page)) - 1;
  await tap(page, `Tab ${n}`);
  await waitLine(page, new RegExp(`^active Panel ${n} on$`), mark);
  await settle(page, mark);
}

const tests = {
  async traces() {
    check(zamrosa, '--zamrosa PATH is needed');
    const scripts = readdirSync(SCRIPTS).filter((f) => f.endsWith('.script')).sort();
    check(scripts.length > 0, `no scripts in ${SCRIPTS}`);
    // Each plain, and the back key's also on Android, where it quits; and
    // one with an error report, thrown and caught inside the engine.
    const runs = scripts.map((s) => ({ script: s, folder: SCRIPTS, android: false }));
    runs.push({ script: 'back_key.script', folder: SCRIPTS, android: true });
    runs.push({ script: 'error_report.script', folder: OWN_SCRIPTS, android: false });
    const { browser, close } = await launch();
    const server = await serve([SCRIPTS, OWN_SCRIPTS]);
    try {
      const page = await phonePage(browser);
      for (const { script, folder, android } of runs) {
        const flags = android ? ['--android'] : [];
        const native = spawnSync(zamrosa, ['--headless', ...flags, '--script', join(folder, script)],
          { encoding: 'utf8', maxBuffer: 64 << 20 });
        const expected = native.stdout.split('\n').filter((l) => l !== '');
        await page.goto(`${server.url}index.html?script=${script}${android ? '&android' : ''}`);
        await page.waitForFunction(() => window.zamrosaDone !== undefined, { timeout: 60000 });
        const code = await page.evaluate(() => window.zamrosaDone);
        const lines = await trace(page);
        const label = `${script}${android ? ' (android)' : ''}`;
        check(expected.length > 10, `${label}: the native run wrote only ${expected.length} lines`);
        const first = expected.findIndex((l, i) => l !== lines[i]);
        check(first < 0 && lines.length === expected.length,
          `${label}: the page's trace differs at line ${first < 0 ? expected.length + 1 : first + 1}:\n` +
          `  headless: ${expected[first] ?? '(end)'}\n  page:     ${lines[first] ?? '(end)'}`);
        check(code === native.status, `${label}: the page ended with ${code}, headless with ${native.status}`);
        console.log(`${label}: ${lines.length} lines alike, exit status ${code}`);
      }
    } finally {
      await server.stop();
      await close();
    }
  },

  async session() {
    const { browser, close } = await launch();
    const server = await serve();
    try {
      const page = await phonePage(browser);
      await page.goto(server.url, { waitUntil: 'domcontentloaded' });
      const menu = await homeMenu(page, 'web-home-menu.png');
      // Nothing stored yet: every lesson after the first is locked.
      await toLessons(page, menu);
      await waitColours(page, [[[0.02, 0.5], CANVAS], [[0.05, 0.22], TAB], [[0.2, 0.01], BANNER]]);
      await shot(page, 'web-lessons.png');
      // Nothing stored yet: the second lesson is locked.
      await panel(page, 2);
      check(await waitRect(page, 'Lock 1'), 'Lock 1 is not shown on a first visit');
      await shot(page, 'web-lesson-locked.png');
      await panel(page, 1);

      // The first lesson, page by page to its end.
      let mark = (await lineCount(page)) - 1;
      await tap(page, 'Open First');
      await waitLine(page, /^active First lesson on$/, mark);
      await waitColours(page, [[[0.05, 0.15], WHITE], [[0.53, 0.77], GREEN]]);
      await shot(page, 'web-lesson-page.png');
      for (const next of [2, 3]) {
        mark = (await lineCount(page)) - 1;
        await tap(page, 'Next');
        await waitLine(page, new RegExp(`^active First page ${next} on$`), mark);
      }
      mark = (await lineCount(page)) - 1;
      await tap(page, 'Next');
      await waitLine(page, /^pref Second 5$/, mark);
      await waitLine(page, /^active Lock 1 off$/, mark);
      await settle(page, mark);

      // A reload: the stored key unlocks the overlay again, the next stays.
      await page.reload({ waitUntil: 'domcontentloaded' });
      const again = await homeMenu(page);
      const levels2 = await toLessons(page, again);
      await waitLine(page, /^active Lock 1 off$/, levels2);
      await panel(page, 2);
      check(await page.evaluate(() => window.zamrosa.rectOf('Lock 1')) === null,
        'Lock 1 is drawn after the reload');
      check(await waitRect(page, 'Open Second'), 'the second lesson is not drawn');
      await shot(page, 'web-lessons-after-reload.png');
      // The lesson after it was not finished: still locked.
      await panel(page, 3);
      check(await waitRect(page, 'Lock 2'), 'Lock 2 is not drawn');
      const lines = events((await trace(page)).slice(levels2));
      check(!lines.includes('active Lock 2 off'), 'Lock 2 was unlocked with no lesson finished');

      // Turned on its side: the app is told the new screen and draws it.
      const upright = await waitRect(page, 'Lock 2');
      await page.setViewport({ ...PHONE.viewport, width: PHONE.viewport.height,
        height: PHONE.viewport.width });
      await page.waitForFunction(() => {
        const c = document.getElementById('app');
        return c.width > c.height;
      }, { timeout: 10000 }).catch(() => { throw new Failed('the canvas did not turn'); });
      await page.waitForFunction((w) => window.zamrosa.rectOf('Lock 2')?.width > w,
        { timeout: 10000 }, upright.width).catch(() => {
        throw new Failed('Lock 2 is laid out as it was upright');
      });
      const lying = await waitRect(page, 'Lock 2');
      check(lying.height < upright.height, `Lock 2 is ${lying.height} high on its side, ${upright.height} upright`);
      await shot(page, 'web-landscape.png');
    } finally {
      await server.stop();
      await close();
    }
  },

  async offline() {
    const { browser, close } = await launch();
    let server = await serve();
    try {
      const page = await phonePage(browser);
      await page.goto(server.url, { waitUntil: 'domcontentloaded' });
      await homeMenu(page);
      // The service worker has every file once it controls the page.
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
          await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
      });
      const url = server.url;
      await server.stop();
      server = null;
      // Nothing answers at the address any more.
      const gone = await page.evaluate((u) => fetch(`${u}missing-${Date.now()}`).then(() => false, () => true), url);
      check(gone, 'the server still answers');
      await page.reload({ waitUntil: 'domcontentloaded' });
      await homeMenu(page, 'web-offline.png');
      const drawn = await colourAt(page, 0.5, 0.2);
      check(drawn !== '#000000', 'the offline page drew nothing where the logo is');
    } finally {
      if (server) await server.stop();
      await close();
    }
  },

  async idle() {
    const { browser, close } = await launch();
    const server = await serve();
    try {
      const page = await phonePage(browser);
      await page.goto(server.url, { waitUntil: 'domcontentloaded' });
      const menu = await homeMenu(page);
      await waitLine(page, /^log Interstitial ad loaded\.$/, menu);
      // Once the menu is settled, nothing is due: the count of frames run
      // stands still however long the page stays open.
      const frames = () => page.evaluate(() => window.zamrosa.frames);
      let before = await frames();
      for (let tries = 0; tries < 20; ++tries) {
        await sleep(500);
        const now = await frames();
        if (now === before) break;
        before = now;
      }
      await sleep(3000);
      const after = await frames();
      check(after === before, `the idle page ran ${after - before} frames in 3 s`);
      // And a tap wakes it.
      await tap(page, 'Close');
      await page.waitForFunction((n) => window.zamrosa.frames > n, { timeout: 10000 }, after)
        .catch(() => { throw new Failed('a tap ran no frame'); });
    } finally {
      await server.stop();
      await close();
    }
  },

  async damaged() {
    const { browser, close } = await launch();
    const server = await serve();
    try {
      // A first visit makes the preferences folder in the browser's storage.
      let page = await phonePage(browser);
      await page.goto(server.url, { waitUntil: 'domcontentloaded' });
      await homeMenu(page);
      await page.close();
      // Its record cut short, as by a browser that died in a write: the one
      // whole value in it is the first lesson finished.
      page = await phonePage(browser);
      await page.goto(`${server.url}manifest.webmanifest`);
      await page.evaluate(() => new Promise((done, fail) => {
        const open = indexedDB.open('/prefs', 21);
        open.onerror = () => fail(open.error);
        open.onsuccess = () => {
          const write = open.result.transaction(['FILE_DATA'], 'readwrite');
          write.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100600,
            contents: new TextEncoder().encode('{"Second": 5, "Three": ') }, '/prefs/prefs.json');
          write.oncomplete = () => done();
          write.onerror = () => fail(write.error);
        };
      }));
      await page.goto(server.url, { waitUntil: 'domcontentloaded' });
      const menu = await homeMenu(page);
      // Reported as the file store reports it, the value kept and the record set aside.
      const report = await waitLine(page,
        /^log preferences \/prefs\/prefs\.json .*; kept 1 value\(s\), the file as it was is saved as \/prefs\/prefs\.json\.damaged$/, -1);
      check(report < menu, 'the damaged record was reported after the home menu opened');
      const level = await toLessons(page, menu);
      await waitLine(page, /^active Lock 1 off$/, level);
      // Written back whole: the next visit reads it with nothing to report.
      await page.reload({ waitUntil: 'domcontentloaded' });
      const again = await homeMenu(page);
      const lines = events((await trace(page)).slice(0, again + 1));
      check(!lines.some((l) => l.startsWith('log preferences')),
        `the record was reported again: ${lines.filter((l) => l.startsWith('log preferences'))}`);
      const level2 = await toLessons(page, again);
      await waitLine(page, /^active Lock 1 off$/, level2);
    } finally {
      await server.stop();
      await close();
    }
  },

  async plain() {
    // A name that is not this machine's loopback address is a plain origin:
    // no service worker, no locks, no share sheet of the browser's.
    const { browser, close } = await launch(['--host-resolver-rules=MAP zamrosa.test 127.0.0.1']);
    const server = await serve();
    try {
      const page = await phonePage(browser);
      const url = server.url.replace('127.0.0.1', 'zamrosa.test');
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      check(!(await page.evaluate(() => window.isSecureContext)), 'the address is a secure origin');
      const menu = await homeMenu(page);
      // The share sheet the page draws, closed by a tap on its Cancel.
      await waitLine(page, /^log Interstitial ad loaded\.$/, menu);
      await tap(page, 'Close');
      await waitColours(page, [[[0.2, 0.43], GREEN]]);
      let mark = (await lineCount(page)) - 1;
      await tap(page, 'Share');
      await waitLine(page, /^java call-void #\d+\.startActivity\(#\d+\)$/, mark);
      await waitColours(page, [[[0.03, 0.75], WHITE], [[0.1, 0.9], GREEN]]);
      await shot(page, 'web-share-sheet.png');
      await tap(page, 'sheet close');
      await waitLine(page, /^share dismiss$/, mark);
      check(await page.evaluate(() => window.zamrosa.rectOf('sheet close')) === null,
        'the sheet is still drawn');
      // A lesson finished here is kept in the browser's storage all the same.
      mark = (await lineCount(page)) - 1;
      await tap(page, 'Start');
      await waitLine(page, /^active Second panel on$/, mark);
      await settle(page, mark);
      mark = (await lineCount(page)) - 1;
      await tap(page, 'Lessons');
      await waitLine(page, /^scene level1 2$/, mark);
      mark = (await lineCount(page)) - 1;
      await tap(page, 'Open First');
      await waitLine(page, /^active First lesson on$/, mark);
      for (const next of [2, 3]) {
        await tap(page, 'Next');
        await waitLine(page, new RegExp(`^active First page ${next} on$`), mark);
      }
      await tap(page, 'Next');
      await waitLine(page, /^pref Second 5$/, mark);
      await settle(page, mark);
      await page.reload({ waitUntil: 'domcontentloaded' });
      const again = await homeMenu(page);
      const level = await toLessons(page, again);
      await waitLine(page, /^active Lock 1 off$/, level);
    } finally {
      await server.stop();
      await close();
    }
  },

  async tabs() {
    const { browser, close } = await launch();
    const server = await serve();
    try {
      const first = await phonePage(browser);
      await first.goto(server.url, { waitUntil: 'domcontentloaded' });
      const menu1 = await homeMenu(first);
      const second = await phonePage(browser);
      await second.goto(server.url, { waitUntil: 'domcontentloaded' });
      await second.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 30000 });
      check(!(await second.evaluate(() => window.zamrosa.ready)), 'the second tab started beside the first');
      // A page in the background gets no animation frames: the first comes back in front.
      await first.bringToFront();
      // The first tab stores a value; once it is closed the second starts with it.
      await toLessons(first, menu1);
      const mark = (await lineCount(first)) - 1;
      await tap(first, 'Open First');
      await waitLine(first, /^active First lesson on$/, mark);
      for (const next of [2, 3]) {
        await tap(first, 'Next');
        await waitLine(first, new RegExp(`^active First page ${next} on$`), mark);
      }
      await tap(first, 'Next');
      await waitLine(first, /^pref Second 5$/, mark);
      await sleep(500); // the save reaches the browser's storage
      await first.close();
      await second.bringToFront();
      const menu = await homeMenu(second);
      const level = await toLessons(second, menu);
      await waitLine(second, /^active Lock 1 off$/, level);
      check(await second.evaluate(() => window.zamrosa.rectOf('Lock 1')) === null,
        'the second tab did not start with the first one\'s progress');
    } finally {
      await server.stop();
      await close();
    }
  },
};

if (!tests[test]) {
  console.error(`usage: node tests/web/web_test.mjs ${Object.keys(tests).join('|')} [--zamrosa PATH] [--shots DIR]`);
  process.exit(2);
}
try {
  await tests[test]();
  console.log(`web ${test}: passed`);
} catch (e) {
  console.error(`web ${test}: ${e instanceof Failed ? e.message : e.stack}`);
  process.exit(1);
}
