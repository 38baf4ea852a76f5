// The web build end to end: Debian's Chromium, headless, as a phone held upright, driven with
// touch events through Playwright.
'use strict';
const fs = require('fs');
const path = require('path');
const { url, out, check, sleep, screenOf, launch, run } = require('./pagekit.cjs');

async function main() {
  const browser = await launch();
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => consoleLines.push('pageerror: ' + e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const figures = {};

  const gameLog = [];  // every log line the hook has handed out (each is handed out once)
  const gameSounds = [];  // and every clip played, likewise
  const state = async () => {
    const s = await page.evaluate(() => (window.qmState ? window.qmState() : null));
    if (s) { gameLog.push(...s.log); gameSounds.push(...s.sounds); }
    return s;
  };
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const css = (s, p) => ({ x: p.x / ratio, y: (s.screen.height - p.y) / ratio });
  async function waitFor(pred, what, ms = 20000) {
    const end = Date.now() + ms;
    let s;
    while (Date.now() < end) {
      s = await state();
      if (s && pred(s)) { check(true, what); return s; }
      await sleep(50);
    }
    check(false, what + ' (timed out; scene ' + (s && s.scene) + ')');
    return null;
  }
  const find = (s, pred) => s.objects.find(pred);
  async function tapObject(s, obj) {
    const p = css(s, screenOf(s, obj));
    await page.touchscreen.tap(p.x, p.y);
  }
  async function shot(name) { await page.screenshot({ path: path.join(out, name + '.png') }); }
  // Closes whatever panel holds the board's touch gate shut (first-play guide, alerts).
  async function openGate() {
    for (let i = 0; i < 10; i++) {
      const s = await state();
      if (s.touchAllowed !== false) return s;
      const btn = find(s, (o) => o.button && /(btnIknow|btnClose|btnOk|btnOK)$/.test(o.name));
      if (btn) await tapObject(s, btn);
      await sleep(400);
    }
    return state();
  }
  // CDP touch points in CSS pixels.
  const touch = (type, pts) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: pts.map((p, i) => ({ x: p.x, y: p.y, id: i + 1, radiusX: 2, radiusY: 2, force: 1 })),
  });
  async function pinch(c, d1, d2, steps) {
    const at = (d) => [{ x: c.x - d / 2, y: c.y }, { x: c.x + d / 2, y: c.y }];
    await touch('touchStart', at(d1));
    await sleep(40);
    for (let i = 1; i <= steps; i++) {
      await touch('touchMove', at(d1 + (d2 - d1) * i / steps));
      await sleep(20);
    }
    await touch('touchEnd', []);
    await sleep(100);
  }

  // Once nothing waits, the page runs no frames at all.
  async function idleCheck() {
    const f1 = (await page.evaluate(() => window.qmTimings())).frames;
    await sleep(1500);
    const f2 = (await page.evaluate(() => window.qmTimings())).frames;
    check(f2 - f1 <= 1, 'an idle page runs no frames (' + (f2 - f1) + ' in 1.5 s)');
  }

  const t0 = Date.now();
  await page.goto(url);
  let s = await waitFor((x) => x && x.scene !== '', 'the game boots');
  if (!s) throw new Error('no scene');
  s = await waitFor((x) => x.scene === 'LevelPackScene' &&
      x.objects.some((o) => /^btnPack_/.test(o.name)), 'the pack list appears');
  figures.packListMs = await page.evaluate(() => performance.now());
  figures.firstDrawMs = (await page.evaluate(() => window.qmTimings())).firstDrawMs;
  await shot('pack-list');
  // The sound's context is made ahead of the first tap, in idle time, and waits asleep for it.
  let early = null;
  for (let i = 0; i < 100 && !(early && early.audio !== 'none'); i++) {
    early = await page.evaluate(() => window.qmTimings());
    await sleep(50);
  }
  check(early.audio === 'suspended' && !early.audioRan,
    'the sound waits made and asleep before the first tap (' + early.audio + ')');
  // EASY's first level: several groups to fill, gesture on and solve (MAVREN's opener may hide
  // a single letter, which one fill solves).
  const pack = find(s, (o) => o.name === 'btnPack_EASY');
  await tapObject(s, pack);
  s = await waitFor((x) => x.scene === 'GameScene' && x.board && x.board.cells.length > 0,
    'a tap on a pack opens the game screen');
  if (!s) throw new Error('no game screen');
  // The narrow hook the figures' checks read after every frame answers as the whole state does.
  let both = null;
  for (let i = 0; i < 100 && !both; i++) {
    // (while a save is on its way the state hook answers from before it)
    both = await page.evaluate(() => !QM.commits &&
      { b: JSON.parse(UTF8ToString(Module._qm_web_board())), w: window.qmState() });
    if (!both) await sleep(20);
  }
  gameLog.push(...both.w.log); gameSounds.push(...both.w.sounds);
  check(both.b.scene === both.w.scene && JSON.stringify(both.b.board) === JSON.stringify(both.w.board),
    'the board hook gives the scene and the board as the state does');
  const sound = await page.evaluate(() => window.qmTimings());
  check(sound.soundsPlayed > 0 && sound.audioRan,
    'the tap unlocks Web Audio and plays its sound (' + sound.soundsPlayed + ', ' + sound.audio + ')');
  check(gameSounds.includes('click'), 'the state hook lists the click it played');
  check(!gameLog.some((l) => /^Settings: /.test(l.text)),
    'the page reads the packaged settings (' + gameLog.filter((l) => /^Settings: /.test(l.text))
      .map((l) => l.text).join(' | ') + ')');
  s = await openGate();
  await shot('game-screen');

  // One group: tap a blank, see its letters offered, tap the right one.
  const hidden = (x) => x.board.cells.filter((c) => c.bitInfo === 0 && c.tile);
  const groups = new Set(hidden(s).map((c) => c.letter.toLowerCase()));
  check(groups.size >= 3, 'the level played has several groups (' + groups.size + ')');
  const blank = hidden(s)[0];
  const tileObj = find(s, (o) => o.name === blank.tile);
  await tapObject(s, tileObj);
  const optName = 'letter_' + blank.letter.toLowerCase();
  const picked = (x, cell) => x.board.selected[0] === cell.row && x.board.selected[1] === cell.column;
  s = await waitFor((x) => picked(x, blank) && x.objects.some((o) => o.button && /optFrame\//.test(o.path) &&
      o.name.toLowerCase() === optName), 'a tap on a blank offers its letter');
  await shot('options');
  const opt = find(s, (o) => o.button && /optFrame\//.test(o.path) && o.name.toLowerCase() === optName);
  await tapObject(s, opt);
  const same = (c) => c.letter.toLowerCase() === blank.letter.toLowerCase() && c.bitInfo !== 2;
  s = await waitFor((x) => x.board.cells.filter(same)
      .every((c) => (c.fillingLetter || '').toLowerCase() === blank.letter.toLowerCase()),
    'the right letter fills the whole group');
  await shot('group-filled');

  // Pinch out on the board, then a double tap on an empty spot returns to the normal view.
  const size0 = s.camera.size;
  const tiles = s.objects.filter((o) => /^letter_\d+_\d+$/.test(o.name)).map((o) => css(s, screenOf(s, o)));
  const ys = tiles.map((p) => p.y);
  const centre = { x: 195, y: (Math.min(...ys) + Math.max(...ys)) / 2 };
  const before = (await page.evaluate(() => window.qmTimings())).frameTimes.length;
  await pinch(centre, 60, 300, 12);
  s = await state();
  check(s.camera.size < size0 * 0.95, 'a two-finger pinch zooms the board (' + size0 + ' -> ' + s.camera.size + ')');
  const timings = await page.evaluate(() => window.qmTimings());
  const pinchFrames = timings.frameTimes.slice(before).sort((a, b) => a - b);
  if (pinchFrames.length) {
    figures.pinchFrameMedianMs = pinchFrames[Math.floor(pinchFrames.length / 2)];
    figures.pinchFrameMaxMs = pinchFrames[pinchFrames.length - 1];
    figures.pinchFrames = pinchFrames.length;
  }
  await shot('zoomed');
  // An empty spot: far from every tile, outside the small widgets.
  const widgets = s.objects.filter((o) => o.widget && o.rect &&
      o.rect[2] * o.rect[3] < 0.5 * s.screen.width * s.screen.height);
  const inWidget = (p) => widgets.some((o) => {
    const [x, y, w, h] = o.rect;
    const sp = { x: p.x * ratio, y: s.screen.height - p.y * ratio };
    return sp.x >= x && sp.x <= x + w && sp.y >= y && sp.y <= y + h;
  });
  const zoomedTiles = s.objects.filter((o) => /^letter_\d+_\d+$/.test(o.name)).map((o) => css(s, screenOf(s, o)));
  let spot = null, best = -1;
  for (let y = 120; y < 720; y += 10) {
    for (let x = 10; x < 380; x += 10) {
      const p = { x, y };
      if (inWidget(p)) continue;
      const d = Math.min(...zoomedTiles.map((t) => Math.hypot(t.x - x, t.y - y)));
      if (d > best) { best = d; spot = p; }
    }
  }
  await page.touchscreen.tap(spot.x, spot.y);
  await sleep(60);
  await page.touchscreen.tap(spot.x, spot.y);
  s = await waitFor((x) => Math.abs(x.camera.size - size0) < 1e-3, 'a double tap resets the zoom');

  await waitFor((x) => x.actions.length === 0, 'the game screen settles', 15000);
  await idleCheck();
  // A second after the last sound the audio context sleeps; the next sound wakes it.
  const audioNow = () => page.evaluate(() => window.qmTimings());
  let heard = null;
  for (let i = 0; i < 100 && !(heard && heard.audio === 'suspended'); i++) { heard = await audioNow(); await sleep(50); }
  check(heard.audio === 'suspended', 'an idle game screen suspends Web Audio (' + heard.audio + ')');
  const playedBefore = heard.soundsPlayed;

  // Solve the level so that there is progress to keep.
  for (let guard = 0; guard < 40; guard++) {
    s = await state();
    const left = hidden(s).filter((c) => (c.fillingLetter || '').toLowerCase() !== c.letter.toLowerCase());
    if (!left.length || s.scene !== 'GameScene') break;
    await tapObject(s, find(s, (o) => o.name === left[0].tile));
    const name = 'letter_' + left[0].letter.toLowerCase();
    if (guard === 0) {
      let woke = null;
      for (let i = 0; i < 100 && !(woke && woke.soundsPlayed > playedBefore && woke.audio === 'running'); i++) {
        woke = await audioNow();
        await sleep(20);
      }
      check(woke.soundsPlayed > playedBefore && woke.audio === 'running',
        'the next sound resumes Web Audio (' + woke.audio + ')');
      // A letter typed at once after the tap clicks the option that the tap offers.
      const letter = left[0].letter.toLowerCase();
      await page.keyboard.press(letter);
      await waitFor((x) => x.board.cells.filter((c) => c.letter.toLowerCase() === letter && c.bitInfo !== 2)
        .every((c) => (c.fillingLetter || '').toLowerCase() === letter), 'a typed letter fills its group', 5000);
      continue;
    }
    s = await waitFor((x) => picked(x, left[0]) && x.objects.some((o) => o.button && /optFrame\//.test(o.path) &&
        o.name.toLowerCase() === name), 'the options of ' + name, 5000);
    if (!s) break;
    await tapObject(s, find(s, (o) => o.button && /optFrame\//.test(o.path) && o.name.toLowerCase() === name));
    await sleep(150);
  }
  s = await waitFor((x) => x.objects.some((o) => /canvasCG\/.*btnOK$/.test(o.path) || o.name === 'btnOK'),
    'the solved level shows its quotation', 10000);
  if (s) {
    await shot('solved');
    await tapObject(s, find(s, (o) => o.name === 'btnOK'));
  }
  s = await waitFor((x) => x.objects.some((o) => o.name === 'btnNext' && /canvasSS/.test(o.path)),
    'the success panel appears', 10000);
  const prefsBefore = (await state()).prefs;
  await shot('success');
  await page.reload();
  s = await waitFor((x) => x && x.scene !== '' && Object.keys(x.prefs).length > 0, 'the page boots again');
  const prefsAfter = s ? s.prefs : {};
  check(prefsAfter.TOTAL_COIN === prefsBefore.TOTAL_COIN && prefsBefore.TOTAL_COIN !== undefined,
    'a reload keeps the coins (' + prefsBefore.TOTAL_COIN + ')');
  const levelKeys = Object.keys(prefsBefore).filter((k) => typeof prefsBefore[k] === 'number' && prefsBefore[k] > 0);
  check(levelKeys.every((k) => prefsAfter[k] === prefsBefore[k]),
    'a reload keeps the progress (' + levelKeys.map((k) => k + '=' + prefsBefore[k]).join(' ') + ')');
  await waitFor((x) => x.scene === 'LevelPackScene', 'the pack list appears after the reload');
  await shot('after-reload');

  // Once loaded, the service worker keeps the game playable without the network.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  s = await waitFor((x) => x.scene !== '' && x.prefs.TOTAL_COIN === prefsBefore.TOTAL_COIN,
    'the page loads offline with its progress');
  await waitFor((x) => x.scene === 'LevelPackScene', 'the pack list appears offline');
  check(!gameLog.some((l) => /^Settings: no /.test(l.text)), 'the offline page reads its settings too');
  await context.setOffline(false);

  // Storage the browser refuses (as some private modes do): saves fail with one warning and
  // the game goes on.
  const refused = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  await refused.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', {
      get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
    });
  });
  const p2 = await refused.newPage();
  await p2.goto(url);
  const log2 = [];
  const state2 = async () => {
    const x = await p2.evaluate(() => (window.qmState ? window.qmState() : null));
    if (x) log2.push(...x.log);
    return x;
  };
  let r = null;
  for (let i = 0; i < 200 && !(r && r.scene === 'LevelPackScene'); i++) { await sleep(50); r = await state2(); }
  const packBtn = r && find(r, (o) => /^btnPack_/.test(o.name));
  if (check(!!packBtn, 'the pack list appears with storage refused')) {
    const p = css(r, screenOf(r, packBtn));
    await p2.touchscreen.tap(p.x, p.y);
    for (let i = 0; i < 200 && !(r.scene === 'GameScene' && r.board && r.board.cells.length > 0); i++) {
      await sleep(50);
      r = await state2();
    }
    check(r.scene === 'GameScene' && r.board && r.board.cells.length > 0, 'the game goes on with storage refused');
    await sleep(300);
    await state2();
    const failed = log2.filter((l) => /could not be saved in browser storage/.test(l.text));
    check(failed.length === 1 && failed[0].level === 'warning',
      'refused storage logs one warning (' + failed.map((l) => l.text).join(' | ') + ')');
  }
  await refused.close();

  // Packs that arrive late (a slow network): the game screen shows an empty board without
  // blocking the page, and builds it when its pack comes.
  const slow = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  let slowRelease;
  const slowHeld = new Promise((r) => { slowRelease = r; });
  await slow.route('**/data/Data/**/bundle.json', async (route) => { await slowHeld; await route.continue(); });
  const slowPage = await slow.newPage();
  await slowPage.goto(url);
  const slowLog = [];
  const slowState = async () => {
    const x = await slowPage.evaluate(() => (window.qmState ? window.qmState() : null));
    if (x) slowLog.push(...x.log);
    return x;
  };
  let sw = null;
  for (let i = 0; i < 200 && !(sw && sw.scene === 'LevelPackScene'); i++) { await sleep(50); sw = await slowState(); }
  const slowPack = sw && find(sw, (o) => /^btnPack_/.test(o.name));
  if (check(!!slowPack, 'the pack list appears while the packs are still on their way')) {
    const p = css(sw, screenOf(sw, slowPack));
    await slowPage.touchscreen.tap(p.x, p.y);
    for (let i = 0; i < 200 && sw.scene !== 'GameScene'; i++) { await sleep(50); sw = await slowState(); }
    await sleep(500);
    sw = await slowState();
    check(sw.scene === 'GameScene' && sw.board && sw.board.cells.length === 0 &&
      slowLog.some((l) => /^Waiting for the pack /.test(l.text)), 'the board waits empty for its pack');
    slowRelease();
    for (let i = 0; i < 200 && !(sw.board && sw.board.cells.length > 0); i++) { await sleep(50); sw = await slowState(); }
    check(sw.board && sw.board.cells.length > 0 && !slowLog.some((l) => /cannot be played/.test(l.text)),
      'the board is built when its pack arrives');
  }
  slowRelease();
  await slow.close();

  // A desktop browser: the mouse taps, Ctrl + wheel pinches around the pointer and a double
  // click is a double tap.
  const desk = await browser.newContext({ viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1 });
  const p3 = await desk.newPage();
  await p3.goto(url);
  const state3 = () => p3.evaluate(() => (window.qmState ? window.qmState() : null));
  const until3 = async (pred) => {
    let x = null;
    for (let i = 0; i < 300 && !(x && pred(x)); i++) { await sleep(50); x = await state3(); }
    return x && pred(x) ? x : null;
  };
  const click3 = async (x, obj) => {
    const p = screenOf(x, obj);
    await p3.mouse.click(p.x, x.screen.height - p.y);
  };
  let d = await until3((x) => x.scene === 'LevelPackScene' && x.objects.some((o) => /^btnPack_/.test(o.name)));
  if (check(!!d, 'the pack list appears on a desktop page')) {
    await click3(d, find(d, (o) => /^btnPack_/.test(o.name)));
    d = await until3((x) => x.scene === 'GameScene' && x.board && x.board.cells.length > 0);
    check(!!d, 'a mouse click on a pack opens the game screen');
    for (let i = 0; d && d.touchAllowed === false && i < 10; i++) {
      const b = find(d, (o) => o.button && /(btnIknow|btnClose|btnOk|btnOK)$/.test(o.name));
      if (b) await click3(d, b);
      await sleep(400);
      d = await state3();
    }
    if (d) {
      const size0 = d.camera.size;
      await p3.mouse.move(500, 300);
      await p3.keyboard.down('Control');
      for (let i = 0; i < 6; i++) { await p3.mouse.wheel(0, -100); await sleep(40); }
      await p3.keyboard.up('Control');
      d = await until3((x) => x.camera.size < size0 * 0.95);
      check(!!d, 'Ctrl + wheel zooms the board');
      await p3.screenshot({ path: path.join(out, 'desktop-zoomed.png') });
      await p3.mouse.dblclick(20, 400);
      d = await until3((x) => Math.abs(x.camera.size - size0) < 1e-3);
      check(!!d, 'a double click resets the zoom');
    }
  }
  await desk.close();

  // A phone with a notch and a home bar, the page added to the home screen: the top bar and
  // the bottom buttons keep clear of the safe-area insets the page reads.
  const notched = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const p4 = await notched.newPage();
  await (await notched.newCDPSession(p4)).send('Emulation.setSafeAreaInsetsOverride',
    { insets: { top: 47, right: 0, bottom: 34, left: 0 } });
  await p4.goto(url);
  const until4 = async (pred) => {
    let x = null;
    for (let i = 0; i < 300 && !(x && pred(x)); i++) {
      await sleep(50);
      x = await p4.evaluate(() => (window.qmState ? window.qmState() : null));
    }
    return x && pred(x) ? x : null;
  };
  const clear = (x, what) => {
    const top = find(x, (o) => o.name === 'topFrame'), H = x.screen.height;
    let ok = top && top.rect[1] + top.rect[3] <= H - 47 * ratio + 0.5;
    const bot = find(x, (o) => o.name === 'botFrame');
    if (bot) ok = ok && bot.rect[1] >= 34 * ratio - 0.5;
    // The column is all that the insets leave: 390 wide, from 34 up to 844 - 47.
    ok = ok && Math.abs(x.column[1] / ratio - 34) < 0.5 &&
      Math.abs(x.column[3] / ratio - (844 - 47 - 34)) < 0.5 && Math.abs(x.column[2] / ratio - 390) < 0.5;
    check(ok, what + ' keeps clear of the notch and the home bar (column ' +
      x.column.map((v) => Math.round(v / ratio)).join(',') + ' CSS px)');
  };
  let n = await until4((x) => x.scene === 'LevelPackScene' && x.objects.some((o) => /^btnPack_/.test(o.name)));
  if (check(!!n, 'the pack list appears on a notched phone')) {
    clear(n, 'the pack list');
    const p = css(n, screenOf(n, find(n, (o) => o.name === 'btnPack_EASY')));
    await p4.touchscreen.tap(p.x, p.y);
    n = await until4((x) => x.scene === 'GameScene' && x.objects.some((o) => o.name === 'botFrame'));
    if (check(!!n, 'a tap on a pack opens the game screen on a notched phone')) {
      clear(n, 'the game screen');
      await p4.screenshot({ path: path.join(out, 'notched-game.png') });
    }
  }
  await notched.close();

  const metrics = await cdp.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.metrics.map((x) => [x.name, x.value]));
  const t = await page.evaluate(() => window.qmTimings());
  figures.jsHeapUsedMB = +(m.JSHeapUsedSize / 1048576).toFixed(1);
  figures.wasmMemoryMB = +(t.wasmBytes / 1048576).toFixed(1);
  figures.wallSeconds = (Date.now() - t0) / 1000;
  fs.writeFileSync(path.join(out, 'console.log'), consoleLines.join('\n') + '\n');
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('figures: ' + JSON.stringify(figures));
  check(!consoleLines.some((l) => /browser storage unavailable/.test(l)),
    'the store opens cleanly on a first visit and after reloads');
  const errors = consoleLines.filter((l) => l.startsWith('pageerror') || l.startsWith('error'));
  check(errors.length === 0, 'no page errors' + (errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''));
  await browser.close();
}

run(main);
