// Shared helpers of the browser end-to-end scripts: Chromium as a phone, the game's state hook,
// taps on objects, pinches through CDP touch points, and the pass/fail tally.
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const url = process.env.QM_URL;
const out = process.env.QM_ARTIFACTS;
const chromiumPath = process.env.QM_CHROMIUM;
fs.mkdirSync(out, { recursive: true });

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) { passes++; console.log('ok: ' + what); } else { failures++; console.log('FAILED: ' + what); }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Screen pixels (bottom-left, y up) of an object, from the state dump.
function screenOf(state, obj) {
  if (obj.widget) return { x: obj.pos[0], y: obj.pos[1] };
  // The camera sees the world through the game's column.
  const cam = state.camera, [cx, cy, cw, ch] = state.column;
  const ppu = ch / (2 * cam.size);
  return { x: (obj.pos[0] - cam.pos[0]) * ppu + cx + cw / 2, y: (obj.pos[1] - cam.pos[1]) * ppu + cy + ch / 2 };
}

function launchArgs() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// The blanks of the board in a state that do not hold their right letter yet.
function unsolved(state) {
  return state.board.cells.filter((c) => c.bitInfo === 0 && c.tile &&
    (c.fillingLetter || '').toLowerCase() !== c.letter.toLowerCase());
}

async function launch() {
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: launchArgs() });
}

// A browser with a real profile in a fresh folder (contexts of launch() are incognito, where
// nothing installs): one context, with the given options.
async function launchProfile(contextOptions = {}) {
  const dir = fs.mkdtempSync(path.join(out, 'profile-'));
  return chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath, headless: true, args: launchArgs(), ...contextOptions,
  });
}

// A phone held upright, 390 x 844 CSS px at 3x, unless told otherwise.
function phone(browser, extra = {}) {
  return browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, ...extra,
  });
}

// Everything a script needs to drive one page: its state hook (log lines and sounds are kept,
// since the hook hands each out once), waits, taps, screenshots and touch gestures.
// A page of a context without touch ({ mouse: true }) is tapped with mouse clicks.
async function kit(page, { mouse = false } = {}) {
  const k = { page, log: [], sounds: [], console: [] };
  page.on('console', (m) => k.console.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => k.console.push('pageerror: ' + e.message));
  k.cdp = await page.context().newCDPSession(page);
  k.state = async () => {
    const s = await page.evaluate(() => (window.qmState ? window.qmState() : null));
    if (s) { k.log.push(...s.log); k.sounds.push(...s.sounds); }
    return s;
  };
  k.ratio = () => page.evaluate(() => window.devicePixelRatio);
  k.css = async (s, p) => { const r = await k.ratio(); return { x: p.x / r, y: (s.screen.height - p.y) / r }; };
  k.waitFor = async (pred, what, ms = 20000) => {
    const end = Date.now() + ms;
    let s;
    while (Date.now() < end) {
      s = await k.state();
      if (s && pred(s)) { if (what) check(true, what); return s; }
      await sleep(50);
    }
    if (what) check(false, what + ' (timed out; scene ' + (s && s.scene) + ')');
    return null;
  };
  k.find = (s, pred) => s.objects.find(pred);
  k.named = (s, name) => s.objects.find((o) => o.name === name);
  k.tapObject = async (s, obj) => {
    const p = await k.css(s, screenOf(s, obj));
    if (mouse) await page.mouse.click(p.x, p.y);
    else await page.touchscreen.tap(p.x, p.y);
  };
  k.shot = (name) => page.screenshot({ path: path.join(out, name + '.png') });
  // Closes whatever panel holds the board's touch gate shut (first-play guide, alerts).
  k.openGate = async () => {
    for (let i = 0; i < 10; i++) {
      const s = await k.state();
      if (s.touchAllowed !== false) return s;
      const btn = k.find(s, (o) => o.button && /(btnIknow|btnClose|btnOk|btnOK)$/.test(o.name));
      if (btn) await k.tapObject(s, btn);
      await sleep(400);
    }
    return k.state();
  };
  // From the first load to the game screen of the first pack, with the gate open.
  k.toGameScreen = async (packName) => {
    let s = await k.waitFor((x) => x && x.scene === 'LevelPackScene' &&
      x.objects.some((o) => /^btnPack_/.test(o.name)), null, 30000);
    if (!s) return null;
    const pack = packName ? k.named(s, 'btnPack_' + packName) : k.find(s, (o) => /^btnPack_/.test(o.name));
    await k.tapObject(s, pack);
    s = await k.waitFor((x) => x.scene === 'GameScene' && x.board && x.board.cells.length > 0, null, 30000);
    return s ? k.openGate() : null;
  };
  // CDP touch points in CSS pixels.
  k.touch = (type, pts) => k.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: pts.map((p, i) => ({ x: p.x, y: p.y, id: i + 1, radiusX: 2, radiusY: 2, force: 1 })),
  });
  k.pinch = async (c, d1, d2, steps) => {
    const at = (d) => [{ x: c.x - d / 2, y: c.y }, { x: c.x + d / 2, y: c.y }];
    await k.touch('touchStart', at(d1));
    await sleep(40);
    for (let i = 1; i <= steps; i++) {
      await k.touch('touchMove', at(d1 + (d2 - d1) * i / steps));
      await sleep(20);
    }
    await k.touch('touchEnd', []);
    await sleep(100);
  };
  // Once nothing waits, the page runs no frames at all.
  k.idleCheck = async () => {
    const f1 = (await page.evaluate(() => window.qmTimings())).frames;
    await sleep(1500);
    const f2 = (await page.evaluate(() => window.qmTimings())).frames;
    check(f2 - f1 <= 1, 'an idle page runs no frames (' + (f2 - f1) + ' in 1.5 s)');
  };
  // Page errors and console errors seen so far.
  k.errors = () => k.console.filter((l) => l.startsWith('pageerror') || l.startsWith('error'));
  return k;
}

// Runs a script's main and ends the process with its tally.
function run(main) {
  main().then(() => {
    console.log(passes + ' passed, ' + failures + ' failed');
    process.exit(failures ? 1 : 0);
  }, (e) => {
    console.log('FAILED: ' + (e && e.stack || e));
    console.log(passes + ' passed, ' + (failures + 1) + ' failed');
    process.exit(1);
  });
}

module.exports = { url, out, check, sleep, screenOf, unsolved, launch, launchProfile, phone, kit, run };
