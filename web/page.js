// The page around the web build (src/host/web/): the canvas and its
// drawing, touch and pointer input, the app clock on animation frames, the
// preferences folder in the browser's storage, the share, and the script
// mode for tests. docs/web.md describes it.
'use strict';

(() => {
  const params = new URLSearchParams(window.location.search);
  const scriptName = params.get('script');
  const canvas = document.getElementById('app');
  const ctx = canvas.getContext('2d');
  const notice = document.getElementById('notice');
  const FONT = 'Zamrosa Sans';
  // What a test reads: every trace line, and a script's exit status.
  window.zamrosaTrace = [];
  window.zamrosaDone = undefined;

  let mod = null;
  let started = false;

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  function css(rgba) {
    const r = (rgba >>> 24) & 255;
    const g = (rgba >>> 16) & 255;
    const b = (rgba >>> 8) & 255;
    return `rgba(${r},${g},${b},${(rgba & 255) / 255})`;
  }

  // --- captions ---------------------------------------------------------------

  // The font's line height as a share of its size, measured once.
  let lineShare = 0;
  function lineHeight(size) {
    if (!lineShare) {
      ctx.font = `100px "${FONT}", sans-serif`;
      const m = ctx.measureText('Hg');
      lineShare = (m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) / 100 || 1.17;
    }
    return size * lineShare;
  }

  // Lines broken at spaces to fit `width`, and at every line feed; a word
  // wider than a line (an address) is broken where it reaches the edge.
  function wrap(text, size, width) {
    ctx.font = `${size}px "${FONT}", sans-serif`;
    const fits = (t) => ctx.measureText(t).width <= width;
    const lines = [];
    for (const paragraph of text.split('\n')) {
      let line = '';
      for (let word of paragraph.split(' ')) {
        const tried = line ? `${line} ${word}` : word;
        if (fits(tried)) {
          line = tried;
          continue;
        }
        if (line) lines.push(line);
        while (word.length > 1 && !fits(word)) {
          let cut = word.length - 1;
          while (cut > 1 && !fits(word.slice(0, cut))) --cut;
          lines.push(word.slice(0, cut));
          word = word.slice(cut);
        }
        line = word;
      }
      lines.push(line);
    }
    return lines;
  }

  // --- pictures ---------------------------------------------------------------

  // Decoded from the content the module holds, once each, by path.
  const pictures = new Map();
  function pictureFor(path) {
    let entry = pictures.get(path);
    if (entry) return entry;
    entry = { image: new Image(), ready: false };
    pictures.set(path, entry);
    try {
      const type = path.toLowerCase().endsWith('.svg') ? 'image/svg+xml' : '';
      const blob = new Blob([mod.FS.readFile(path)], type ? { type } : {});
      entry.image.onload = () => {
        entry.ready = true;
        mod._zamrosa_redraw();
        wake();
      };
      entry.image.onerror = () => console.error(`cannot draw ${path}: the browser cannot decode it`);
      entry.image.src = URL.createObjectURL(blob);
    } catch (e) {
      console.error(`cannot draw ${path}: ${e}`);
    }
    return entry;
  }

  // --- the preferences folder --------------------------------------------------

  let syncing = false;
  let syncAgain = false;
  function persist() {
    if (!started || scriptName) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    mod.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.error(`zamrosa: the preferences could not be saved in the browser: ${error}`);
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    });
  }

  function loadStore() {
    mod.FS.mkdir('/prefs');
    mod.FS.mount(mod.IDBFS, {}, '/prefs');
    return new Promise((resolve) => {
      mod.FS.syncfs(true, (error) => {
        // Without the browser's storage (a private window may refuse it)
        // the app runs on, its progress kept until the page closes.
        if (error) console.error(`zamrosa: the browser's storage cannot be read: ${error}`);
        resolve();
      });
    });
  }

  // One tab at a time runs on the store, as one process at a time holds the
  // preferences file: a second tab waits, saying so, and starts once the
  // first one closes, with the progress that one saved.
  function holdStore() {
    if (!navigator.locks) return Promise.resolve(); // a plain address has no locks
    return new Promise((resolve) => {
      const hold = () => {
        resolve();
        return new Promise(() => {}); // held for the life of the page
      };
      navigator.locks.request('zamrosa-prefs', { ifAvailable: true }, (lock) => {
        if (lock) return hold();
        say('Zamrosa is open in another tab. This one starts when that one is closed.');
        navigator.locks.request('zamrosa-prefs', () => {
          say('');
          return hold();
        });
        return undefined;
      });
    });
  }

  // The push stand-in's token: made once for this browser and kept.
  function pushToken() {
    const key = 'zamrosa-push-token';
    try {
      const kept = window.localStorage.getItem(key);
      if (kept) return kept;
    } catch (e) { /* no storage: a token for this visit */ }
    const bytes = new Uint8Array(20);
    crypto.getRandomValues(bytes);
    const token = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
    try { window.localStorage.setItem(key, token); } catch (e) { /* as above */ }
    return token;
  }

  // --- what the module calls ------------------------------------------------

  window.zamrosaPage = {
    traceLine(line) { window.zamrosaTrace.push(line); },
    log(line, error) { (error ? console.error : console.log)(line); },
    begin(width, height) {
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
    },
    fill(x, y, w, h, rgba) {
      ctx.fillStyle = css(rgba);
      ctx.fillRect(x, y, w, h);
    },
    outline(x, y, w, h, rgba) {
      ctx.strokeStyle = css(rgba);
      ctx.lineWidth = 1;
      ctx.strokeRect(x + 0.5, y + 0.5, Math.max(0, w - 1), Math.max(0, h - 1));
    },
    picture(path, x, y, w, h, stretch) {
      const entry = pictureFor(path);
      if (!entry.ready) return;
      const image = entry.image;
      let at = { x, y, w, h };
      if (!stretch && image.naturalWidth > 0 && image.naturalHeight > 0) {
        const scale = Math.min(w / image.naturalWidth, h / image.naturalHeight);
        const sw = image.naturalWidth * scale;
        const sh = image.naturalHeight * scale;
        at = { x: x + (w - sw) / 2, y: y + (h - sh) / 2, w: sw, h: sh };
      }
      ctx.drawImage(image, at.x, at.y, at.w, at.h);
    },
    text(text, size, x, y, w, h, rgba) {
      const lines = wrap(text, size, Math.max(1, Math.round(w)));
      const step = lineHeight(size);
      ctx.fillStyle = css(rgba);
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      // Centred in the rectangle, spilling over evenly if it does not fit.
      let middle = y + (h - step * lines.length) / 2 + step / 2;
      for (const line of lines) {
        ctx.fillText(line, x + w / 2, Math.round(middle));
        middle += step;
      }
    },
    textHeight(text, size, width) { return wrap(text, size, width).length * lineHeight(size); },
    persist,
    openUrl(url) { window.open(url, '_blank', 'noopener'); },
    share(title, text) {
      if (!navigator.share) return false;
      navigator.share({ title, text })
        .then(() => { mod._zamrosa_share_done(1); wake(); },
              () => { mod._zamrosa_share_done(0); wake(); });
      return true;
    },
    copyText(text) {
      if (navigator.clipboard) navigator.clipboard.writeText(text).catch(() => {});
    },
    quit() { say('Zamrosa has closed. Reload the page to open it again.'); },
  };

  // --- the clock ----------------------------------------------------------------

  // Called only while something is due: an idle page has no callback.
  let start = 0;
  let animation = 0;
  let timer = 0;
  function wake() {
    if (!started || animation) return;
    if (timer) {
      clearTimeout(timer);
      timer = 0;
    }
    animation = requestAnimationFrame(step);
  }
  function step() {
    animation = 0;
    const next = mod._zamrosa_step((performance.now() - start) / 1000);
    window.zamrosa.frames = mod._zamrosa_frames();
    if (next < 0) return;
    // Within an animation frame's time the next one is asked for at once.
    if (next < 0.02) wake();
    else timer = setTimeout(() => { timer = 0; wake(); }, (next - 0.016) * 1000);
  }

  // Scenes are laid out for a phone's screen, 9 wide to 16 high upright (16
  // to 9 on its side): the canvas is as large as the viewport holds at that
  // shape, centred.
  function placeCanvas() {
    const vw = window.innerWidth;
    const vh = window.innerHeight;
    const tall = vh >= vw ? 16 / 9 : 9 / 16;
    let w = vw;
    let h = vw * tall;
    if (h > vh) {
      h = vh;
      w = vh / tall;
    }
    Object.assign(canvas.style, { width: `${w}px`, height: `${h}px`,
      left: `${(vw - w) / 2}px`, top: `${(vh - h) / 2}px` });
  }

  function canvasSize() {
    placeCanvas();
    const ratio = window.devicePixelRatio || 1;
    const r = canvas.getBoundingClientRect();
    return [Math.max(1, Math.round(r.width * ratio)), Math.max(1, Math.round(r.height * ratio)), ratio];
  }

  // Page coordinates to the canvas's pixels, as the app last drew it.
  function toCanvas(event) {
    const r = canvas.getBoundingClientRect();
    return [(event.clientX - r.left) * canvas.width / r.width,
            (event.clientY - r.top) * canvas.height / r.height];
  }

  function listen() {
    canvas.addEventListener('pointerdown', (event) => {
      if (!event.isPrimary) return;
      event.preventDefault();
      const [x, y] = toCanvas(event);
      mod._zamrosa_pointer(1, x, y);
      wake();
    });
    canvas.addEventListener('pointerup', (event) => {
      if (!event.isPrimary) return;
      const [x, y] = toCanvas(event);
      mod._zamrosa_pointer(0, x, y);
      wake();
    });
    canvas.addEventListener('pointercancel', (event) => {
      if (!event.isPrimary) return;
      mod._zamrosa_pointer_cancel();
      wake();
    });
    window.addEventListener('resize', () => {
      const [w, h, ratio] = canvasSize();
      mod._zamrosa_resize(w, h, ratio);
      wake();
    });
    // Escape is the phone's back key.
    window.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || event.repeat) return;
      mod._zamrosa_key_back(1);
      wake();
    });
    window.addEventListener('keyup', (event) => {
      if (event.key !== 'Escape') return;
      mod._zamrosa_key_back(0);
      wake();
    });
    document.addEventListener('visibilitychange', () => {
      mod._zamrosa_focus(document.hidden ? 0 : 1);
      if (document.hidden) persist();
      wake();
    });
    window.addEventListener('pagehide', persist);
  }

  // --- what a test drives ---------------------------------------------------------

  window.zamrosa = {
    frames: 0,
    ready: false,
    // Where NAME is drawn, in CSS pixels of the page, or null.
    rectOf(name) {
      if (!started) return null;
      const at = mod.ccall('zamrosa_rect_of', 'number', ['string'], [name]);
      if (!at) return null;
      const f = mod.HEAPF32.subarray(at >> 2, (at >> 2) + 4);
      const r = canvas.getBoundingClientRect();
      const sx = r.width / canvas.width;
      const sy = r.height / canvas.height;
      return { x: r.left + f[0] * sx, y: r.top + f[1] * sy, width: f[2] * sx, height: f[3] * sy };
    },
  };

  async function runScript() {
    let text;
    try {
      const response = await fetch(scriptName, { cache: 'no-store' });
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      text = await response.text();
    } catch (e) {
      console.error(`zamrosa: ${scriptName}: cannot be read (${e.message})`);
      window.zamrosaDone = 2;
      return;
    }
    const name = mod.allocateUTF8(scriptName);
    const body = mod.allocateUTF8(text);
    const began = performance.now();
    const code = mod._zamrosa_run_script(name, body, params.has('android') ? 1 : 0,
                                         params.has('idle') ? 1 : 0);
    // How long the script took to run, for the benchmark (bench/web.mjs).
    window.zamrosaScriptMs = performance.now() - began;
    window.zamrosaDone = code;
    mod._free(name);
    mod._free(body);
  }

  async function runLive() {
    await holdStore();
    await loadStore();
    const [w, h, ratio] = canvasSize();
    started = true;
    start = performance.now();
    const code = mod.ccall('zamrosa_start', 'number', ['number', 'number', 'number', 'string', 'number'],
                           [w, h, ratio, pushToken(), navigator.share ? 0 : 1]);
    if (code !== 0) {
      started = false;
      say('Zamrosa cannot start: its content is damaged. The browser\'s console says where.');
      return;
    }
    listen();
    window.zamrosa.ready = true;
    wake();
  }

  async function main() {
    const font = new FontFace(FONT, 'url(DejaVuSans.ttf)');
    try {
      document.fonts.add(await font.load());
    } catch (e) {
      console.error(`zamrosa: DejaVuSans.ttf cannot be loaded; captions fall back to the browser's font`);
    }
    mod = await window.createZamrosa({ locateFile: (file) => file });
    if (scriptName) {
      await runScript();
      return;
    }
    await runLive();
    // Offline after one visit; the app works the same without it (a plain
    // address has no service workers).
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.log(`no service worker: ${e}`));
    }
  }

  main().catch((e) => {
    console.error(`zamrosa: ${e && e.stack ? e.stack : e}`);
    say('Zamrosa cannot start in this browser.');
    if (scriptName && window.zamrosaDone === undefined) window.zamrosaDone = 2;
  });
})();
