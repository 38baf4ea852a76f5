// The keyboard and the solving aids in the browser, on a phone page with a keyboard attached:
// Tab between letters, a letter in two groups (doubled), used and given keys, a letter not
// offered refused, the counts strip, "Sorry !" closed with Escape and its wrong marks, then the
// level solved by the arrows and Enter alone. Screenshots of each for the reader.
'use strict';
const { url, check, sleep, launch, phone, kit, run } = require('./pagekit.cjs');

const lower = (x) => String(x).toLowerCase();
const selected = (s) => (s && s.board ? s.board.selected : [-1, -1]);
const same = (a, b) => a[0] === b[0] && a[1] === b[1];
const cellAt = (s, at) => s.board.cells.find((c) => c.row === at[0] && c.column === at[1]);
const blanks = (s) => s.board.cells.filter((c) => c.bitInfo === 0 || c.bitInfo === 4);
const groupHas = (s, letter, mark) => {
  const g = s.board.cells.filter((c) => lower(c.letter) === letter && c.bitInfo === 4);
  return g.length > 0 && g.every((c) => c.marks.includes(mark));
};
const offered = (s) => s.board.options.map((o) => lower(o.label));

run(async () => {
  const browser = await launch();
  const page = await (await phone(browser)).newPage();
  const k = await kit(page);
  await page.goto(url);
  let s = await k.toGameScreen('EASY');
  check(s && s.touchAllowed !== false, 'the game screen is open');

  const key = async (name, until, what) => {
    await page.keyboard.press(name);
    s = await k.waitFor(until, what, 5000);
    return s;
  };
  const settled = async (name) => {
    s = await k.waitFor((x) => x.tweens.length === 0, null, 3000);
    await k.shot(name);
  };
  const letterOf = (x) => lower(cellAt(x, selected(x)).letter);

  // Tab to the first two letters and find a wrong letter both offer.
  await key('Tab', (x) => selected(x)[0] >= 0, 'Tab selects the first letter with an empty blank');
  const a = letterOf(s), offeredA = offered(s), first = selected(s);
  await key('Tab', (x) => !same(selected(x), first), 'Tab moves to the next letter');
  const b = letterOf(s);
  const l = offered(s).find((x) => offeredA.includes(x) && x !== a && x !== b);
  check(!!l, 'a wrong letter both offer: ' + l);

  // A letter not offered: the bar shakes, nothing fills, no sound.
  const notOffered = 'abcdefghijklmnopqrstuvwxyz'.split('').find((x) => !offered(s).includes(x));
  const soundsBefore = k.sounds.length;
  await key(notOffered, (x) => x.tweens.some((t) => JSON.stringify(t).includes('refuse')),
    'a letter not offered shakes the option bar');
  check(k.sounds.length === soundsBefore && s.board.unfilled === blanks(s).length,
    'the refusal makes no sound and fills nothing');

  await key('Shift+Tab', (x) => same(selected(x), first), 'Shift+Tab goes back');
  await key(l, (x) => x.board.cells.some((c) => lower(c.letter) === a && lower(c.fillingLetter) === l),
    'a typed letter fills the selected group');
  for (let i = 0; i < 30 && !(selected(s)[0] >= 0 && letterOf(s) === b); i++) {
    const was = selected(s);
    await key('Tab', (x) => !same(selected(x), was));
  }
  check(letterOf(s) === b, 'Tab reaches the second letter');
  const keyL = s.board.options.find((o) => lower(o.label) === l);
  check(keyL && keyL.marks.includes('used'), 'the letter already placed is marked used');
  check(s.board.options.some((o) => o.marks.includes('given')), 'letters on the board are marked given');
  await settled('keys-phone-1-option-marks');
  await key(l, (x) => groupHas(x, b, 'doubled') && groupHas(x, a, 'doubled'),
    'one letter in two groups marks both doubled');
  await settled('keys-phone-2-doubled');

  await key('#', (x) => x.objects.some((o) => o.name === 'canvasCounts'), '# opens the letter counts');
  check(s.board.counts.length > 0 && s.board.counts.every((n) => n.blanks >= n.empty),
    'the counts list each cipher letter');
  await settled('keys-phone-3-counts');
  await key('Escape', (x) => !x.objects.some((o) => o.name === 'canvasCounts'), 'Escape closes them');

  // Every other letter wrong: "Sorry !", closed with Escape, leaves the wrong marks.
  for (let i = 0; i < 40 && s.board.unfilled > 0; i++) {
    await key('Tab', (x) => selected(x)[0] >= 0);
    const own = letterOf(s), before = s.board.unfilled;
    await key(offered(s).find((x) => x !== own), (x) => x.board.unfilled < before);
  }
  s = await k.waitFor((x) => x.objects.some((o) => o.name === 'canvasAlert'), '"Sorry !" shows', 3000);
  check(!s.board.cells.some((c) => c.marks.includes('wrong')), 'no wrong marks under the alert');
  await settled('keys-phone-4-sorry');
  await key('Escape', (x) => !x.objects.some((o) => o.name === 'canvasAlert') && groupHas(x, a, 'wrong'),
    'Escape closes "Sorry !" and the wrong tiles are marked');
  check(s.scene === 'GameScene', 'Escape did not leave the screen');
  await settled('keys-phone-5-wrong-marks');

  // The right letters by the arrows alone.
  const n = blanks(s).length;
  for (let i = 0; i < n; i++) {
    const c = blanks(s)[i];
    if (lower(c.fillingLetter) === lower(c.letter)) continue;
    for (let step = 0; step <= i && !same(selected(s), [c.row, c.column]); step++) {
      const was = selected(s);
      await key('ArrowRight', (x) => !same(selected(x), was));
    }
    const right = lower(c.letter);
    await key(right, (x) => selected(x)[0] < 0 &&
      (x.objects.some((o) => o.name === 'canvasAlert') || x.touchAllowed ||
       blanks(x).every((y) => lower(y.fillingLetter) === lower(y.letter))));
    if (s.objects.some((o) => o.name === 'canvasAlert')) {
      await key('Escape', (x) => !x.objects.some((o) => o.name === 'canvasAlert'));
    }
  }
  s = await k.waitFor((x) => x.objects.some((o) => o.name === 'canvasCG'), 'the level is solved from the keys', 8000);
  await key('Enter', (x) => x.objects.some((o) => o.name === 'canvasSS'), 'Enter continues to the success panel');
  check(s.prefs['0_EASY'] === 1, 'the level counts as played');
  await settled('keys-phone-6-solved');
  check(k.errors().length === 0, 'no page errors: ' + k.errors().join(' | '));
  await browser.close();
});
