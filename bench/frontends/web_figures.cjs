// Page figures in headless Chromium: the first drawn frame of the game's page and of a minimal
// Emscripten page (interleaved, a fresh context each), and the CPU the whole browser spends over
// an idle game screen against an empty page (two browsers, measured from /proc at once).
'use strict';
const fs = require('fs');
const { chromium } = require('playwright-core');

const env = process.env;
const gameUrl = env.QM_FIG_GAME_URL, minUrl = env.QM_FIG_MIN_URL, emptyUrl = env.QM_FIG_EMPTY_URL;
const runs = +(env.QM_FIG_RUNS || 7), idleRuns = +(env.QM_FIG_IDLE_RUNS || 3);
const idleSeconds = +(env.QM_FIG_IDLE_SECONDS || 30);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => { const s = xs.slice().sort((a, b) => a - b); return s.length ? s[(s.length - 1) >> 1] : null; };

const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function launch() {
  const server = await chromium.launchServer({ executablePath: env.QM_CHROMIUM, headless: true, args });
  const browser = await chromium.connect(server.wsEndpoint());
  return { server, browser, pid: server.process().pid };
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

async function firstFrame(browser, url, read) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(url);
  let ms = null;
  for (let i = 0; i < 400 && !ms; i++) { ms = await page.evaluate(read).catch(() => null); if (!ms) await sleep(25); }
  await context.close();
  return ms;
}

const screenOf = (s, o) => {
  if (o.widget) return { x: o.pos[0], y: o.pos[1] };
  const cam = s.camera, H = s.screen.height, W = s.screen.width, ppu = H / (2 * cam.size);
  return { x: (o.pos[0] - cam.pos[0]) * ppu + W / 2, y: (o.pos[1] - cam.pos[1]) * ppu + H / 2 };
};

// The game page on its game screen with the first guide closed, then left alone.
async function idleGameScreen(browser) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(gameUrl);
  const ratio = 3;
  const state = () => page.evaluate(() => (window.qmState ? window.qmState() : null));
  const tap = async (s, o) => {
    const p = screenOf(s, o);
    await page.touchscreen.tap(p.x / ratio, (s.screen.height - p.y) / ratio);
  };
  const until = async (pred) => {
    let s = null;
    for (let i = 0; i < 400 && !(s && pred(s)); i++) { await sleep(50); s = await state(); }
    return s && pred(s) ? s : null;
  };
  let s = await until((x) => x.scene === 'LevelPackScene' && x.objects.some((o) => /^btnPack_/.test(o.name)));
  if (!s) throw new Error('the pack list did not appear');
  await tap(s, s.objects.find((o) => /^btnPack_/.test(o.name)));
  s = await until((x) => x.scene === 'GameScene' && x.board && x.board.cells.length > 0);
  if (!s) throw new Error('the game screen did not appear');
  for (let i = 0; i < 10 && s.touchAllowed === false; i++) {
    const b = s.objects.find((o) => o.button && /(btnIknow|btnClose|btnOk|btnOK)$/.test(o.name));
    if (b) await tap(s, b);
    await sleep(400);
    s = await state();
  }
  await until((x) => x.actions.length === 0);
  await sleep(3000);  // past the second after the last sound
  const audio = (await page.evaluate(() => window.qmTimings())).audio;
  return { context, page, audio };
}

async function main() {
  const out = {};
  const one = await launch();
  const game = [], min = [];
  await firstFrame(one.browser, gameUrl, () => window.qmTimings && window.qmTimings().firstDrawMs);  // warm-up
  await firstFrame(one.browser, minUrl, () => window.firstDrawMs);
  for (let i = 0; i < runs; i++) {
    const order = i % 2 ? ['min', 'game'] : ['game', 'min'];
    for (const which of order) {
      if (which === 'game') game.push(await firstFrame(one.browser, gameUrl, () => window.qmTimings && window.qmTimings().firstDrawMs));
      else min.push(await firstFrame(one.browser, minUrl, () => window.firstDrawMs));
    }
  }
  out.firstFrame = { game: median(game.filter(Boolean)), min: median(min.filter(Boolean)), gameRuns: game, minRuns: min };
  await one.browser.close();
  await one.server.close();

  const idle = [];
  for (let i = 0; i < idleRuns; i++) {
    const a = await launch(), b = await launch();
    const g = await idleGameScreen(a.browser);
    const ctxB = await b.browser.newContext(phone);
    await (await ctxB.newPage()).goto(emptyUrl);
    await sleep(3000);
    const a0 = treeTicks(a.pid), b0 = treeTicks(b.pid), t0 = process.hrtime.bigint();
    const f0 = await g.page.evaluate(() => window.qmTimings().frames);
    await sleep(idleSeconds * 1000);
    const a1 = treeTicks(a.pid), b1 = treeTicks(b.pid), t1 = process.hrtime.bigint();
    const f1 = await g.page.evaluate(() => window.qmTimings().frames);
    const audioAfter = (await g.page.evaluate(() => window.qmTimings())).audio;
    const secs = Number(t1 - t0) / 1e9, hz = +(env.QM_FIG_HZ || 100);
    idle.push({ gamePct: 100 * (a1 - a0) / hz / secs, emptyPct: 100 * (b1 - b0) / hz / secs,
                frames: f1 - f0, audio: g.audio + '/' + audioAfter, seconds: secs });
    for (const x of [a, b]) { await x.browser.close(); await x.server.close(); }
  }
  if (idle.length) out.idle = { gamePct: median(idle.map((x) => x.gamePct)), emptyPct: median(idle.map((x) => x.emptyPct)),
               diffPct: median(idle.map((x) => x.gamePct - x.emptyPct)), runs: idle };
  fs.writeFileSync(env.QM_FIG_OUT, JSON.stringify(out, null, 2) + '\n');
}

main().then(() => process.exit(0), (e) => { console.error('web figures: ' + (e && e.stack || e)); process.exit(1); });
