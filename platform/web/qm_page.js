// The page side of the web back end: canvas drawing, input, the frame loop, storage, packs, sound.
// Loaded ahead of the compiled module (--pre-js), so the module's EM_JS functions reach QM.
var QM = {
  font: '"DejaVu Sans", Verdana, Arial, sans-serif',
  canvas: null,
  ctx: null,
  measureCtx: null,
  inFrame: false,      // a frame is running, or its saves are waiting for storage
  commits: 0,          // store commits the browser has not answered yet
  heldWait: null,      // the frame's answer, kept while its commits are on their way
  queue: [],           // events that arrived while a frame was waiting
  scheduled: null,     // 'raf', 'timeout' or null
  timer: 0,
  storedPrefs: null,
  prefsLoaded: null,   // the read of the store, started as the page loads
  rootBundle: null,    // data/bundle.json (settings.json), fetched as the page loads
  rootLoaded: null,
  db: null,
  dbOpening: null,
  bundles: {},         // folder -> 'asked', 'arrived' or 'failed'
  audio: null,
  audioRan: false,     // the context has run (the first touch unlocked it)
  audioIdle: 0,        // timer that suspends the context a second after the last sound
  clips: {},
  lastState: '{}',
  stopped: false,
  soundsPlayed: 0,
  firstDrawAt: 0,
  ctxFont: '',         // the size the drawing context's font was last set to
  fillKey: -1,         // and its fill and stroke colours
  strokeKey: -1,
  alignKey: -1,        // and its text alignment and baseline
  measureFont: '',
  pieces: [],          // the rectangles the last frame drew, when it drew only those
  pictures: [],        // pictures of moving images at rest, by the renderer's number
  textPictures: new Map(),  // pictures of moving texts at rest, by text, size, colour, alignment
  easel: null,         // the offscreen canvas pictures are drawn on, or false without one
  kept: null,          // the drawing context and its known settings while a picture is drawn
  frameTimes: [],
  logLines: [],        // the game's information lines waiting for the console
  logTimer: 0,
  frameCount: 0,
  screenWanted: false, // the game asks for the screen to stay on
  screenLock: null,    // the wake lock, 'asking' while its request is on its way, or null

  // --- drawing (called from CanvasRenderer) ---
  rgba: function (r, g, b, a) { return 'rgba(' + r + ',' + g + ',' + b + ',' + (a / 255) + ')'; },
  // Setting a style or a font parses it: each is set only when it changes. A restore or a new
  // canvas size puts back older settings, so the cache is forgotten then.
  forget: function () { QM.ctxFont = ''; QM.fillKey = -1; QM.strokeKey = -1; QM.alignKey = -1; },
  fillColor: function (r, g, b, a) {
    var key = ((r * 256 + g) * 256 + b) * 256 + a;
    if (key !== QM.fillKey) { QM.ctx.fillStyle = QM.rgba(r, g, b, a); QM.fillKey = key; }
  },
  strokeColor: function (r, g, b, a) {
    var key = ((r * 256 + g) * 256 + b) * 256 + a;
    if (key !== QM.strokeKey) { QM.ctx.strokeStyle = QM.rgba(r, g, b, a); QM.strokeKey = key; }
  },
  // A new size clears the canvas and its context's settings.
  size: function (w, h) {
    var c = QM.canvas;
    if (c.width !== w) { c.width = w; QM.forget(); }
    if (c.height !== h) { c.height = h; QM.forget(); }
  },
  begin: function (w, h, r, g, b, a) {
    var ctx = QM.ctx;
    QM.size(w, h);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.lineJoin = ctx.lineCap = 'round';  // the same strokes whatever was drawn before
    QM.pieces = [];
    if (a < 255) ctx.clearRect(0, 0, w, h);  // an opaque fill covers every pixel anyway
    QM.fillColor(r, g, b, a);
    ctx.fillRect(0, 0, w, h);
    if (!QM.firstDrawAt) QM.firstDrawAt = performance.now();
  },
  // A frame that draws only where it changed, one rectangle (whole canvas pixels) at a time: it
  // is cleared to the clear colour and clips what follows, until endPiece. One rectangle a clip:
  // a clip of several would antialias the edges drawn inside it a little differently.
  beginPiece: function (x, y, w, h, r, g, b, a) {
    var ctx = QM.ctx;
    QM.pieces.push(x, y, w, h);  // kept for the test that compares them with a whole frame
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.lineJoin = ctx.lineCap = 'round';
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    if (a < 255) ctx.clearRect(x, y, w, h);
    QM.fillColor(r, g, b, a);
    ctx.fillRect(x, y, w, h);
  },
  endPiece: function () { QM.ctx.restore(); QM.forget(); },
  path: function (x, y, w, h, radius) {
    var ctx = QM.ctx;
    var rr = Math.max(0, Math.min(radius, w / 2, h / 2));
    ctx.beginPath();
    if (rr <= 0) { ctx.rect(x, y, w, h); return; }
    ctx.moveTo(x + rr, y);
    ctx.arcTo(x + w, y, x + w, y + h, rr);
    ctx.arcTo(x + w, y + h, x, y + h, rr);
    ctx.arcTo(x, y + h, x, y, rr);
    ctx.arcTo(x, y, x + w, y, rr);
    ctx.closePath();
  },
  // Fills the current path, or strokes it stroke pixels wide.
  paint: function (stroke, r, g, b, a) {
    var ctx = QM.ctx;
    if (stroke > 0) {
      ctx.lineWidth = stroke;
      QM.strokeColor(r, g, b, a);
      ctx.stroke();
    } else {
      QM.fillColor(r, g, b, a);
      ctx.fill();
    }
  },
  rect: function (x, y, w, h, radius, stroke, r, g, b, a) {
    QM.path(x, y, w, h, radius);
    QM.paint(stroke, r, g, b, a);
  },
  ellipse: function (x, y, w, h, stroke, r, g, b, a) {
    var ctx = QM.ctx;
    ctx.beginPath();
    ctx.ellipse(x + w / 2, y + h / 2, Math.abs(w / 2), Math.abs(h / 2), 0, 0, 2 * Math.PI);
    QM.paint(stroke, r, g, b, a);
  },
  polyline: function (pts, lineWidth, closed, r, g, b, a) {
    var ctx = QM.ctx;
    ctx.beginPath();
    ctx.moveTo(pts[0], pts[1]);
    for (var i = 2; i < pts.length; i += 2) ctx.lineTo(pts[i], pts[i + 1]);
    if (closed) ctx.closePath();
    ctx.lineWidth = lineWidth;
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    QM.strokeColor(r, g, b, a);
    ctx.stroke();
  },
  text: function (s, px, r, g, b, a, x, y, w, h, halign, valign) {
    var ctx = QM.ctx;
    if (QM.ctxFont !== px) { ctx.font = px + 'px ' + QM.font; QM.ctxFont = px; }
    QM.fillColor(r, g, b, a);
    QM.textAlign(halign, valign);
    ctx.fillText(s, QM.anchor(halign, x, w), QM.anchor(valign, y, h));
  },
  textAlign: function (halign, valign) {
    var align = halign * 3 + valign;
    if (align !== QM.alignKey) {
      QM.ctx.textAlign = halign === 0 ? 'left' : halign === 1 ? 'center' : 'right';
      QM.ctx.textBaseline = valign === 0 ? 'top' : valign === 1 ? 'middle' : 'bottom';
      QM.alignKey = align;
    }
  },
  // Where text aligned 0 (left, top), 1 (centre) or 2 (right, bottom) in [at, at + size] is put.
  anchor: function (align, at, size) { return align === 0 ? at : align === 1 ? at + size / 2 : at + size; },
  // Pictures of moving items are drawn this much larger than at rest (about the most a pulse
  // swells an item), so that scaling them mostly shrinks them and their edges stay sharp.
  pictureOver: 1.2,
  // A text a scale tween moves: drawn once at its size at rest into a canvas of its own, then
  // that canvas scaled, since every new size would shape and rasterise its glyphs anew.
  textMoving: function (s, px, motion, r, g, b, a, x, y, w, h, halign, valign) {
    var rest = Math.round(px / motion * 8) / 8, big = rest * QM.pictureOver;
    var key = s + '\n' + rest + '\n' + (((r * 256 + g) * 256 + b) * 256 + a) + '\n' + (halign * 3 + valign);
    var p = QM.textPictures.get(key);
    if (!p) {
      if (QM.textPictures.size >= 512) QM.dropPictures(QM.textPictures);
      var pad = Math.ceil(0.3 * big + 2), cw = Math.ceil(QM.measure(s, big)) + 2 * pad;
      var ch = Math.ceil(1.6 * big) + 2 * pad;  // accents and descenders within 0.8 em of the middle
      p = { x: QM.anchor(halign, pad, cw - 2 * pad), y: QM.anchor(valign, pad, ch - 2 * pad), picture: null };
      QM.pictureBegin(cw, ch);
      QM.ctx.font = big + 'px ' + QM.font;
      QM.fillColor(r, g, b, a);
      QM.textAlign(halign, valign);
      QM.ctx.fillText(s, p.x, p.y);
      p.picture = QM.pictureEnd();
      QM.textPictures.set(key, p);
    }
    var k = px / big, pic = p.picture;
    QM.ctx.drawImage(pic, QM.anchor(halign, x, w) - p.x * k, QM.anchor(valign, y, h) - p.y * k,
                     pic.width * k, pic.height * k);
  },
  // The calls between pictureBegin and pictureEnd draw into a picture w x h, transparent at
  // first, instead of the page's canvas; pictureEnd gives it. A still image (an ImageBitmap)
  // where the browser makes one: a canvas would be copied again each time it is drawn.
  pictureBegin: function (w, h) {
    if (QM.easel === null) {
      try {
        var e = new OffscreenCanvas(1, 1);
        QM.easel = e.getContext('2d') && e.transferToImageBitmap ? e : false;
      } catch (err) { QM.easel = false; }
    }
    var c = QM.easel || document.createElement('canvas');
    c.width = w;
    c.height = h;
    QM.kept = [QM.ctx, QM.ctxFont, QM.fillKey, QM.strokeKey, QM.alignKey, c];
    QM.ctx = c.getContext('2d');
    QM.forget();
    QM.ctx.lineJoin = QM.ctx.lineCap = 'round';
  },
  pictureEnd: function () {
    var k = QM.kept, c = k[5];
    QM.kept = null;
    QM.ctx = k[0]; QM.ctxFont = k[1]; QM.fillKey = k[2]; QM.strokeKey = k[3]; QM.alignKey = k[4];
    return c === QM.easel ? c.transferToImageBitmap() : c;
  },
  pictureKeep: function (id) { var old = QM.pictures[id]; if (old && old.close) old.close(); QM.pictures[id] = QM.pictureEnd(); },
  pictureDraw: function (id, x, y, w, h) { QM.ctx.drawImage(QM.pictures[id], x, y, w, h); },
  dropPictures: function (all) {
    all.forEach(function (p) { p = p.picture || p; if (p.close) p.close(); });
    all.clear ? all.clear() : all.length = 0;
  },
  // An image's primitives are drawn in its own pixels: only the transform changes (outside an
  // image it is the identity), so no save and restore, and the styles set stay known.
  imageBegin: function (x, y, sx, sy) { QM.ctx.setTransform(sx, 0, 0, sy, x, y); },
  imageEnd: function () { QM.ctx.setTransform(1, 0, 0, 1, 0, 0); },
  measure: function (s, px) {
    var m = QM.measureCtx;
    if (QM.measureFont !== px) { m.font = px + 'px ' + QM.font; QM.measureFont = px; }
    return m.measureText(s).width;
  },

  // --- the frame loop: frames only while the game needs them ---
  wake: function () {
    if (QM.stopped || QM.inFrame || QM.commits || QM.scheduled === 'raf') return;
    if (QM.scheduled === 'timeout') clearTimeout(QM.timer);
    QM.scheduled = 'raf';
    requestAnimationFrame(QM.tick);
  },
  tick: function () {
    QM.scheduled = null;
    if (QM.commits) return;  // a save outside a frame: its answer asks for the frame again
    QM.inFrame = true;
    var started = performance.now();
    var wait;
    try {
      wait = Module._qm_web_frame(started / 1000);
    } catch (e) {
      // The program stopped (an abort): say so once and ask for no more frames.
      QM.stopped = true;
      console.error('[error] the game stopped: ' + e);
      return;
    }
    QM.frameCount++;
    if (QM.veiled && QM.firstDrawAt) QM.unveil();
    QM.heldWait = { wait: wait, started: started };
    if (!QM.commits) QM.endFrame();
  },
  // After a frame and every save it made: the waiting events, then the next frame when due.
  endFrame: function () {
    var held = QM.heldWait;
    QM.heldWait = null;
    QM.frameTimes.push(performance.now() - held.started);
    if (QM.frameTimes.length > 600) QM.frameTimes.shift();
    QM.inFrame = false;
    if (typeof QMA !== 'undefined') QMA.afterFrame(held.wait);  // the accessibility mirror
    var pending = QM.queue;
    QM.queue = [];
    pending.forEach(function (fn) { fn(); });
    var wait = held.wait;
    if (wait === 0 || pending.length) {
      QM.wake();
    } else if (wait > 0) {
      QM.scheduled = 'timeout';
      QM.timer = setTimeout(function () { QM.scheduled = null; QM.wake(); }, wait * 1000);
    }
  },
  // Runs fn now, or after the frame that is waiting for storage.
  quietly: function (fn) {
    if (QM.inFrame || QM.commits) QM.queue.push(fn); else fn();
  },
  // Runs fn now, or after the frame that is waiting for storage; then asks for a frame.
  send: function (fn) {
    if (QM.inFrame || QM.commits) QM.queue.push(fn); else fn();
    QM.wake();
  },

  // --- input ---
  local: function (e) {
    var r = QM.canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  },
  // The safe-area insets in CSS pixels (top, right, bottom, left), as the page's #safe-area
  // probe is padded by env(safe-area-inset-*): the game keeps its bars clear of a notch.
  insets: function () {
    var probe = document.getElementById('safe-area');
    if (!probe) return [0, 0, 0, 0];
    var cs = getComputedStyle(probe);
    return [cs.paddingTop, cs.paddingRight, cs.paddingBottom, cs.paddingLeft].map(function (v) {
      return parseFloat(v) || 0;
    });
  },
  viewport: function () {
    var ratio = window.devicePixelRatio || 1;
    var w = QM.canvas.clientWidth || window.innerWidth, h = QM.canvas.clientHeight || window.innerHeight;
    var i = QM.insets();
    QM.send(function () { Module._qm_web_viewport(w, h, ratio, i[0], i[1], i[2], i[3]); });
  },
  // Making the context holds the main thread for tens of milliseconds on a slow phone, too long
  // for a tap's handler: it is made in idle time once the page is up, and a touch, click or key
  // only resumes it (where a browser lets only a gesture do that). It waits suspended until then.
  makeAudio: function () {
    if (QM.audio) return;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    try { QM.audio = new Ctx(); } catch (e) { QM.audio = null; return; }
    QM.audio.onstatechange = function () {
      if (QM.audio.state === 'running' && QM.unlocked) QM.audioRan = true;
    };
    if (QM.unlocked) {
      if (QM.audio.state === 'running') QM.audioRan = true;
      QM.wakeAudio(0);
    } else if (QM.audio.state === 'running') QM.audio.suspend().catch(function () {});
  },
  unlocked: false,     // a touch, click or key has reached the page
  // Inside a touch, click or key: wakes the context (made now when idle time has not come yet);
  // it goes back to sleep a second later unless a sound plays.
  unlockAudio: function () {
    QM.unlocked = true;
    if (!QM.audio) QM.makeAudio(); else QM.wakeAudio(0);
  },
  // A context left running keeps the browser's audio thread busy: it sleeps one second after the
  // last sound has ended.
  wakeAudio: function (seconds) {
    var ctx = QM.audio;
    if (!ctx || ctx.state === 'closed') return;
    if (ctx.state === 'suspended') ctx.resume().catch(function () {});
    clearTimeout(QM.audioIdle);
    QM.audioIdle = setTimeout(function () {
      if (ctx.state === 'running') ctx.suspend().catch(function () {});
    }, (seconds + 1) * 1000);
  },
  listen: function () {
    var c = QM.canvas;
    // The sound's context comes in the first idle time after the first animation frame.
    requestAnimationFrame(function () {
      if (window.requestIdleCallback) requestIdleCallback(QM.makeAudio); else setTimeout(QM.makeAudio, 200);
    });
    var touch = function (phase) {
      return function (e) {
        e.preventDefault();
        if (phase !== 1) QM.unlockAudio();
        for (var i = 0; i < e.changedTouches.length; i++) {
          var t = e.changedTouches[i], p = QM.local(t), id = t.identifier;
          (function (id, x, y) {
            QM.send(function () { Module._qm_web_touch(phase, id, x, y); });
          })(id, p[0], p[1]);
        }
      };
    };
    c.addEventListener('touchstart', touch(0), { passive: false });
    c.addEventListener('touchmove', touch(1), { passive: false });
    c.addEventListener('touchend', touch(2), { passive: false });
    c.addEventListener('touchcancel', touch(3), { passive: false });
    var mouseHeld = false;
    c.addEventListener('mousedown', function (e) {
      if (e.button !== 0) return;
      mouseHeld = true;
      QM.unlockAudio();
      var p = QM.local(e);
      QM.send(function () { Module._qm_web_mouse(0, p[0], p[1]); });
    });
    window.addEventListener('mousemove', function (e) {
      var p = QM.local(e);
      QM.send(function () { Module._qm_web_mouse(1, p[0], p[1]); });
    });
    window.addEventListener('mouseup', function (e) {
      if (e.button !== 0 || !mouseHeld) return;
      mouseHeld = false;
      var p = QM.local(e);
      QM.send(function () { Module._qm_web_mouse(2, p[0], p[1]); });
    });
    c.addEventListener('wheel', function (e) {
      var dy = e.deltaMode === 1 ? e.deltaY * 16 : e.deltaMode === 2 ? e.deltaY * 400 : e.deltaY;
      var p = QM.local(e), ctrl = e.ctrlKey ? 1 : 0;
      if (ctrl) e.preventDefault();  // the browser's own page zoom
      QM.send(function () { Module._qm_web_wheel(p[0], p[1], dy, ctrl); });
    }, { passive: false });
    c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    window.addEventListener('keydown', function (e) {
      if (typeof QMA !== 'undefined' && QMA.ownsKey(e)) return;
      QM.unlockAudio();
      var mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
      if ((mods & 14) || e.repeat) return;
      var key = e.key;
      // Tab stays the browser's while the focus is on one of the page's own controls.
      if (key === 'Tab' && e.target !== document.body && e.target !== c) return;
      // The game's key table decides which keys are its own; the others stay the browser's.
      if (!Module.ccall('qm_web_key_known', 'number', ['string', 'number'], [key, mods])) return;
      e.preventDefault();
      QM.send(function () { Module.ccall('qm_web_key', 'number', ['string', 'number'], [key, mods]); });
    });
    document.addEventListener('visibilitychange', QM.updateScreenLock);
    // The solving time stops while the page is hidden; a dark look follows the browser's.
    document.addEventListener('visibilitychange', function () {
      var front = document.hidden ? 0 : 1;
      QM.send(function () { Module._qm_web_in_front(front); });
    });
    if (window.matchMedia) {
      var scheme = window.matchMedia('(prefers-color-scheme: dark)');
      var follow = function () {
        var dark = scheme.matches ? 1 : 0;
        QM.send(function () { Module._qm_web_system_dark(dark); });
      };
      if (scheme.addEventListener) scheme.addEventListener('change', follow);
    }
    window.addEventListener('resize', QM.viewport);
    window.addEventListener('online', QM.online);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', QM.viewport);
  },

  // --- storage: one record holding the whole store, committed with strict durability ---
  // The page shell opens the database (window.qmOpenStore, index.html) and starts the first open
  // as it loads (window.qmStoreOpen), while the program downloads. The tabs of the page share the
  // record: each commit reads it and writes its merge with this tab's changes in one readwrite
  // transaction (the browser runs those one after another), so no tab writes over another's
  // progress. A connection that closes (site data cleared, another tab deleting the database)
  // is dropped, and the next save opens a new one.
  openDb: function () {
    if (QM.db) return Promise.resolve(QM.db);
    if (!QM.dbOpening) {
      var early = window.qmStoreOpen;
      window.qmStoreOpen = null;
      var opened = early || (window.qmOpenStore ? window.qmOpenStore()
        : Promise.resolve({ error: new Error('no page shell to open the store') }));
      QM.dbOpening = opened.then(function (r) {
        // A refusal is not kept: the next save asks again.
        QM.dbOpening = null;
        QM.dbStalled = false;
        if (r.error) throw r.error;
        var db = r.db;
        var drop = function () { if (QM.db === db) QM.db = null; };
        // Another tab deletes or upgrades the database: let it go ahead.
        db.onversionchange = function () { db.close(); drop(); };
        db.onclose = drop;
        QM.db = db;
        return db;
      });
    }
    // An open that does not answer (an older page in another tab holding the database from a
    // delete) is given up on after a while, and at once while it still has not answered, so
    // that neither the start nor a save waits for it.
    var pending = QM.dbOpening;
    return new Promise(function (resolve, reject) {
      var stalled = function () {
        QM.dbStalled = true;
        var e = new Error('storage did not answer');
        e.name = 'TimeoutError';
        reject(e);
      };
      var timer = QM.dbStalled ? 0 : setTimeout(stalled, QM.storeWaitMs);
      if (QM.dbStalled) stalled();
      pending.then(function (db) { clearTimeout(timer); resolve(db); },
                   function (e) { clearTimeout(timer); reject(e); });
    });
  },
  storeWaitMs: 5000,
  dbStalled: false,
  // The stored record as bytes, or why it is not (a number, a string...): such a record starts
  // an empty store and is kept aside by the next save.
  recordOf: function (v) {
    if (v === undefined) return { bytes: null, damage: null };
    if (v instanceof ArrayBuffer) return { bytes: new Uint8Array(v), damage: null };
    if (ArrayBuffer.isView(v)) return { bytes: new Uint8Array(v.buffer, v.byteOffset, v.byteLength), damage: null };
    var kind = v === null ? 'null' : Array.isArray(v) ? 'an array' : typeof v === 'object' ? 'an object' : 'a ' + typeof v;
    return { bytes: null, damage: 'the record is ' + kind + ', not bytes' };
  },
  loadPrefs: function () {
    if (QM.prefsLoaded) return QM.prefsLoaded;
    QM.prefsLoaded = QM.openDb().then(function (db) {
      return new Promise(function (resolve) {
        var tx = db.transaction('prefs', 'readonly');
        var get = tx.objectStore('prefs').get('store');
        get.onsuccess = function () {
          var rec = QM.recordOf(get.result);
          QM.storedPrefs = rec.bytes;
          QM.storedDamage = rec.damage;
          resolve();
        };
        tx.onabort = function () { resolve(); };
      });
    }).catch(function (e) { console.warn('[warning] browser storage unavailable: ' + QM.describe(e)); });
    return QM.prefsLoaded;
  },
  storedDamage: null,
  takeStoredPrefs: function () { var v = QM.storedPrefs; QM.storedPrefs = null; return v; },
  takeStoredDamage: function () { var v = QM.storedDamage; QM.storedDamage = null; return v; },
  describe: function (err) {
    if (err && err.name === 'QuotaExceededError') return 'storage is full';
    if (err && err.name === 'TimeoutError') return 'storage did not answer';
    return 'storage refused (' + (err && (err.name || err.message) || err) + ')';
  },
  // Hands the record a transaction read to the program; returns the bytes to write and whether
  // the record was damaged. Through the heap both ways.
  mergeStored: function (bytes) {
    var n = bytes ? bytes.length : 0, p = Module._malloc(n + 1), out = Module._malloc(8);
    try {
      if (n) HEAPU8.set(bytes, p);
      var r = Module._qm_web_prefs_merge(p, n, bytes ? 1 : 0, out, out + 4);
      return { bytes: HEAPU8.slice(r, r + HEAP32[out >> 2]), damaged: HEAP32[(out + 4) >> 2] === 1 };
    } finally {
      Module._free(p);
      Module._free(out);
    }
  },
  // Writes the store; the game hears the outcome once the transaction has completed (or failed),
  // and no frame or input reaches it meanwhile.
  commitPrefs: function () {
    QM.commits++;
    var done = false;
    var answer = function (error) {
      if (done) return;
      done = true;
      if (error === null) Module._qm_web_commit_answer(1, 0);
      else Module.ccall('qm_web_commit_answer', null, ['number', 'string'], [0, error]);
      // The answer may have started the next commit: frames wait for that one too.
      if (--QM.commits === 0) {
        if (QM.heldWait) QM.endFrame();
        else { var pending = QM.queue; QM.queue = []; pending.forEach(function (fn) { fn(); }); QM.wake(); }
      }
    };
    QM.writeStore(true, answer);
  },
  // One transaction: read the record, keep a damaged one aside, write the merge.
  writeStore: function (again, answer) {
    QM.openDb().then(function (db) {
      var tx;
      try {
        tx = db.transaction('prefs', 'readwrite', { durability: 'strict' });
      } catch (e) {
        // The connection closed since it was last used: a new one, once.
        if (again && e.name === 'InvalidStateError') {
          if (QM.db === db) QM.db = null;
          QM.writeStore(false, answer);
        } else {
          answer(QM.describe(e));
        }
        return;
      }
      var store = tx.objectStore('prefs');
      var get = store.get('store');
      get.onsuccess = function () {
        var rec = QM.recordOf(get.result);
        // A record that is not bytes reaches the program as no bytes at all: damaged.
        var merged = QM.mergeStored(rec.damage ? new Uint8Array(0) : rec.bytes);
        if (merged.damaged) store.put(get.result, 'store.damaged');
        store.put(merged.bytes.buffer, 'store');
      };
      tx.oncomplete = function () { answer(null); };
      tx.onabort = function () { answer(QM.describe(tx.error)); };
    }, function (e) { answer(QM.describe(e)); });
  },

  // --- packs: one bundle per folder, beside the page ---
  // The files at the data root come before start-up, fetched while the program downloads.
  fetchRootBundle: function () {
    if (!QM.rootLoaded) {
      QM.rootLoaded = fetch('data/bundle.json').then(function (r) { return r.ok ? r.text() : null; })
        .then(function (text) { QM.rootBundle = text; }, function () {});
    }
    return QM.rootLoaded;
  },
  takeRootBundle: function () { var t = QM.rootBundle; QM.rootBundle = null; return t; },
  // Fetches a folder's bundle; the game gets it, or hears that it is not coming. A body that is
  // not a bundle (cut short, garbage, not an object) and a network failure are tried again after
  // 1, 2, 4... s (at most 30 s), or when the page is back online; a bundle over the cap or an
  // answer such as 404 is refused at once. Each refusal is one line in the game's log.
  packCap: 4 * 1024 * 1024,
  packBadTries: 4,     // bodies that are not bundles, in a row, before the folder is given up
  packs: {},           // folder -> { tries, bad, timer, offline, waitedAt }
  requestBundle: function (folder) {
    if (QM.bundles[folder]) return;
    QM.bundles[folder] = 'asked';
    QM.packs[folder] = { tries: 0, bad: 0, timer: 0, offline: false, waitedAt: 0 };
    // Asked from inside a frame (the game screen's load): the fetch starts in the next task.
    setTimeout(function () { QM.fetchBundle(folder); }, 0);
  },
  warn: function (text) {
    QM.send(function () { Module.ccall('qm_web_log', null, ['number', 'string'], [1, text]); });
  },
  fetchBundle: function (folder) {
    var pack = QM.packs[folder], where = 'data/' + folder + 'bundle.json';
    pack.timer = 0;
    fetch(where).then(function (r) {
      if (!r.ok) return { refused: 'the server answered ' + r.status };
      var size = +r.headers.get('Content-Length');
      if (size > QM.packCap && !r.headers.get('Content-Encoding')) return { big: size };
      return r.arrayBuffer().then(function (b) { return { body: new Uint8Array(b) }; });
    }).then(function (got) {
      if (got.body && got.body.length > QM.packCap) got = { big: got.body.length };
      if (got.big) got = { refused: got.big + ' bytes, more than the ' + QM.packCap + ' a pack may have' };
      if (got.refused) {
        QM.warn('Pack bundle ' + where + ' refused (' + got.refused + '); its levels are missing');
        QM.bundleFailed(folder);
        return;
      }
      var fault = QM.bundleFault(got.body);
      if (fault) {
        pack.offline = false;
        if (++pack.bad >= QM.packBadTries) {
          QM.warn('Pack bundle ' + where + ' is ' + fault + ', ' + pack.bad + ' times; its levels are missing');
          QM.bundleFailed(folder);
        } else {
          QM.retryBundle(folder, 'is ' + fault);
        }
        return;
      }
      QM.bundleArrived(folder, got.body);
    }, function (e) {
      pack.offline = true;
      QM.retryBundle(folder, 'did not come (' + (e && e.message || e) + ')');
    }).catch(function (e) { console.error('[error] pack ' + folder + ': ' + e); });
  },
  // Why a body is not a bundle (a JSON object of texts), or null.
  bundleFault: function (body) {
    var v;
    try { v = JSON.parse(new TextDecoder().decode(body)); } catch (e) { return 'not JSON (cut short or garbage)'; }
    if (v === null || typeof v !== 'object' || Array.isArray(v)) return 'not a JSON object';
    return null;
  },
  retryBundle: function (folder, why) {
    var pack = QM.packs[folder], where = 'data/' + folder + 'bundle.json';
    var delay = Math.min(30, Math.pow(2, pack.tries++));
    if (pack.offline && navigator.onLine === false) {
      QM.warn('Pack bundle ' + where + ' ' + why + '; trying again when back online');
    } else {
      QM.warn('Pack bundle ' + where + ' ' + why + '; trying again in ' + delay + ' s');
      pack.timer = setTimeout(function () { QM.fetchBundle(folder); }, delay * 1000);
    }
    QM.updateCard();
  },
  // Back online: every pack still to come is asked for at once.
  online: function () {
    Object.keys(QM.packs).forEach(function (folder) {
      var pack = QM.packs[folder];
      if (QM.bundles[folder] !== 'asked' || !pack.offline) return;
      clearTimeout(pack.timer);
      QM.fetchBundle(folder);
    });
  },
  bundleFailed: function (folder) {
    QM.bundles[folder] = 'failed';
    QM.packs[folder].offline = false;
    QM.updateCard();
    QM.packSettled(folder);
    QM.send(function () { Module.ccall('qm_web_bundle_failed', null, ['string'], [folder]); });
  },
  // Hands the body over through the heap: a pack is far larger than the program's stack. No
  // frame for it: a board waiting for it looks again on its own.
  bundleArrived: function (folder, body) {
    QM.bundles[folder] = 'arrived';
    QM.packs[folder].offline = false;
    QM.updateCard();
    QM.packSettled(folder);
    QM.quietly(function () {
      if (Module.ccall('qm_web_has_folder', 'number', ['string'], [folder])) return;
      var p = Module._malloc(body.length + 1);
      HEAPU8.set(body, p);
      HEAPU8[p + body.length] = 0;
      try { Module._qm_web_add_bundle(p, body.length); } finally { Module._free(p); }
    });
  },
  // The board asks for a level of this folder again (every 0.1 s while it waits).
  packWaited: function (folder) {
    var pack = QM.packs[folder];
    if (!pack) return;
    pack.waitedAt = performance.now();
    if (!QM.cardAsked) {
      // Asked from inside a frame: the page's elements change in the next task.
      QM.cardAsked = true;
      setTimeout(function () { QM.cardAsked = false; QM.updateCard(); }, 0);
    }
  },
  cardAsked: false,
  // A level whose pack waits for the network: a card over the board says so. A page element,
  // since the page is what knows the network's state; it goes once the pack has come or the
  // board has stopped asking (the player went back).
  updateCard: function () {
    var now = performance.now(), show = Object.keys(QM.packs).some(function (folder) {
      var pack = QM.packs[folder];
      return pack.offline && QM.bundles[folder] === 'asked' && now - pack.waitedAt < 600;
    });
    var card = document.getElementById('qm-offline');
    if (show && !card) {
      card = document.createElement('div');
      card.id = 'qm-offline';
      card.setAttribute('role', 'status');
      card.textContent = 'no connection: the pack will load when you are back online';
      card.style.cssText = 'position:fixed;left:50%;top:17%;transform:translate(-50%,0);width:max-content;max-width:86vw;' +
        'padding:18px 22px;border-radius:16px;background:#3b2f2a;color:#f3ead8;text-align:center;' +
        'font:17px/1.4 ' + QM.font + ';box-shadow:0 4px 18px rgba(0,0,0,.35);pointer-events:none';
      document.body.appendChild(card);
    } else if (!show && card) {
      card.remove();
    }
    clearTimeout(QM.cardTimer);
    if (show) QM.cardTimer = setTimeout(QM.updateCard, 700);
  },
  cardTimer: 0,
  // The packs the player has not opened come in idle time, one at a time, once the first pack
  // it opens has come (or after a while with none opened): a first visit downloads what it plays
  // first before anything else.
  fetchPacks: function () {
    fetch('data/packs.json').then(function (r) { return r.ok ? r.json() : []; }).then(function (folders) {
      QM.packQueue = folders.slice();
      var opened = Object.keys(QM.bundles).some(function (f) { return QM.bundles[f] === 'arrived'; });
      QM.prefetchTimer = setTimeout(QM.prefetchNext, opened ? 1500 : QM.prefetchAfterMs);
    }).catch(function () {});
  },
  packQueue: null,
  prefetching: null,
  prefetchTimer: 0,
  prefetchAfterMs: 10000,
  prefetchNext: function () {
    clearTimeout(QM.prefetchTimer);
    if (!QM.packQueue || QM.prefetching) return;
    while (QM.packQueue.length && QM.bundles[QM.packQueue[0]]) QM.packQueue.shift();
    var folder = QM.packQueue.shift();
    if (!folder) return;
    QM.prefetching = folder;
    var go = function () { QM.requestBundle(folder); };
    if (window.requestIdleCallback) requestIdleCallback(go, { timeout: 3000 }); else setTimeout(go, 50);
  },
  // A pack has come or is given up: the next one of the queue, a while after the pack opened
  // (its board is built meanwhile).
  packSettled: function (folder) {
    if (QM.prefetching !== folder) {
      clearTimeout(QM.prefetchTimer);
      QM.prefetchTimer = setTimeout(QM.prefetchNext, 1500);
      return;
    }
    QM.prefetching = null;
    QM.prefetchNext();
  },

  // --- sound ---
  soundUpload: function (id, samples, rate) { QM.clips[id] = { samples: samples, rate: rate, buffer: null }; },
  soundPlay: function (id) {
    var clip = QM.clips[id], ctx = QM.audio;
    // A context still resuming (from the first touch, or from its sleep) plays the clip once it
    // runs; before any gesture the context may not start, so nothing plays.
    if (!clip || !ctx || ctx.state === 'closed' || !QM.unlocked) return false;
    if (!clip.buffer) {
      var buf = ctx.createBuffer(1, clip.samples.length, clip.rate);
      var data = buf.getChannelData(0);
      for (var i = 0; i < clip.samples.length; i++) data[i] = clip.samples[i] / 32768;
      clip.buffer = buf;
    }
    var src = ctx.createBufferSource();
    src.buffer = clip.buffer;
    src.connect(ctx.destination);
    src.start();
    QM.wakeAudio(clip.buffer.duration);
    QM.soundsPlayed++;
    return true;
  },

  // --- the screen stays on while the game asks and the page shows; a hidden page loses its lock
  // (the browser releases it) and asks again when it shows ---
  keepScreenOn: function (on) {
    QM.screenWanted = on;
    // Asked at the end of a frame (the game screen's load): the request waits for the next task.
    setTimeout(QM.updateScreenLock, 0);
  },
  updateScreenLock: function () {
    var want = QM.screenWanted && document.visibilityState === 'visible';
    var lock = QM.screenLock;
    if (want && !lock && navigator.wakeLock) {
      QM.screenLock = 'asking';
      navigator.wakeLock.request('screen').then(function (l) {
        QM.screenLock = l;
        l.addEventListener('release', function () { if (QM.screenLock === l) QM.screenLock = null; });
        QM.updateScreenLock();  // the wish may have changed meanwhile
      }, function () { QM.screenLock = null; });
    } else if (!want && lock && lock !== 'asking') {
      QM.screenLock = null;
      lock.release().catch(function () {});
    }
  },

  // The game's log lines on the console: information lines wait for idle time and go out in one
  // call, so a tap's frame carries no console work; a warning or an error goes at once, after them.
  log: function (level, line) {
    if (level > 0) {
      QM.flushLog();
      if (level === 2) console.error(line); else console.warn(line);
      return;
    }
    QM.logLines.push(line);
    if (!QM.logTimer) {
      QM.logTimer = window.requestIdleCallback ? requestIdleCallback(QM.flushLog, { timeout: 1000 })
                                               : setTimeout(QM.flushLog, 100);
    }
  },
  flushLog: function () {
    if (QM.logTimer) (window.cancelIdleCallback || clearTimeout)(QM.logTimer);
    QM.logTimer = 0;
    if (QM.logLines.length) console.log(QM.logLines.join('\n'));
    QM.logLines = [];
  },

  openUrl: function (url) { window.open(url, '_blank', 'noopener,noreferrer'); },

  // The first change of a context's state after a resize has the browser allocate the canvas's
  // pixels, tens of milliseconds on a phone: done while the program downloads and compiles, on the
  // canvas veiled, so the browser neither shows it blank nor sends it to the screen before the
  // first frame has drawn it.
  veil: function () {
    var c = document.getElementById('game');
    if (!c || QM.ctx) return;  // started already
    QM.canvas = c;
    QM.ctx = c.getContext('2d', { alpha: false });
    c.style.visibility = 'hidden';
    QM.veiled = true;
    var ratio = window.devicePixelRatio || 1;
    QM.size(Math.max(1, Math.round((c.clientWidth || window.innerWidth) * ratio)),
            Math.max(1, Math.round((c.clientHeight || window.innerHeight) * ratio)));
    QM.allocate();
  },
  allocate: function () {
    if (QM.ctx && (QM.ctx.canvas.width !== QM.allocated[0] || QM.ctx.canvas.height !== QM.allocated[1])) {
      QM.ctx.setTransform(1, 0, 0, 1, 0, 0);
      QM.allocated = [QM.ctx.canvas.width, QM.ctx.canvas.height];
    }
  },
  allocated: [0, 0],
  unveil: function () { QM.canvas.style.visibility = ''; QM.veiled = false; },

  start: function () {
    QM.canvas = document.getElementById('game');
    QM.ctx = QM.canvas.getContext('2d', { alpha: false });
    QM.measureCtx = QM.measureCtx || document.createElement('canvas').getContext('2d');
    var ratio = window.devicePixelRatio || 1, i = QM.insets();
    Module._qm_web_viewport(QM.canvas.clientWidth || window.innerWidth,
                            QM.canvas.clientHeight || window.innerHeight, ratio, i[0], i[1], i[2], i[3]);
    QM.listen();
    if (typeof QMA !== 'undefined') QMA.init();
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (granted) {
        if (!granted) console.log('[info] persistent storage not granted; the browser may evict saves under pressure');
      }).catch(function () {});
    }
    window.qmState = function () {
      if (!QM.inFrame && !QM.commits) QM.lastState = UTF8ToString(Module._qm_web_state());
      return JSON.parse(QM.lastState);
    };
    window.qmFramesDrawn = function () { return Module._qm_web_frames_drawn(); };
    window.qmScreenLock = function () {
      var l = QM.screenLock;
      return { wanted: QM.screenWanted, held: !!(l && l !== 'asking' && !l.released) };
    };
    // Draws the last frame again over the whole canvas and compares it with what the frames
    // drawn in pieces left there: the pixels that differ, those by more than a quarter of a
    // channel's range, and the largest difference of a channel. `exact` redraws the moving items
    // exactly instead of from their pictures (and puts the pictures back after).
    window.qmRedrawCheck = function (exact) {
      var c = QM.canvas, before = QM.ctx.getImageData(0, 0, c.width, c.height).data;
      Module._qm_web_redraw_all(exact ? 1 : 0);
      var after = QM.ctx.getImageData(0, 0, c.width, c.height).data, differ = 0, far = 0, most = 0;
      if (exact) Module._qm_web_redraw_all(0);
      for (var i = 0; i < before.length; i += 4) {
        var d = Math.max(Math.abs(before[i] - after[i]), Math.abs(before[i + 1] - after[i + 1]),
                         Math.abs(before[i + 2] - after[i + 2]));
        if (d) { differ++; if (d > 64) far++; if (d > most) most = d; }
      }
      return { pixels: before.length / 4, differ: differ, far: far, most: most, whole: Module._qm_web_frames_drawn_whole(),
               frames: Module._qm_web_frames_drawn() };
    };
    window.qmTimings = function () {
      return { firstDrawMs: QM.firstDrawAt, frames: QM.frameCount, frameTimes: QM.frameTimes.slice(),
               wasmBytes: HEAPU8.length,
               soundsPlayed: QM.soundsPlayed, audio: QM.audio ? QM.audio.state : 'none',
               audioRan: QM.audioRan };
    };
    // One task sizes the canvas (the page has most likely given it its pixels already), the next
    // reads the settings file, the next ones install the game a part each, the next builds its
    // first scene, the next runs the first frame without waiting for an animation frame, and the
    // browser paints it in a last one: none is long.
    var step = function (fn) {
      try { fn(); return true; } catch (e) {
        QM.stopped = true;
        console.error('[error] the game stopped: ' + e);
        return false;
      }
    };
    var steps = [
      function () { Module._qm_web_size_canvas(); QM.allocate(); },
      Module._qm_web_read_root,
      function register() { if (Module._qm_web_register()) steps.unshift(register); },
      Module._qm_web_boot
    ];
    var next = function () {
      if (QM.stopped || !step(steps.shift())) return;
      if (steps.length) { setTimeout(next, 0); return; }
      if (!QM.scheduled && !QM.inFrame && !QM.commits) {
        QM.scheduled = 'timeout';
        QM.timer = setTimeout(function () { QM.scheduled = null; QM.tick(); }, 0);
      } else {
        QM.wake();
      }
      // The packs come in while the splash shows, after the first frame has been drawn.
      requestAnimationFrame(function () { setTimeout(QM.fetchPacks, 0); });
    };
    setTimeout(next, 0);
  }
};

// The store and the root bundle are read while the program compiles; main waits for both.
QM.loadPrefs();
QM.fetchRootBundle();
// Finding the font takes the browser several milliseconds the first time text is measured or
// drawn: done now, while the main thread waits for the program, not in the first frame.
QM.measureCtx = document.createElement('canvas').getContext('2d');
QM.measure('Q', 20);
setTimeout(QM.veil, 0);
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('qm-prefs');
  QM.loadPrefs().then(function () { removeRunDependency('qm-prefs'); });
  addRunDependency('qm-root');
  QM.fetchRootBundle().then(function () { removeRunDependency('qm-root'); });
});
