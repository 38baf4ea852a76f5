// The browser store and the pack downloads under stress: two tabs on one record, site data
// cleared, a delete from another tab, records of every type, bad pack bodies and a network drop.
'use strict';
const { url, check, sleep, launch, phone, kit, run } = require('./pagekit.cjs');

// The raw record under a key of the game's database, from inside a page (a separate connection).
function idb(page, op, key, value) {
  return page.evaluate(([op, key, value]) => new Promise((resolve) => {
    const req = indexedDB.open('quillmark', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('prefs');
    req.onerror = () => resolve({ error: String(req.error) });
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction('prefs', op === 'get' ? 'readonly' : 'readwrite');
      const store = tx.objectStore('prefs');
      let got;
      if (op === 'get') {
        const g = store.get(key);
        g.onsuccess = () => {
          const v = g.result;
          got = v instanceof ArrayBuffer ? { bytes: v.byteLength }
            : { json: JSON.stringify(v === undefined ? '(absent)' : v) };
        };
      } else {
        store.put(value === '(bytes)' ? new TextEncoder().encode('not a store').buffer : value, key);
      }
      tx.oncomplete = () => { db.close(); resolve(got || {}); };
      tx.onabort = () => { db.close(); resolve({ error: String(tx.error) }); };
    };
  }), [op, key, value]);
}

async function open(context) {
  const page = await context.newPage();
  const k = await kit(page);
  await page.goto(url);
  const s = await k.waitFor((x) => x && x.scene === 'LevelPackScene' &&
    x.objects.some((o) => /^btnPack_/.test(o.name)), null, 20000);
  return { k, page, s };
}

// The store as a new tab reads it.
async function readStore(context) {
  const t = await open(context);
  const prefs = t.s ? t.s.prefs : {};
  await t.page.close();
  return prefs;
}

// Solves the level on the board (a tap on each blank, then on its letter), and waits for the
// success panel.
async function solve(k) {
  await k.page.bringToFront();  // touches reach the tab in front only
  const option = (x, name) => x.objects.find((o) => o.button && /optFrame\//.test(o.path) &&
    o.name.toLowerCase() === name);
  for (let guard = 0; guard < 120; guard++) {
    let s = await k.state();
    if (s.scene !== 'GameScene' || !s.board) return false;
    const cell = s.board.cells.find((c) => c.bitInfo === 0 && c.tile);
    if (!cell) break;
    const name = 'letter_' + cell.letter.toLowerCase();
    const sel = s.board.selected;
    if (!(sel && sel[0] === cell.row && sel[1] === cell.column)) await k.tapObject(s, k.named(s, cell.tile));
    s = await k.waitFor((x) => x.board.selected[0] === cell.row && x.board.selected[1] === cell.column &&
      option(x, name), null, 3000);
    if (s) await k.tapObject(s, option(s, name));
    await sleep(100);
  }
  let s = await k.waitFor((x) => x.objects.some((o) => o.name === 'btnOK' && o.button), null, 10000);
  if (!s) return false;
  await k.tapObject(s, k.named(s, 'btnOK'));
  s = await k.waitFor((x) => x.objects.some((o) => o.name === 'btnNext' && /canvasSS/.test(o.path)), null, 10000);
  return !!s;
}

// Waits out a demo advert, closing it as soon as it lets itself be closed.
async function passAdvert(k) {
  for (let i = 0; i < 40; i++) {
    const s = await k.state();
    if (!s.objects.some((o) => o.name === 'AdsDemoScreen')) return s;
    const btn = s.objects.find((o) => o.button && (o.name === 'AdSkip' || o.name === 'AdClose'));
    if (btn) await k.tapObject(s, btn);
    await sleep(250);
  }
  return k.state();
}

async function tapPack(k, s, name) {
  await k.page.bringToFront();
  await k.tapObject(s, k.named(s, 'btnPack_' + name));
  s = await k.waitFor((x) => x.scene === 'GameScene' && x.board && x.board.cells.length > 0, null, 20000);
  return s ? k.openGate() : null;
}

async function twoTabs(browser) {
  const context = await phone(browser);
  const a = await open(context), b = await open(context);
  // B finishes a level while A, opened before, still holds the empty store; then A saves.
  let sb = await tapPack(b.k, b.s, 'MAVREN');
  check(sb && await solve(b.k), 'tab B solves the first MAVREN level');
  await tapPack(a.k, a.s, 'EASY');
  let st = await readStore(context);
  check(st['0_MAVREN'] === 1 && st.TOTAL_COIN === 5 && st.COUNT_NEW_GAME === 2,
    "a save in the older tab keeps the other's level and coins, and both counts " +
    JSON.stringify({ level: st['0_MAVREN'], coins: st.TOTAL_COIN, games: st.COUNT_NEW_GAME }));
  const inA = (await a.k.state()).prefs;
  check(inA['0_MAVREN'] === 1 && inA.TOTAL_COIN === 5, 'the older tab plays on with the merged store');
  // The other order: A finishes a level, then B (still on its success panel) saves.
  check(await solve(a.k), 'tab A solves the first EASY level');
  await b.page.bringToFront();
  sb = await passAdvert(b.k);
  await b.k.tapObject(sb, b.k.find(sb, (o) => o.name === 'btnNext' && /canvasSS/.test(o.path)));
  await b.k.waitFor((x) => x.scene === 'GameScene' && x.board && x.board.cells.length > 0, null, 20000);
  st = await readStore(context);
  check(st['0_MAVREN'] === 1 && st['0_EASY'] === 1 && st.TOTAL_COIN === 10,
    "and the other way round " + JSON.stringify({ mavren: st['0_MAVREN'], easy: st['0_EASY'], coins: st.TOTAL_COIN }));

  // Site data cleared under a running tab: its next save opens the database again and writes
  // what it holds.
  await a.k.cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
  check((await idb(a.page, 'get', 'store')).json === '"(absent)"', 'the site data is cleared');
  await a.page.bringToFront();
  let sa = await passAdvert(a.k);
  const games = sa.prefs.COUNT_NEW_GAME;
  await a.k.tapObject(sa, a.k.find(sa, (o) => o.name === 'btnNext' && /canvasSS/.test(o.path)));
  await a.k.waitFor((x) => x.prefs.COUNT_NEW_GAME > games, null, 10000);
  st = await readStore(context);
  check(st['0_EASY'] === 1 && st['0_MAVREN'] === 1 && st.TOTAL_COIN === 10,
    'a save after the site data was cleared writes the progress again ' + JSON.stringify(st));
  check(!a.k.log.some((l) => /could not be saved/.test(l.text)), 'and it saved at the first try');

  // A delete from another tab goes ahead (the open tabs let it), a new tab does not hang, and
  // the tabs' next save writes their progress again.
  const deleted = await b.page.evaluate(() => new Promise((resolve) => {
    const req = indexedDB.deleteDatabase('quillmark');
    req.onsuccess = () => resolve('deleted');
    req.onerror = () => resolve('error');
    setTimeout(() => resolve('still blocked after 3 s'), 3000);
  }));
  check(deleted === 'deleted', 'a delete from another tab is not blocked (' + deleted + ')');
  const c = await open(context);
  check(!!c.s && !c.k.console.some((l) => /did not answer/.test(l)), 'a new tab opens the store after the delete');
  await c.page.close();
  await a.page.bringToFront();
  sa = await passAdvert(a.k);
  await a.k.openGate();
  await a.k.tapObject(sa, a.k.named(sa, 'btnBack'));
  check(!!await a.k.waitFor((x) => x.scene === 'LevelPackScene', null, 10000), 'the tab goes back to the pack list');
  st = await readStore(context);
  check(st['0_EASY'] === 1 && st.TOTAL_COIN === 10, 'the next save after the delete writes the progress again');
  const errors = [...a.k.errors(), ...b.k.errors()];
  check(errors.length === 0, 'no page errors in the tabs' + (errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''));
  await context.close();
}

// A record of every wrong type: the page starts empty with one line naming the fault, and the
// first save keeps the record aside.
async function damagedRecords(browser) {
  const context = await phone(browser);
  const page = await context.newPage();
  await page.goto(url + '?blank');
  const cases = [-1, 1e10, 'QMPREFS 1', [1, 2], { TOTAL_COIN: 5 }, null, true, '(bytes)'];
  for (const value of cases) {
    const what = JSON.stringify(value);
    await idb(page, 'put', 'store', value);
    const k = await kit(page);
    await page.reload();
    const s = await k.waitFor((x) => x && x.scene === 'LevelPackScene', null, 15000);
    await sleep(300);
    await k.state();
    const lines = k.log.filter((l) => /damaged/.test(l.text));
    const aside = await idb(page, 'get', 'store.damaged');
    const now = await idb(page, 'get', 'store');
    const keptAside = value === '(bytes)' ? aside.bytes === 11 : aside.json === JSON.stringify(value);
    check(!!s && lines.length === 1 && lines[0].level === 'warning' && keptAside && now.bytes > 0,
      'a record ' + what + ' starts an empty game with one warning and is kept aside (' +
      (lines.map((l) => l.text).join(' | ') || 'no line') + '; aside ' + JSON.stringify(aside) + ')');
  }
  await context.close();
}

// Storage that never answers (an older page in another tab holding the database from a
// delete): the game starts empty after a few seconds, with one line, rather than hang.
async function stalledStorage(browser) {
  const context = await phone(browser);
  await context.addInitScript(() => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function () { open.apply(this, arguments); return {}; };
  });
  const t = await open(context);
  check(!!t.s && t.k.console.some((l) => /browser storage unavailable: storage did not answer/.test(l)),
    'storage that never answers starts an empty game, and says so');
  await sleep(500);
  await t.k.state();
  const failed = t.k.log.filter((l) => /could not be saved/.test(l.text));
  check(failed.length === 1 && /storage did not answer/.test(failed[0].text),
    'its saves fail with one warning (' + failed.map((l) => l.text).join(' | ') + ')');
  await context.close();
}

async function main() {
  const browser = await launch();
  const t0 = Date.now();
  const stalled = stalledStorage(browser);
  await twoTabs(browser);
  await damagedRecords(browser);
  await stalled;
  console.log('e2e-store: ' + ((Date.now() - t0) / 1000).toFixed(1) + ' s');
  await browser.close();
}

run(main);
