// Page figures in headless Chromium as a 390 x 844 phone, the game's page beside a minimal
// Emscripten page in the same run: first frames (interleaved, a fresh context each, both stamped
// at the first animation frame after their first canvas draw), the same at 4x CPU throttling and
// on a slow 4G link through the project's server, taps (to the frame that shows their result),
// the solved wave's frame intervals, a pack tap to its board, the first visit's bytes, and the CPU
// the whole browser spends over an idle game screen against an empty page.
'use strict';
const fs = require('fs');
const path = require('path');
const env = process.env;
process.env.QM_ARTIFACTS = process.env.QM_ARTIFACTS || path.join(path.dirname(env.QM_FIG_OUT), 'web-pages');
const { chromium } = require('playwright-core');
const pk = require('../../tests/web/pagekit.cjs');

const gameUrl = env.QM_FIG_GAME_URL, minUrl = env.QM_FIG_MIN_URL, emptyUrl = env.QM_FIG_EMPTY_URL;
const runs = +(env.QM_FIG_RUNS || 15), idleRuns = +(env.QM_FIG_IDLE_RUNS || 3);
const slowRuns = +(env.QM_FIG_SLOW_RUNS || 5), throttle = +(env.QM_FIG_THROTTLE || 4);
const idleSeconds = +(env.QM_FIG_IDLE_SECONDS || 30);
const parts = (env.QM_FIG_PARTS || 'first throttled slow taps expert bytes idle').split(/\s+/);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const sorted = (xs) => xs.filter((x) => x !== null && x !== undefined).sort((a, b) => a - b);
const median = (xs) => { const s = sorted(xs); return s.length ? s[(s.length - 1) >> 1] : null; };
const pct = (xs, p) => { const s = sorted(xs); return s.length ? s[Math.min(s.length - 1, Math.ceil(p * s.length) - 1)] : null; };

const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Slow 4G as the browser's own presets have it.
const slow4g = { offline: false, latency: 562.5, downloadThroughput: 1.44e6 / 8, uploadThroughput: 675e3 / 8 };

// Runs in every page before its own scripts: stamps the first animation frame after the first
// canvas draw, keeps the long tasks, the start and end of every animation frame callback while
// asked, and the last touch's time; a watch's check runs after each frame until it holds.
const STAMP = () => {
  const f = window.__fig = { firstDraw: 0, stamp: 0, tasks: [], frames: [], recording: false, watch: null, touchEnd: 0 };
  const P = CanvasRenderingContext2D.prototype, names = ['fillRect', 'fill', 'fillText', 'drawImage'], orig = {};
  names.forEach((n) => {
    orig[n] = P[n];
    P[n] = function () {
      if (!f.firstDraw) {
        f.firstDraw = performance.now();
        performance.mark('fig-first-draw');
        names.forEach((m) => { P[m] = orig[m]; });
        requestAnimationFrame(() => { f.stamp = performance.now(); });
      }
      return orig[n].apply(this, arguments);
    };
  });
  try {
    new PerformanceObserver((l) => { for (const e of l.getEntries()) f.tasks.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask', buffered: true });
  } catch (e) { /* no long task timing */ }
  addEventListener('touchend', (e) => { f.touchEnd = e.timeStamp; }, true);
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => {
    const t0 = performance.now();
    cb(ts);
    const t1 = performance.now();
    if (f.recording) f.frames.push([t0, t1]);
    if (f.watch && f.watch.check()) { const w = f.watch; f.watch = null; w.done(t1); }
  });
};

async function launch() {
  const server = await chromium.launchServer({ executablePath: env.QM_CHROMIUM, headless: true, args });
  const browser = await chromium.connect(server.wsEndpoint());
  return { server, browser, pid: server.process().pid };
}

async function newPage(browser, { cpu = 1, net = null } = {}) {
  const context = await browser.newContext(phone);
  await context.addInitScript(STAMP);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  if (net) { await cdp.send('Network.enable'); await cdp.send('Network.emulateNetworkConditions', net); }
  return { context, page, cdp };
}

// First frame of one fresh load, and the longest task that started before it.
async function firstFrame(browser, url, opts) {
  const { context, page } = await newPage(browser, opts);
  await page.goto(url, { waitUntil: 'commit' });
  let r = null;
  for (let i = 0; i < 1200 && !(r && r.stamp); i++) {
    r = await page.evaluate(() => window.__fig && { stamp: window.__fig.stamp, first: window.__fig.firstDraw,
      tasks: window.__fig.tasks }).catch(() => null);
    if (!(r && r.stamp)) await sleep(25);
  }
  await sleep(300);  // long task entries come after the task
  const tasks = await page.evaluate(() => window.__fig.tasks).catch(() => []);
  await context.close();
  if (!r || !r.stamp) return null;
  const before = tasks.filter((t) => t[0] < r.first).map((t) => t[1]);
  return { ms: r.stamp, task: before.length ? Math.max(...before) : 0 };
}

// The main thread's tasks of one load, traced: the longest that started before the first canvas
// draw (the task of the draw included), whatever its length; the long task API sees only those
// of 50 ms and more.
async function tracedTasks(browser, url, opts) {
  const { context, page } = await newPage(browser, opts);
  await browser.startTracing(page, { categories: ['disabled-by-default-devtools.timeline', 'blink.user_timing'] });
  await page.goto(url, { waitUntil: 'commit' });
  for (let i = 0; i < 1200; i++) {
    if (await page.evaluate(() => window.__fig && window.__fig.stamp).catch(() => 0)) break;
    await sleep(25);
  }
  await sleep(300);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await context.close();
  const ev = trace.traceEvents || trace;
  const mark = ev.find((e) => e.name === 'fig-first-draw');
  if (!mark) return null;
  const tasks = ev.filter((e) => e.name === 'RunTask' && e.ph === 'X' && e.pid === mark.pid && e.tid === mark.tid &&
    e.ts <= mark.ts);
  const start = tasks.reduce((a, e) => Math.min(a, e.ts), Infinity);
  const after = ev.filter((e) => e.name === 'RunTask' && e.ph === 'X' && e.pid === mark.pid && e.tid === mark.tid &&
    e.ts > mark.ts).sort((a, b) => a.ts - b.ts);
  // The five longest, with when they started (ms from the first task), to say what is long.
  const top = tasks.slice().sort((a, b) => b.dur - a.dur).slice(0, 5)
    .map((e) => [Math.round((e.ts - start) / 100) / 10, Math.round(e.dur / 100) / 10]);
  return { longestMs: Math.max(0, ...tasks.map((e) => e.dur / 1000)), tasks: tasks.length, top,
           busyMs: tasks.reduce((a, e) => a + e.dur, 0) / 1000,
           drawTaskMs: (tasks.find((e) => e.ts + e.dur >= mark.ts) || { dur: 0 }).dur / 1000,
           paintTaskMs: after.length ? after[0].dur / 1000 : null, fromFirstTaskMs: (mark.ts - start) / 1000 };
}

async function firstFrames(browser, n, opts) {
  const game = [], min = [];
  await firstFrame(browser, gameUrl, opts);  // warm-up (the server's and the browser's caches)
  await firstFrame(browser, minUrl, opts);
  for (let i = 0; i < n; i++) {
    for (const which of i % 2 ? ['min', 'game'] : ['game', 'min']) {
      const r = await firstFrame(browser, which === 'game' ? gameUrl : minUrl, opts);
      (which === 'game' ? game : min).push(r);
    }
  }
  const ms = (xs) => xs.map((x) => x && x.ms);
  return { game: median(ms(game)), min: median(ms(min)), gameTask: median(game.map((x) => x && x.task)),
           gameRuns: ms(game), minRuns: ms(min), gameTasks: game.map((x) => x && x.task) };
}

// Waits until the page has run no frame for `quiet` ms.
async function settle(page, quiet = 400) {
  let last = -1, since = Date.now();
  for (let i = 0; i < 400; i++) {
    const n = await page.evaluate(() => (window.qmTimings ? window.qmTimings().frames : window.__fig.frames.length));
    if (n !== last) { last = n; since = Date.now(); } else if (Date.now() - since >= quiet) return;
    await sleep(50);
  }
}

// Arms a watch in the page: `check` (a page function's source) after each frame; resolves to
// the animation frame after the one at whose end it first held, less the last touch's time,
// with the frames in between.
async function armWatch(page, check) {
  await page.evaluate((src) => {
    const f = window.__fig;
    f.result = null; f.frames = []; f.recording = true;
    const fn = new Function('return (' + src + ')();');
    // Stamped like the first frame: at the animation frame after the one that drew it.
    f.watch = { check: fn, done: () => { f.recording = false; requestAnimationFrame(() => { f.result = performance.now(); }); } };
  }, check);
}
async function watched(page, ms = 8000) {
  for (let i = 0; i < ms / 20; i++) {
    const r = await page.evaluate(() => window.__fig.result !== null &&
      { t: window.__fig.result - window.__fig.touchEnd, frames: window.__fig.frames.map((x) => x[1] - x[0]),
        tasks: window.__fig.tasks.filter((x) => x[0] >= window.__fig.touchEnd).map((x) => x[1]) });
    if (r) return r;
    await sleep(20);
  }
  return null;
}

// The scene and the board from inside a frame's aftermath (a save may be holding the page's own
// hook): the page's narrow hook, so that the check after every frame costs about what the minimal
// page's does (the whole state takes milliseconds); a page without it answers with the whole state.
const STATE = '() => JSON.parse(UTF8ToString(Module._qm_web_board ? Module._qm_web_board() : Module._qm_web_state()))';

// A level at `cpu` throttling (MAVREN's first, or the one a stored game opens in `pack`): each
// group's blank tap and option tap timed to the frame that shows it (unless `quick`: then only
// the last group is played throttled), the last fill's solved wave recorded frame by frame.
async function playLevel(browser, cpu, { pack = 'MAVREN', stored = null, quick = false } = {}) {
  const { context, page, cdp } = await newPage(browser);
  const k = await pk.kit(page);
  if (stored) {
    // The game's own store, written before the page opens it (same origin).
    await page.goto(emptyUrl);
    await page.evaluate((bytes) => new Promise((resolve, reject) => {
      const req = indexedDB.open('quillmark', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('prefs');
      req.onsuccess = () => {
        const tx = req.result.transaction('prefs', 'readwrite');
        tx.objectStore('prefs').put(new Uint8Array(bytes).buffer, 'store');
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
      req.onerror = () => reject(req.error);
    }), [...stored]);
  }
  await page.goto(gameUrl);
  let s = await k.waitFor((x) => x && x.scene === 'LevelPackScene' && x.objects.some((o) => o.name === 'btnPack_' + pack), null, 30000);
  if (!s) throw new Error('no pack list');
  await settle(page);
  const packTapAndWait = async () => {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    await armWatch(page, `() => { const s = (${STATE})(); return s.scene === 'GameScene' && s.board && s.board.cells.length > 0; }`);
    await k.tapObject(s, k.named(s, 'btnPack_' + pack));
    const r = await watched(page, 30000);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    s = await k.openGate();
    await settle(page);
    return r;
  };
  // The first load in the page (cold: its pack, pictures and text widths not met yet), then back to
  // the pack list and in again (warm: the board built in the load's own frame).
  const packTap = await packTapAndWait();
  let packTapWarm = null;
  const back = k.named(s, 'btnBack');
  if (back) {
    await k.tapObject(s, back);
    s = await k.waitFor((x) => x.scene === 'LevelPackScene' && x.objects.some((o) => o.name === 'btnPack_' + pack), null, 10000);
    if (s) {
      await settle(page);
      packTapWarm = await packTapAndWait();
    }
  }
  if (!quick) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  const select = [], fill = [], fillFrames = [];
  let wave = null;
  const hidden = pk.unsolved;
  for (let guard = 0; guard < 40; guard++) {
    s = await k.state();
    const left = hidden(s);
    if (!left.length || s.scene !== 'GameScene') break;
    const cell = left[0], letter = cell.letter.toLowerCase();
    const groups = new Set(left.map((c) => c.letter.toLowerCase())).size;
    if (quick && groups > 1) {
      if (s.touchAllowed === false) { await k.openGate(); continue; }
      await k.tapObject(s, k.named(s, cell.tile));
      s = await k.waitFor((x) => x.board.selected[0] === cell.row && x.board.selected[1] === cell.column &&
        x.objects.some((o) => o.button && /optFrame\//.test(o.path) && o.name.toLowerCase() === 'letter_' + letter), null, 3000);
      if (!s) continue;
      await k.tapObject(s, k.find(s, (o) => o.button && /optFrame\//.test(o.path) && o.name.toLowerCase() === 'letter_' + letter));
      // The page's hook answers from its last state while a save is on its way: wait for the fill.
      await k.waitFor((x) => x.board.cells.filter((c) => c.letter.toLowerCase() === letter && c.bitInfo !== 2)
        .every((c) => (c.fillingLetter || '').toLowerCase() === letter), null, 5000);
      continue;
    }
    if (quick) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    await settle(page);
    await armWatch(page, `() => { const s = (${STATE})(); return s.board.selected[0] === ${cell.row} && s.board.selected[1] === ${cell.column}; }`);
    await k.tapObject(s, k.named(s, cell.tile));
    const sel = await watched(page);
    if (sel) select.push(sel.t);
    await settle(page);
    s = await k.state();
    const opt = k.find(s, (o) => o.button && /optFrame\//.test(o.path) && o.name.toLowerCase() === 'letter_' + letter);
    if (!opt) break;
    await armWatch(page, `() => { const s = (${STATE})(); return s.board.cells.filter((c) => c.letter.toLowerCase() === '${letter}' && c.bitInfo !== 2).every((c) => (c.fillingLetter || '').toLowerCase() === '${letter}'); }`);
    await k.tapObject(s, opt);
    const r = await watched(page);
    if (r) { fill.push(r.t); fillFrames.push(r.frames); }
    if (groups === 1) {
      // The last group: the wave follows; every frame of the next 3 s is kept.
      await page.evaluate(() => { const f = window.__fig; f.frames = []; f.recording = true; f.waveFrom = performance.now(); });
      await sleep(3000 * Math.max(1, cpu / 2));
      wave = await page.evaluate(() => { const f = window.__fig; f.recording = false; return f.frames.map((x) => x[0]); });
    }
  }
  const cells = s && s.board ? s.board.cells.length : null;
  await context.close();
  const gaps = [];
  // Every interval while frames run. Half a second without one is the end of the wave: the page
  // rests before the quote panel comes (0.6 s after the wave on a long board), whose frames are
  // not the wave's.
  if (wave) for (let i = 1; i < wave.length && wave[i] - wave[i - 1] < 500; i++) gaps.push(wave[i] - wave[i - 1]);
  return {
    packTapMs: packTap && packTap.t, packLoadMaxFrameMs: packTap && Math.max(0, ...packTap.frames),
    packLoadMaxTaskMs: packTap && Math.max(0, ...packTap.tasks),
    packTapWarmMs: packTapWarm && packTapWarm.t, packLoadWarmMaxFrameMs: packTapWarm && Math.max(0, ...packTapWarm.frames),
    selectMs: median(select), fillMs: median(fill), fillRuns: fill, selectRuns: select, fillFrames,
    waveMedianMs: median(gaps), waveP95Ms: pct(gaps, 0.95), waveFrames: gaps.length, waveGaps: gaps, cells,
  };
}

async function minTaps(browser, cpu, n = 9) {
  const { context, page, cdp } = await newPage(browser);
  await page.goto(minUrl);
  await page.waitForFunction(() => window.firstDrawMs);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  const out = [], frames = [];
  for (let i = 0; i < n; i++) {
    await sleep(300);
    await armWatch(page, `() => (window.tapsFilled || 0) > ${i}`);
    await page.touchscreen.tap(200, 400);
    const r = await watched(page);
    if (r) { out.push(r.t); frames.push(r.frames); }
  }
  await context.close();
  return { fillMs: median(out), runs: out, frames };
}

// What a first visit downloads in its first 10 s: every response's bytes on the wire (headers
// included) and decoded, from the page's own resource timing.
async function firstVisitBytes(browser) {
  const { context, page } = await newPage(browser);
  await page.goto(gameUrl);
  await sleep(10000);
  const r = await page.evaluate(() => {
    const all = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
    return { wireBytes: all.reduce((a, e) => a + (e.transferSize || 0), 0),
             decodedBytes: all.reduce((a, e) => a + (e.decodedBodySize || 0), 0),
             files: all.map((e) => [e.name.split('/').slice(3).join('/'), e.transferSize, e.decodedBodySize]) };
  });
  await context.close();
  return r;
}

// utime + stime (with reaped children) of a process and all its descendants, in clock ticks.
function treeTicks(root) {
  const parent = new Map(), ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8'); } catch (e) { continue; }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(+name, +f[1]);
    ticks.set(+name, +f[11] + +f[12] + +f[13] + +f[14]);
  }
  const inTree = (pid) => { for (let p = pid; p > 1; p = parent.get(p)) if (p === root) return true; return false; };
  let sum = 0;
  for (const [pid, t] of ticks) if (inTree(pid)) sum += t;
  return sum;
}

// The game page on its game screen with the first guide closed, then left alone.
async function idleGameScreen(browser) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const k = await pk.kit(page);
  await page.goto(gameUrl);
  if (!(await k.toGameScreen())) throw new Error('the game screen did not appear');
  await k.waitFor((x) => x.actions.length === 0, null, 20000);
  await sleep(3000);  // past the second after the last sound
  const audio = (await page.evaluate(() => window.qmTimings())).audio;
  return { context, page, audio };
}

async function main() {
  const out = { throttle };
  const one = await launch();
  const b = one.browser;
  if (parts.includes('first')) out.firstFrame = await firstFrames(b, runs, {});
  if (parts.includes('throttled')) {
    out.throttledFirstFrame = await firstFrames(b, runs, { cpu: throttle });
    // Traced loads of both pages, interleaved.
    const traced = [], minTraced = [];
    for (let i = 0; i < +(env.QM_FIG_TRACED || 7); i++) {
      traced.push(await tracedTasks(b, gameUrl, { cpu: throttle }));
      minTraced.push(await tracedTasks(b, minUrl, { cpu: throttle }));
    }
    const ok = traced.filter(Boolean), minOk = minTraced.filter(Boolean);
    const f = out.throttledFirstFrame;
    f.firstTaskMs = median(ok.map((t) => t.longestMs));
    f.minFirstTaskMs = median(minOk.map((t) => t.longestMs));
    f.busyMs = median(ok.map((t) => t.busyMs));
    f.minBusyMs = median(minOk.map((t) => t.busyMs));
    f.traced = ok;
    f.minTraced = minOk;
  }
  if (parts.includes('slow')) out.slowFirstFrame = await firstFrames(b, slowRuns, { cpu: throttle, net: slow4g });
  if (parts.includes('taps')) {
    // Three plays of the level, pooled: its three groups give three fills a play.
    const plays = [];
    for (let i = 0; i < +(env.QM_FIG_PLAYS || 3); i++) plays.push(await playLevel(b, throttle));
    const all = (key) => [].concat(...plays.map((p) => p[key] || []));
    const waves = all('waveGaps'), fills = all('fillRuns'), selects = all('selectRuns');
    out.level = {
      packTapMs: median(plays.map((p) => p.packTapMs)), packLoadMaxFrameMs: Math.max(...plays.map((p) => p.packLoadMaxFrameMs || 0)),
      packLoadMaxTaskMs: Math.max(...plays.map((p) => p.packLoadMaxTaskMs || 0)),
      packTapWarmMs: median(plays.map((p) => p.packTapWarmMs)),
      packLoadWarmMaxFrameMs: Math.max(...plays.map((p) => p.packLoadWarmMaxFrameMs || 0)),
      fillMs: median(fills), selectMs: median(selects), waveMedianMs: median(waves), waveP95Ms: pct(waves, 0.95),
      waveFrames: waves.length, fillFrames: all('fillFrames'), plays,
    };
    out.minTaps = await minTaps(b, throttle);
  }
  if (parts.includes('expert') && env.QM_FIG_EXPERT_PREFS) {
    // The longest level of EXPERT, opened from a store that names it as the current one.
    const p = await playLevel(b, throttle, { pack: 'EXPERT', stored: fs.readFileSync(env.QM_FIG_EXPERT_PREFS), quick: true });
    out.expert = { level: env.QM_FIG_EXPERT_LEVEL, waveMedianMs: p.waveMedianMs, waveP95Ms: p.waveP95Ms,
                   waveFrames: p.waveFrames, waveGaps: p.waveGaps, packTapMs: p.packTapMs, packLoadMaxFrameMs: p.packLoadMaxFrameMs,
                   packLoadWarmMaxFrameMs: p.packLoadWarmMaxFrameMs, cells: p.cells };
  }
  if (parts.includes('bytes')) out.firstVisit = await firstVisitBytes(b);
  await b.close();
  await one.server.close();

  const idle = [];
  for (let i = 0; parts.includes('idle') && i < idleRuns; i++) {
    const a = await launch(), e = await launch();
    const g = await idleGameScreen(a.browser);
    const ctxB = await e.browser.newContext(phone);
    await (await ctxB.newPage()).goto(emptyUrl);
    await sleep(3000);
    const a0 = treeTicks(a.pid), b0 = treeTicks(e.pid), t0 = process.hrtime.bigint();
    const f0 = await g.page.evaluate(() => window.qmTimings().frames);
    await sleep(idleSeconds * 1000);
    const a1 = treeTicks(a.pid), b1 = treeTicks(e.pid), t1 = process.hrtime.bigint();
    const f1 = await g.page.evaluate(() => window.qmTimings().frames);
    const audioAfter = (await g.page.evaluate(() => window.qmTimings())).audio;
    const secs = Number(t1 - t0) / 1e9, hz = +(env.QM_FIG_HZ || 100);
    idle.push({ gamePct: 100 * (a1 - a0) / hz / secs, emptyPct: 100 * (b1 - b0) / hz / secs,
                frames: f1 - f0, audio: g.audio + '/' + audioAfter, seconds: secs });
    for (const x of [a, e]) { await x.browser.close(); await x.server.close(); }
  }
  if (idle.length) out.idle = { gamePct: median(idle.map((x) => x.gamePct)), emptyPct: median(idle.map((x) => x.emptyPct)),
               diffPct: median(idle.map((x) => x.gamePct - x.emptyPct)), runs: idle };
  fs.writeFileSync(env.QM_FIG_OUT, JSON.stringify(out, null, 2) + '\n');
}

main().then(() => process.exit(0), (e) => { console.error('web figures: ' + (e && e.stack || e)); process.exit(1); });
