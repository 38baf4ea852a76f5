// The accessibility mirror: hidden page elements that follow the game's accessibility tree
// (names, rectangles, states), a polite live region for what the game says, and the focus a
// keyboard or a screen reader moves, handed back to the game for its ring. It never draws.
var QMA = {
  root: null,
  live: null,
  els: {},          // key (role:id) -> element
  ids: {},          // element key -> object id (numbers only: what can be pressed or focused)
  keys: {},         // element key -> the key that presses it ("key:" ids: the zoom keys)
  dialogs: [],      // keys of the dialogs shown, oldest first
  back: [],         // for each, the key that had the focus before it opened
  keyboard: false,  // the last input was a key: the game draws the ring where the focus is
  timer: 0,        // the tree's update waiting to run
  idle: false,      // and whether it waits for idle time
  moving: 0,       // when the motion under way began (0 at rest)
  synced: -1e9,     // when the tree was last read

  init: function () {
    var css = document.createElement('style');
    // Over the canvas where each object is drawn, so touch exploration finds it there, but
    // invisible and never in the way of a tap.
    css.textContent = '#qm-mirror,#qm-mirror *{position:fixed;margin:0;padding:0;border:0;' +
      'background:transparent;color:transparent;opacity:0;overflow:hidden;pointer-events:none;' +
      'font:12px sans-serif;white-space:nowrap}' +
      '#qm-live{position:fixed;left:0;top:0;width:1px;height:1px;overflow:hidden;' +
      'clip-path:inset(50%);white-space:nowrap}';
    document.head.appendChild(css);
    QMA.root = document.createElement('main');
    QMA.root.id = 'qm-mirror';
    QMA.root.setAttribute('aria-label', 'Quillmark Cryptogram');
    QMA.live = document.createElement('div');
    QMA.live.id = 'qm-live';
    QMA.live.setAttribute('role', 'status');
    QMA.live.setAttribute('aria-live', 'polite');
    document.body.appendChild(QMA.root);
    document.body.appendChild(QMA.live);
    QMA.root.addEventListener('click', QMA.onClick);
    QMA.root.addEventListener('focusin', function (e) { QMA.tellFocus(e.target); });
    QMA.root.addEventListener('focusout', function (e) {
      if (!e.relatedTarget || !QMA.root.contains(e.relatedTarget)) QMA.tellFocus(null);
    });
    window.addEventListener('keydown', function () { QMA.keyboard = true; }, true);
    window.addEventListener('pointerdown', function (e) {
      if (e.target === QM.canvas) { QMA.keyboard = false; QMA.tellFocus(null); }
    }, true);
  },

  // A key the focused mirror element answers itself (a button's Enter and Space): the game's
  // keyboard leaves it alone.
  ownsKey: function (e) {
    var t = e.target;
    return t && t.tagName === 'BUTTON' && QMA.root.contains(t) && (e.key === 'Enter' || e.key === ' ');
  },
  onClick: function (e) {
    var t = e.target.closest('button');
    var id = t && QMA.ids[t.dataset.key], k = t && QMA.keys[t.dataset.key];
    if (!id && !k) return;
    QM.unlockAudio();
    QM.send(function () {
      if (id) Module._qm_web_press(id);
      else Module.ccall('qm_web_key', 'number', ['string', 'number'], [k, 0]);
    });
  },
  tellFocus: function (el) {
    var id = el && QMA.keyboard ? QMA.ids[el.dataset.key] || 0 : 0;
    QM.send(function () { Module._qm_web_focus(id); });
  },

  // After a frame: what the game said, in the task right after the frame is shown (a change to
  // the page's elements inside the frame would lay the page out before the frame shows), and the
  // tree when the game changed it, never inside a frame: in idle time soon after a motion starts
  // (a tap's result), once a second of a long motion, and in a task of its own once it rests; a
  // motion's frames carry none of it.
  afterFrame: function (wait) {
    if (!QMA.root) return;
    var s = Module._qm_web_said();
    if (s) {
      var words = JSON.parse(UTF8ToString(s)).join('. ');
      setTimeout(function () { QMA.live.textContent = words; }, 0);
    }
    var now = performance.now();
    if (wait === 0) {
      var starts = !QMA.moving;
      if (starts) QMA.moving = now;
      if (QMA.timer || (!starts && now - QMA.synced < 1000)) return;
      QMA.idle = !!window.requestIdleCallback;
      QMA.timer = QMA.idle ? requestIdleCallback(QMA.sync, { timeout: starts ? 100 : 500 })
                           : setTimeout(QMA.sync, 0);
      return;
    }
    QMA.moving = 0;
    if (QMA.timer && !QMA.idle) return;
    if (QMA.timer) cancelIdleCallback(QMA.timer);
    QMA.idle = false;
    QMA.timer = setTimeout(QMA.sync, 0);
  },
  sync: function () {
    QMA.timer = 0;
    QMA.synced = performance.now();
    if (QM.stopped) return;
    var p = Module._qm_web_access();
    if (p) QMA.render(JSON.parse(UTF8ToString(p)));
  },

  place: function (el, r) {
    if (!r) return;
    var c = QM.canvas, k = c.clientHeight ? c.height / c.clientHeight : 1;
    var key = r.join(',') + ',' + k + ',' + c.height;
    if (el.qmPlace === key) return;  // a style written again costs a style pass even unchanged
    el.qmPlace = key;
    el.style.left = r[0] / k + 'px';
    el.style.top = (c.height - r[1] - r[3]) / k + 'px';
    el.style.width = r[2] / k + 'px';
    el.style.height = r[3] / k + 'px';
  },
  element: function (n, seen) {
    var key = n.role + ':' + n.id;
    var el = QMA.els[key];
    var tag = n.role === 'button' ? 'button' : 'div';
    if (!el) {
      el = document.createElement(tag);
      el.dataset.key = key;
      if (n.role === 'button') el.type = 'button';
      else if (n.role !== 'text') el.setAttribute('role', n.role);
      if (n.role === 'dialog') el.setAttribute('aria-modal', 'true');
      QMA.els[key] = el;
      if (typeof n.id === 'number') QMA.ids[key] = n.id;
      else if (/^key:/.test(n.id)) QMA.keys[key] = n.id.slice(4);
    }
    seen[key] = true;
    if (n.role === 'button' || n.role === 'text') {
      if (el.textContent !== n.name) el.textContent = n.name;
    } else if (n.name !== undefined && el.getAttribute('aria-label') !== n.name) {
      el.setAttribute('aria-label', n.name);
    }
    QMA.flag(el, 'aria-disabled', n.off);
    QMA.flag(el, 'aria-pressed', n.on);
    QMA.place(el, n.rect);
    if (n.kids) {
      var inGrid = n.role === 'row';
      QMA.children(el, n.kids.map(function (k) {
        var child = QMA.element(k, seen);
        if (!inGrid) return child;
        // A grid's cells hold its buttons and letters.
        var cell = QMA.element({ role: 'gridcell', id: k.id, rect: k.rect }, seen);
        QMA.children(cell, [child]);
        return cell;
      }));
    }
    return el;
  },
  flag: function (el, name, on) {
    if (on) { if (el.getAttribute(name) !== 'true') el.setAttribute(name, 'true'); }
    else if (el.hasAttribute(name)) el.removeAttribute(name);
  },
  // Puts the children in order, moving only when the order changed (a move drops the focus).
  children: function (parent, kids) {
    var cur = parent.children, same = cur.length === kids.length;
    for (var i = 0; same && i < kids.length; i++) same = cur[i] === kids[i];
    if (same) return;
    for (var j = cur.length - 1; j >= 0; j--) if (kids.indexOf(cur[j]) < 0) parent.removeChild(cur[j]);
    kids.forEach(function (k, i) { if (parent.children[i] !== k) parent.insertBefore(k, parent.children[i] || null); });
  },

  render: function (tree) {
    var seen = {}, had = document.activeElement;
    var hadKey = had && QMA.root.contains(had) ? had.dataset.key : null;
    var top = tree.nodes.map(function (n) { return QMA.element(n, seen); });
    QMA.children(QMA.root, top);
    for (var key in QMA.els) {
      if (!seen[key]) { delete QMA.els[key]; delete QMA.ids[key]; delete QMA.keys[key]; }
    }
    // A dialog takes the focus when it opens and gives it back when it closes; while one is up
    // the rest of the page is inert.
    var dialogs = tree.nodes.filter(function (n) { return n.role === 'dialog'; })
      .map(function (n) { return 'dialog:' + n.id; });
    var closed = QMA.dialogs.filter(function (k) { return dialogs.indexOf(k) < 0; });
    var opened = dialogs.filter(function (k) { return QMA.dialogs.indexOf(k) < 0; });
    // The dialog itself takes the focus (its name and words are read; Enter stays the game's,
    // for the dialog's default button); the focus goes back where it was, the page itself
    // included, or to the screen's first button when that is gone.
    var target = null;
    closed.forEach(function (k) {
      var i = QMA.dialogs.indexOf(k);
      var back = QMA.back[i];
      QMA.dialogs.splice(i, 1);
      QMA.back.splice(i, 1);
      target = back === null ? document.body : QMA.els[back] || QMA.first(QMA.root);
    });
    opened.forEach(function (k) {
      QMA.dialogs.push(k);
      QMA.back.push(hadKey);
      target = QMA.els[k];
      target.setAttribute('tabindex', '-1');
    });
    var modal = dialogs.length ? QMA.els[dialogs[dialogs.length - 1]] : null;
    top.forEach(function (el) { el.inert = !!modal && el !== modal; });
    if (!target && hadKey && !QMA.els[hadKey]) target = modal || QMA.first(QMA.root);
    if (target === document.body) {
      if (QMA.root.contains(document.activeElement)) document.activeElement.blur();
    } else if (target) {
      target.focus();
    }
  },
  first: function (el) {
    return el ? el.querySelector('button:not([aria-disabled])') || el.querySelector('button') : null;
  }
};
