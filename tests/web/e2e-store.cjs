// The browser store and the pack downloads under stress: two tabs on one record, site data
// cleared, a delete from another tab, records of every type, storage that never answers, bad
// pack bodies, a network drop during the splash, and what a first visit fetches.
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
async function damagedRecords(browser, cases) {
  const context = await phone(browser);
  const page = await context.newPage();
  await page.goto(url);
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

const CAP = 4 * 1024 * 1024;
const MAVREN = '**/data/Data/CG/MAVREN/bundle.json';

// Bad pack bodies, served once each in place of MAVREN's bundle (the real one comes after):
// each is refused with its own line and the pack comes with the next try; a body over the cap
// is refused for good, one just under it is taken (through the heap, not the stack).
async function packBodies(browser) {
  const pad = async (route, size) => {
    const real = JSON.parse(await (await route.fetch()).text());
    const base = JSON.stringify(real).length + 40;
    real['Data/CG/MAVREN/zz_pad.txt'] = 'x'.repeat(size - base);
    return JSON.stringify(real);
  };
  const cases = [
    { name: 'a body cut short', body: async (r) => (await (await r.fetch()).text()).slice(0, 5000),
      line: /is not JSON \(cut short or garbage\); trying again in 1 s/ },
    { name: 'garbage', body: async () => '\u0000\u00ff<html>oops', line: /is not JSON .*trying again in 1 s/ },
    { name: 'a JSON array', body: async () => '["Data/CG/MAVREN/lst_0.txt"]', line: /is not a JSON object; trying again in 1 s/ },
    { name: 'a bundle over the cap', body: (r) => pad(r, CAP + 64), line: /refused \(\d+ bytes, more than the 4194304 a pack may have\)/, final: true },
    { name: 'a bundle just under the cap', body: (r) => pad(r, CAP - 64), line: null },
  ];
  await Promise.all(cases.map(async (c) => {
    const context = await phone(browser, { serviceWorkers: 'block' });
    let served = 0;
    await context.route(MAVREN, async (route) => {
      if (served++ === 0) await route.fulfill({ status: 200, contentType: 'application/json', body: await c.body(route) });
      else await route.continue();
    });
    const page = await context.newPage();
    const k = await kit(page);
    await page.goto(url);
    const s = await k.waitFor((x) => x && x.scene === 'LevelPackScene' && x.objects.some((o) => /^btnPack_/.test(o.name)),
      null, 20000);
    await k.tapObject(s, k.named(s, 'btnPack_MAVREN'));
    await sleep(c.line && !c.final ? 2500 : 1500);  // the first try and, for a bad body, the next
    await k.state();
    const warned = k.log.filter((l) => l.level === 'warning' && /Pack bundle/.test(l.text));
    const stopped = k.console.some((l) => /the game stopped|out of bounds/.test(l));
    const want = c.line ? warned.length === 1 && c.line.test(warned[0].text) : warned.length === 0;
    check(want && !stopped && served === (c.line && !c.final ? 2 : 1),
      c.name + ': ' + (c.line ? 'one line' : 'taken') + (c.final ? ', refused for good' : c.line ? ', then the pack on the next try' : '') +
      ' (' + (warned.map((l) => l.text).join(' | ') || 'no line') + '; fetched ' + served + ')');
    await context.close();
  }));
}

// The network drops during the splash (before the packs have come) and returns: the board
// of a pack that could not come says so on a card, and builds once the page is online.
async function networkDrop(browser) {
  const context = await phone(browser, { serviceWorkers: 'block' });
  let offline = false, release;
  const gate = new Promise((r) => { release = r; });
  await context.route('**/data/Data/**/bundle.json', async (route) => {
    await gate;
    if (offline) await route.abort('internetdisconnected'); else await route.continue();
  });
  const page = await context.newPage();
  const k = await kit(page);
  await page.goto(url);
  await k.waitFor((x) => x && x.scene !== '', null, 20000);
  await context.setOffline(true);
  offline = true;
  release();
  let s = await k.waitFor((x) => x.scene === 'LevelPackScene' && x.objects.some((o) => /^btnPack_/.test(o.name)),
    null, 20000);
  await k.tapObject(s, k.named(s, 'btnPack_MAVREN'));
  s = await k.waitFor((x) => x.scene === 'GameScene', null, 10000);
  await sleep(800);
  s = await k.state();
  check(s && s.board && s.board.cells.length === 0, 'the board waits while its pack cannot come');
  const card = await page.evaluate(() => { const c = document.getElementById('qm-offline'); return c && c.textContent; });
  check(card === 'no connection: the pack will load when you are back online', 'a card says why (' + card + ')');
  await k.shot('no-connection');
  const lines = k.log.filter((l) => /trying again when back online/.test(l.text));
  check(lines.length >= 1 && lines.every((l) => l.level === 'warning'), 'one line per pack says it waits for the network');
  await context.setOffline(false);
  offline = false;
  const built = await k.waitFor((x) => x.scene === 'GameScene' && x.board && x.board.cells.length > 0, null, 15000);
  const gone = await page.evaluate(() => !document.getElementById('qm-offline'));
  check(!!built && gone, 'back online, the pack comes, the board is built and the card goes');
  await context.close();
}

// A first visit: only the pack opened is fetched before its first level, the others after, in
// idle time. Prints what the page fetched by then.
async function firstVisit(browser) {
  const context = await phone(browser);
  const page = await context.newPage();
  const k = await kit(page);
  const got = [];
  page.on('requestfinished', async (req) => {
    const res = await req.response().catch(() => null);
    const body = res && await res.body().catch(() => null);
    got.push({ url: req.url(), bytes: body ? body.length : 0 });
  });
  await page.goto(url);
  let s = await k.waitFor((x) => x && x.scene === 'LevelPackScene' && x.objects.some((o) => /^btnPack_/.test(o.name)),
    null, 20000);
  await k.tapObject(s, k.named(s, 'btnPack_MAVREN'));
  s = await k.waitFor((x) => x.scene === 'GameScene' && x.board && x.board.cells.length > 0, null, 20000);
  const packs = (list) => list.filter((r) => /data\/Data\/.*bundle\.json$/.test(r.url));
  const before = got.slice(), sum = (list) => list.reduce((n, r) => n + r.bytes, 0);
  const opened = packs(before).map((r) => r.url.replace(/.*data\/Data\//, ''));
  check(!!s && opened.length === 1 && /MAVREN/.test(opened[0]),
    'before its first level a first visit fetches only the pack opened (' + opened.join(', ') + ')');
  await k.waitFor(() => packs(got).length >= 5, null, 15000);
  check(packs(got).length === 5, 'the other packs come afterwards (' + packs(got).length + ')');
  console.log('figures: first visit to the first level ' + sum(before) + ' bytes (packs ' + sum(packs(before)) +
    '); all five packs ' + sum(packs(got)) + ' bytes');
  await context.close();
}

async function main() {
  const browser = await launch();
  const t0 = Date.now();
  // Each in a context of its own, side by side; the two tabs last, alone (touches reach only
  // the tab in front).
  await Promise.all([stalledStorage(browser), packBodies(browser), networkDrop(browser), firstVisit(browser),
    damagedRecords(browser, [-1, 1e10, 'QMPREFS 1', [1, 2]]),
    damagedRecords(browser, [{ TOTAL_COIN: 5 }, null, true, '(bytes)'])]);
  await twoTabs(browser);
  console.log('e2e-store: ' + ((Date.now() - t0) / 1000).toFixed(1) + ' s');
  await browser.close();
}

run(main);
