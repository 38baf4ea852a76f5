// The page as a screen reader meets it: axe-core on each screen at the WCAG 2.2 A and AA tags,
// focus into and out of the dialogs, the live region's words, and a whole level played through
// the accessibility tree alone (role queries and the keyboard, never a screen point).
'use strict';
const fs = require('fs');
const path = require('path');
const { AxeBuilder } = require('@axe-core/playwright');
const { url, out, check, sleep, launch, phone, kit, run } = require('./pagekit.cjs');

const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

async function main() {
  const browser = await launch();
  const page = await (await phone(browser)).newPage();
  const k = await kit(page);
  const report = { axe: {}, heard: [] };
  const mirror = page.locator('#qm-mirror');

  // axe on the page as it stands: every violation named, with its first element.
  const axe = async (screen) => {
    const r = await new AxeBuilder({ page }).withTags(TAGS).analyze();
    report.axe[screen] = { violations: r.violations.map((v) => v.id), passes: r.passes.length,
      incomplete: r.incomplete.map((v) => v.id) };
    check(r.violations.length === 0, 'axe finds no violation on ' + screen + (r.violations.length ? ' (' +
      r.violations.map((v) => v.id + ': ' + v.nodes[0].html.slice(0, 90)).join('; ') + ')' : ''));
  };
  // What the live region says, kept as it changes.
  await page.exposeFunction('qmHeard', (t) => { if (t) report.heard.push(t); });
  const listen = () => page.evaluate(() => {
    const live = document.getElementById('qm-live');
    new MutationObserver(() => window.qmHeard(live.textContent)).observe(live, { childList: true, characterData: true, subtree: true });
  });
  const heard = (re) => report.heard.some((t) => re.test(t));
  const waitHeard = async (re, what, ms = 8000) => {
    const end = Date.now() + ms;
    while (Date.now() < end && !heard(re)) await sleep(50);
    return check(heard(re), what + ' (heard: ' + report.heard.slice(-3).join(' | ') + ')');
  };
  // Presses a mirror button the way a keyboard does: focus, then Enter.
  const press = async (locator) => { await locator.focus(); await page.keyboard.press('Enter'); };
  const dialog = (name) => page.getByRole('dialog', { name });
  const focusIn = (sel) => page.evaluate((s) => {
    const a = document.activeElement;
    return !!a && !!a.closest(s);
  }, sel);

  await page.goto(url);
  await page.getByText('QUILLMARK', { exact: true }).waitFor({ state: 'attached', timeout: 20000 });
  await listen();
  await axe('the splash');

  const easy = page.getByRole('button', { name: /^EASY, 0 of 324$/ });
  await easy.waitFor({ state: 'attached', timeout: 20000 });
  check(true, 'the pack list reads each pack with its progress');
  await axe('the pack list');

  // First play: the guide opens as a dialog and takes the focus; I KNOW gives it back.
  await press(easy);
  const guide = dialog('HOW TO PLAY');
  await guide.waitFor({ state: 'attached', timeout: 20000 });
  await sleep(300);
  check(await focusIn('[role=dialog]'), 'the guide takes the focus as it opens');
  await press(guide.getByRole('button', { name: 'I KNOW' }));
  await guide.waitFor({ state: 'detached' });
  await sleep(200);
  check(await focusIn('#qm-mirror') && !(await focusIn('[role=dialog]')),
    'the focus comes back to the game screen when the guide closes');

  // The game screen: blanks in a grid, the letters as a group.
  const board = page.getByRole('grid', { name: 'board' });
  const blanks = board.getByRole('button', { name: /^blank, .*, empty$/ });
  const letters = page.getByRole('group', { name: 'letters to choose' });
  await blanks.first().waitFor({ state: 'attached' });
  const answer = async () => {
    // The oracle: the level's own letters, by blank, from the state hook (only to know what to
    // choose; every press goes through the tree).
    const s = await k.state();
    return s.board.cells.filter((c) => c.bitInfo === 0 || c.bitInfo === 4);
  };
  await press(blanks.first());
  const selected = board.getByRole('button', { pressed: true });
  await selected.first().waitFor({ state: 'attached' });
  check(await letters.getByRole('button', { disabled: false }).count() === 16,
    'a selected blank offers its 16 letters in the group');
  const ring = (await k.state()).access.focus;
  check(ring > 0, 'the focus ring follows the mirror\'s focus (object ' + ring + ')');
  await k.shot('a11y-selection');
  await axe('the game screen with a selection');
  await k.idleCheck();
  report.tree = await mirror.ariaSnapshot();
  // The zoom buttons type the zoom keys: the pinch's steps, then the whole board again.
  const zoom = page.getByRole('group', { name: 'zoom' });
  const normal = (await k.state()).camera.size;
  await press(zoom.getByRole('button', { name: 'zoom in' }));
  await k.waitFor((x) => x.camera.size < normal * 0.9, 'the mirror\'s zoom in brings the board closer');
  await press(zoom.getByRole('button', { name: 'whole board' }));
  await k.waitFor((x) => x.camera.size === normal, 'and its whole board shows all of it again');
  fs.writeFileSync(path.join(out, 'game-screen-tree.txt'), report.tree);

  // The menu, then back.
  await press(page.getByRole('button', { name: 'MENU' }));
  const menu = dialog('MENU');
  await menu.waitFor({ state: 'attached' });
  await sleep(300);
  check(await focusIn('[role=dialog]'), 'the menu takes the focus');
  await axe('the control panel');
  await press(menu.getByRole('button', { name: 'CLOSE' }));
  await menu.waitFor({ state: 'detached' });

  // An advert: the more-coins offer, its video, skipped.
  await sleep(300);
  await press(page.getByRole('button', { name: 'more coins' }));
  const offer = page.getByRole('dialog').filter({ has: page.getByRole('button', { name: 'OK' }) });
  await offer.waitFor({ state: 'attached' });
  await sleep(1500);  // the demo network has its video ready
  await press(offer.getByRole('button', { name: 'OK' }));
  const advert = dialog('REWARDED VIDEO');
  await advert.waitFor({ state: 'attached', timeout: 10000 });
  await waitHeard(/advert started/, 'an advert says it started');
  await sleep(300);
  await axe('an advert');
  await press(advert.getByRole('button', { name: 'SKIP' }));
  await waitHeard(/advert ended/, 'and that it ended');
  await press(page.getByRole('dialog').getByRole('button', { name: 'CLOSE' }));
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  await sleep(300);

  // The whole level: each empty blank, then its letter; the last one wrong at first.
  for (let guard = 0; guard < 60; guard++) {
    const cells = await answer();
    const empty = cells.filter((c) => !c.fillingLetter);
    if (!empty.length) break;
    // The last letter left is chosen wrong first, for the "Sorry !" alert.
    const wrong = new Set(empty.map((c) => c.letter.toLowerCase())).size === 1 && !heard(/Sorry/);
    // A blank still selected from before is used as it is (a second press would let it go).
    // The game says which one is selected: the tree reaches the page a moment after a frame, so
    // just after a fill it may still show the filled blank selected, or the next one empty.
    const isEmpty = (x) => x && x.board &&
      empty.find((c) => c.row === x.board.selected[0] && c.column === x.board.selected[1]);
    let now = await k.state();
    for (let tries = 0; tries < 3 && !isEmpty(now); tries++) {
      if (tries) await sleep(300);
      await press(blanks.first());
      now = await k.waitFor(isEmpty, null, 3000);
    }
    if (!isEmpty(now)) { check(false, 'a press on a blank selects it'); break; }
    await letters.getByRole('button', { disabled: false }).first().waitFor({ state: 'attached' });
    const chosen = isEmpty(now);
    let letter = chosen.letter.toUpperCase();
    if (wrong) {
      const names = await letters.getByRole('button').allTextContents();
      letter = names.find((n) => n.length === 1 && n !== letter);
    }
    await press(letters.getByRole('button', { name: letter, exact: true }));
    await sleep(150);
    if (wrong) {
      const sorry = dialog('Sorry !');
      await sorry.waitFor({ state: 'attached', timeout: 5000 });
      await waitHeard(/Sorry ! There (is|are) \d+ letters? filled wrong !/, 'the "Sorry !" alert is said');
      await sleep(300);
      check(await focusIn('[role=dialog]'), 'the alert takes the focus');
      await axe('the "Sorry !" alert');
      await press(sorry.getByRole('button', { name: 'CLOSE' }));
      await sorry.waitFor({ state: 'detached' });
      await sleep(300);
      check(await focusIn('#qm-mirror') && !(await focusIn('[role=dialog]')), 'the alert gives the focus back');
      // The wrong letter is overwritten through its blank, now named as filled and marked wrong.
      const filledWrong = board.getByRole('button', { name: new RegExp('filled ' + letter + ', (.*, )?wrong') });
      check(await filledWrong.count() > 0, 'the wrong blanks are named with their mark');
      await press(filledWrong.first());
      await sleep(150);
      await press(letters.getByRole('button', { name: chosen.letter.toUpperCase(), exact: true }));
      await sleep(150);
    }
  }
  check(await waitHeard(/Solved ! /, 'the solved board is said'), 'the level is solved through the tree');
  const quote = dialog('SOLVED !');
  await quote.waitFor({ state: 'attached', timeout: 8000 });
  await waitHeard(/@author/, 'the quotation and its author are said');
  await press(quote.getByRole('button', { name: 'CONTINUE' }));
  const success = page.getByRole('dialog').filter({ hasText: /completed level 1/ });
  await success.waitFor({ state: 'attached', timeout: 5000 });
  await sleep(300);
  await waitHeard(/WELL DONE ! coins \+\d+ You've completed level 1/, 'the level\'s reward is said');
  await axe('the success panel');
  await k.shot('a11y-success');
  check(k.errors().length === 0, 'no page errors (' + k.errors().join(' | ') + ')');

  fs.writeFileSync(path.join(out, 'a11y-report.json'), JSON.stringify(report, null, 1));
  console.log('axe: ' + JSON.stringify(report.axe));
  console.log('heard: ' + report.heard.join(' | '));
  await browser.close();
}

run(main);
