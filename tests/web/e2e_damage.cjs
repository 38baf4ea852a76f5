// The page draws only what changed: at moments through a level (a blank picked, a fill popping,
// the solved wave, the success panel) the canvas is compared with the same frame drawn whole.
// Moving tiles, drawn from pictures of them at rest, look as drawn exactly. And a tap shows its
// result in the first frame after it.
'use strict';
const { url, check, sleep, unsolved, launch, phone, kit, run } = require('./pagekit.cjs');

run(async () => {
  const browser = await launch();
  const page = await (await phone(browser)).newPage();
  const k = await kit(page);
  await page.goto(url);
  let s = await k.toGameScreen('MAVREN');
  if (!check(!!s, 'the game screen opens')) return;
  const results = [];
  const compare = async (what) => {
    const r = await page.evaluate(() => window.qmRedrawCheck());
    results.push({ what, differ: r.differ, most: r.most });
    return r;
  };
  await compare('game screen');

  // A tap (down and up between two frames) on an option, which answers its release, shows the
  // fill in the first frame after it.
  const first = s.board.cells.filter((c) => c.bitInfo === 0 && c.tile)[0];
  const firstLetter = first.letter.toLowerCase();
  await k.tapObject(s, k.named(s, first.tile));
  s = await k.waitFor((x) => x.objects.some((o) => o.button && /optFrame\//.test(o.path) &&
    o.name.toLowerCase() === 'letter_' + firstLetter), null, 5000);
  await sleep(800);
  await page.evaluate((letter) => {
    const tick = window.__tick = QM.tick;
    window.__ticks = [];
    QM.tick = function () {
      const drawn = Module._qm_web_frames_drawn();
      tick();
      const st = JSON.parse(UTF8ToString(Module._qm_web_state()));
      window.__ticks.push({ filled: st.board.cells.filter((c) => c.letter.toLowerCase() === letter && c.bitInfo !== 2)
        .every((c) => (c.fillingLetter || '').toLowerCase() === letter), drawn: Module._qm_web_frames_drawn() - drawn });
    };
  }, firstLetter);
  await k.tapObject(s, k.find(s, (o) => o.button && /optFrame\//.test(o.path) && o.name.toLowerCase() === 'letter_' + firstLetter));
  await sleep(400);
  const ticks = await page.evaluate(() => { QM.tick = window.__tick; return window.__ticks; });
  const at = ticks.findIndex((t) => t.filled);
  check(at === 0 && ticks[0].drawn === 1, 'a tap on an option shows its fill in the first frame after the tap, drawn once (frame ' +
    (at + 1) + ' of ' + ticks.length + ', ' + (ticks[0] && ticks[0].drawn) + ' pictures)');
  await sleep(600);
  await compare('filled ' + firstLetter);
  const hidden = unsolved;
  for (let guard = 0; guard < 40; guard++) {
    s = await k.state();
    const left = hidden(s);
    if (!left.length || s.scene !== 'GameScene') break;
    const letter = left[0].letter.toLowerCase();
    const lastGroup = new Set(left.map((c) => c.letter.toLowerCase())).size === 1;
    await k.tapObject(s, k.named(s, left[0].tile));
    await sleep(60);
    await compare('picking ' + letter);
    s = await k.waitFor((x) => x.objects.some((o) => o.button && /optFrame\//.test(o.path) &&
      o.name.toLowerCase() === 'letter_' + letter), null, 5000);
    if (!s) break;
    await k.tapObject(s, k.find(s, (o) => o.button && /optFrame\//.test(o.path) && o.name.toLowerCase() === 'letter_' + letter));
    if (lastGroup) break;
    for (const ms of [40, 120, 300]) { await sleep(ms); await compare('filling ' + letter + ' +' + ms); }
  }
  // The solved wave (it begins 0.4 s after the last fill), at moments through it: each check
  // holds the page a while, and the wave goes on meanwhile.
  const moving = [];
  for (let i = 0; i < 10; i++) {
    await compare('wave ' + i);
    moving.push(await page.evaluate(() => window.qmRedrawCheck(true)));
  }
  // A moving tile is drawn from a picture of it at rest, scaled: against the same frame drawn
  // exactly, only the edges of what moves differ, and those a little.
  const drawnFromPictures = moving.filter((r) => r.differ > 0);
  check(drawnFromPictures.length > 0 && drawnFromPictures.every((r) => r.far <= r.differ / 10),
    'moving tiles drawn from their pictures look as drawn exactly (' + (drawnFromPictures.map((r) =>
      r.differ + ' px differ, ' + r.far + ' by more than a quarter').join('; ') || 'no moment caught them moving') + ')');
  s = await k.waitFor((x) => x.objects.some((o) => o.name === 'btnOK'), null, 10000);
  if (s) { await k.tapObject(s, k.named(s, 'btnOK')); await sleep(150); await compare('success panel'); }
  const last = await compare('at rest');
  const bad = results.filter((r) => r.differ > 0);
  check(bad.length === 0, 'frames drawn in pieces match the same frames drawn whole, pixel for pixel (' +
    (bad.length ? bad.map((r) => r.what + ': ' + r.differ + ' px, up to ' + r.most + ' levels').join('; ')
      : results.length + ' moments') + ')');
  check(last.frames - last.whole > 10, 'most frames draw only what changed (' + (last.frames - last.whole) +
    ' in pieces, ' + last.whole + ' whole)');
  const kept = await page.evaluate(() => QM.pictures.length + QM.textPictures.size);
  check(kept === 0, 'the pictures of the motion are let go once nothing moves (' + kept + ' kept)');
  check(k.errors().length === 0, 'no page errors');
  await browser.close();
});
