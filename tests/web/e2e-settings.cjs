// The settings on the page: the dark look follows the browser's colour scheme, the panel's
// choices are kept across a reload, and the settings and statistics panels in each look.
'use strict';
const { url, check, sleep, launch, phone, kit, run } = require('./pagekit.cjs');

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
// A pack button's name label: inkSoft in the light look, its light ink in the dark one.
const LIGHT_NAME = [58, 70, 92, 255], DARK_NAME = [196, 206, 224, 255];
const CONTRAST_NAME = [16, 22, 34, 255];

async function packList(k) {
  return k.waitFor((s) => s && s.scene === 'LevelPackScene' && s.objects.some((o) => o.name === 'btnSettings'),
    null, 30000);
}

const nameColor = (k, s) => {
  const o = k.find(s, (x) => x.path === 'canvasPack/btnPack_EASY/txtName');
  return o && o.textColor;
};

// Opens a panel from the pack list's bar, waits for it, and takes its picture.
async function panelShot(k, button, panel, name) {
  let s = await k.state();
  await k.tapObject(s, k.named(s, button));
  s = await k.waitFor((x) => x.objects.some((o) => o.path === 'canvasPack/' + panel), null);
  await sleep(300);
  await k.shot(name);
  const close = k.find(s, (o) => o.path === 'canvasPack/' + panel + '/card/btnClose');
  await k.tapObject(s, close);
  await k.waitFor((x) => !x.objects.some((o) => o.path === 'canvasPack/' + panel), null);
}

async function main() {
  const browser = await launch();

  // A browser that prefers dark: the game opens dark, with nothing stored.
  const dark = await phone(browser, { colorScheme: 'dark' });
  const dpage = await dark.newPage();
  const dk = await kit(dpage);
  await dpage.goto(url);
  let s = await packList(dk);
  check(s && same(nameColor(dk, s), DARK_NAME), 'the browser\'s dark scheme gives the dark look');
  check(s && !Object.keys(s.prefs).some((key) => key.startsWith('qm.')), 'following it stores nothing');
  await panelShot(dk, 'btnSettings', 'canvasSettings', 'settings-dark');
  await panelShot(dk, 'btnStats', 'canvasStats', 'stats-dark');
  await dk.idleCheck();
  await dark.close();

  // A light browser: the panel switches to the light look with high contrast; both are stored
  // and come back after a reload.
  const light = await phone(browser, { colorScheme: 'light' });
  const page = await light.newPage();
  const k = await kit(page);
  await page.goto(url);
  s = await packList(k);
  check(s && same(nameColor(k, s), LIGHT_NAME), 'a light browser gives the light look');
  await panelShot(k, 'btnSettings', 'canvasSettings', 'settings-light');
  await panelShot(k, 'btnStats', 'canvasStats', 'stats-light');
  await k.tapObject(s, k.named(s, 'btnSettings'));
  s = await k.waitFor((x) => x.objects.some((o) => o.name === 'btnContrast'), 'the settings panel opens');
  await k.tapObject(s, k.named(s, 'btnTheme'));  // SYSTEM -> LIGHT
  await sleep(200);
  await k.tapObject(s, k.named(s, 'btnContrast'));
  s = await k.waitFor((x) => x.prefs['qm.set.contrast'] === 1 && x.prefs['qm.set.theme'] === 1,
    'the choices are stored at once');
  await sleep(300);
  await k.shot('settings-contrast');
  await page.reload();
  s = await packList(k);
  check(s && s.prefs['qm.set.contrast'] === 1 && s.prefs['qm.set.theme'] === 1, 'the choices survive a reload');
  check(s && same(nameColor(k, s), CONTRAST_NAME), 'the page opens again in high contrast');
  await panelShot(k, 'btnStats', 'canvasStats', 'stats-contrast');

  // On the game screen: the gear opens the same panel over the board, with the touch gate shut;
  // large text is stored at once.
  s = await k.toGameScreen('EASY');
  check(!!s, 'the game screen opens');
  await k.tapObject(s, k.named(s, 'btnSettings'));
  s = await k.waitFor((x) => x.objects.some((o) => o.name === 'btnTextSize') && x.touchAllowed === false,
    'the game screen\'s gear opens the settings and shuts the gate');
  await k.tapObject(s, k.named(s, 'btnTextSize'));
  s = await k.waitFor((x) => x.prefs['qm.set.largeText'] === 1, 'large text is stored');
  await sleep(300);
  await k.shot('game-settings-large');
  await k.tapObject(s, k.find(s, (o) => /canvasSettings\/card\/btnClose$/.test(o.path)));
  s = await k.waitFor((x) => x.touchAllowed === true, 'closing opens the gate again');
  await sleep(300);
  await k.shot('game-large');
  check(k.errors().length === 0, 'no page errors: ' + k.errors().join(' | '));
  await browser.close();
}

run(main);
