// The web build as a phone's app: Chromium finds it installable, the screen stays on while the
// game screen is open, a phone turned sideways shows the upright card over the held game, and
// the game screen at the window shapes players meet (screenshots in the artifacts).
'use strict';
const { url, check, sleep, launch, launchProfile, phone, kit, run } = require('./pagekit.cjs');

async function main() {
  // Installable: the manifest, its icons and the service worker as Chromium judges them, in a
  // profile of its own (nothing installs from an incognito window).
  const profile = await launchProfile({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const ip = profile.pages()[0] || await profile.newPage();
  await ip.goto(url);
  await ip.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  const icdp = await profile.newCDPSession(ip);
  let inst = null;
  for (let i = 0; i < 40 && !(inst && inst.installabilityErrors.length === 0); i++) {
    if (inst) await sleep(100);
    inst = await icdp.send('Page.getInstallabilityErrors');
  }
  check(inst.installabilityErrors.length === 0, 'Chromium reports no installability error' +
    (inst.installabilityErrors.length ? ': ' + JSON.stringify(inst.installabilityErrors) : ''));
  await profile.close();

  const browser = await launch();
  const origin = new URL(url).origin;
  const bcdp = await browser.newBrowserCDPSession();
  await bcdp.send('Browser.grantPermissions', { origin, permissions: ['wakeLockScreen'] });

  const context = await phone(browser);
  const page = await context.newPage();
  const k = await kit(page);
  await page.goto(url);
  const got = await k.cdp.send('Page.getAppManifest');
  const m = JSON.parse(got.data || '{}');
  check(got.errors.length === 0, 'the manifest parses cleanly' + (got.errors.length ? ': ' + JSON.stringify(got.errors) : ''));
  check(!!m.id && !!m.description && !m.orientation, 'the manifest has an id and a description, and no orientation lock');
  const png = (purpose, size) => (m.icons || []).some((i) => i.type === 'image/png' && i.sizes === size + 'x' + size &&
    (i.purpose || 'any') === purpose);
  check(png('any', 192) && png('any', 512) && png('maskable', 192) && png('maskable', 512) &&
    !(m.icons || []).some((i) => /any/.test(i.purpose || '') && /maskable/.test(i.purpose || '')),
  'PNG icons of 192 and 512 px, and separate maskable ones');
  const shots = (m.screenshots || []).filter((x) => x.form_factor === 'narrow');
  check(shots.length === 2, 'two portrait screenshots');
  // Every image the manifest and the page name comes at the size it claims.
  const images = (m.icons || []).filter((i) => i.sizes !== 'any').concat(shots)
    .map((i) => ({ src: i.src, sizes: i.sizes }))
    .concat([{ src: await page.evaluate(() => document.querySelector('link[rel=apple-touch-icon]').href), sizes: '180x180' }]);
  const measured = await page.evaluate((list) => Promise.all(list.map((i) => new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(img.naturalWidth + 'x' + img.naturalHeight === i.sizes ? '' : i.src + ' is ' + img.naturalWidth + 'x' + img.naturalHeight);
    img.onerror = () => resolve(i.src + ' does not load');
    img.src = new URL(i.src, document.baseURI).href;
  }))), images);
  const wrong = measured.filter((x) => x);
  check(wrong.length === 0, 'the icons, the apple-touch-icon and the screenshots load at their sizes' +
    (wrong.length ? ': ' + wrong.join('; ') : ''));

  // The screen stays on on the game screen, while the page shows.
  const lock = () => page.evaluate(() => window.qmScreenLock());
  const lockIs = async (held, what) => {
    let l = null;
    for (let i = 0; i < 100 && !(l && l.held === held); i++) { l = await lock(); await sleep(30); }
    return check(l.held === held, what);
  };
  let s = await k.toGameScreen('EASY');
  check(!!s, 'the game screen opens');
  await lockIs(true, 'the game screen keeps the screen on (wake lock held)');
  await k.waitFor((x) => x.actions.length === 0, null, 15000);
  await k.idleCheck();
  await k.shot('game-390x844');
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await lockIs(false, 'a hidden page lets the screen sleep');
  await page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await lockIs(true, 'shown again, it keeps the screen on again');

  // Turned sideways: the card over the held game; nothing a finger does reaches the game.
  await page.setViewportSize({ width: 844, height: 390 });
  s = await k.waitFor((x) => x.held && !!k.named(x, 'canvasUpright'),
    'a phone turned sideways shows the upright card');
  if (s) {
    const blank = s.board.cells.find((c) => c.bitInfo === 0 && c.tile);
    const tile = blank && k.named(s, blank.tile);
    if (tile) await k.tapObject(s, tile);
    await page.touchscreen.tap(422, 195);
    await sleep(500);
    const s2 = await k.state();
    check(s2.held && s2.time === s.time && s2.board.selected[0] === -1,
      'while it shows no game time passes and taps do not reach the game');
    await k.idleCheck();
    await k.shot('sideways-844x390');
  }
  await page.setViewportSize({ width: 390, height: 844 });
  s = await k.waitFor((x) => !x.held && !k.named(x, 'canvasUpright') && x.scene === 'GameScene',
    'turned upright again, the card goes and the game is back');

  // The game screen on other phones (CSS pixels at 3x): a small one and a tall one.
  for (const [w, h] of [[360, 640], [360, 780]]) {
    await page.setViewportSize({ width: w, height: h });
    s = await k.waitFor((x) => Math.abs(x.screen.height - h * 3) < 2 && !x.held, null, 5000);
    check(!!s && Math.abs(s.column[3] - h * 3) < 1 && Math.abs(s.column[2] - w * 3) < 1,
      'at ' + w + ' x ' + h + ' the game uses the whole screen');
    await sleep(300);
    await k.shot('game-' + w * 3 + 'x' + h * 3);
  }

  // Back to the pack list: the screen may sleep again.
  s = await k.state();
  await k.tapObject(s, k.named(s, 'btnBack'));
  await k.waitFor((x) => x.scene === 'LevelPackScene', null, 10000);
  await lockIs(false, 'leaving the game screen lets the screen sleep');
  const phoneErrors = k.errors();
  await context.close();

  // A desktop window of any shape keeps the centred column, never the card.
  const desk = await browser.newContext({ viewport: { width: 1334, height: 750 } });
  const dp = await desk.newPage();
  const d = await kit(dp, { mouse: true });
  await dp.goto(url);
  s = await d.toGameScreen('EASY');
  for (const [w, h] of [[1334, 750], [2000, 800]]) {
    await dp.setViewportSize({ width: w, height: h });
    s = await d.waitFor((x) => x.screen.width === w && x.screen.height === h, null, 5000);
    check(!!s && !s.held && Math.abs(s.column[3] - h) < 1 && Math.abs(s.column[2] - h * 750 / 1334) < 1,
      'a desktop window of ' + w + ' x ' + h + ' keeps the centred column, without the card');
    await sleep(300);
    await d.shot('desktop-' + w + 'x' + h);
  }
  const errors = phoneErrors.concat(d.errors());
  check(errors.length === 0, 'no page errors' + (errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''));
  await browser.close();
}

run(main);
