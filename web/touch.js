// Marovane's touch controls, for web/page.html. On a touch screen, and only there: a stick
// that centres where the thumb lands (eight directions past a dead zone), button 1,
// button 2, the pause, full screen and the help, in the margins beside or below the
// picture where there is room and over it, see-through, where there is not, none of them
// less than a finger's 48 px across; the score, lives and level large beside or under the
// picture, whose own are too small to read on a phone; and for a high-score name, a field
// for the system keyboard. Each of them presses the very keys the keyboard would (the arrows,
// Space, X, P, the letters, Backspace, Enter), which the page hands to the game as key
// events: the game, its recordings and its traces cannot tell them from the keyboard.
// They go away when a key or a pad is used, and come back at the next touch.
'use strict';
(function () {
  var VK = { back: 8, enter: 13, space: 32, left: 37, up: 38, right: 39, down: 40, p: 80, x: 88 };

  window.MarovaneTouch = function (options) {
    var stage = options.stage, canvas = options.canvas, layer = options.layer;
    var form = options.form, field = options.field, press = options.press, readout = options.readout;
    var on = false, typing = false;
    var geometry = null;
    var touches = new Map();  // a finger's identifier: what it holds

    function element(className, text) {
      var made = document.createElement('div');
      made.className = className;
      if (text) made.textContent = text;
      layer.appendChild(made);
      return made;
    }
    var idleRing = element('control ring'), ring = element('control ring'), knob = element('control knob');
    var hint = element('hint', 'steer');
    // Each button's size in the layout's unit, and where it goes in its region (a share of
    // its width and height); the buttons say what they do.
    var buttons = [
      { name: 'button1', key: VK.space, label: '1', says: 'start \u00b7 boost', size: 1.25, at: [0.66, 0.64] },
      { name: 'button2', key: VK.x, label: '2', says: 'stop', size: 1, at: [0.28, 0.42] },
      { name: 'pause', key: VK.p, label: 'P', size: 0.62, at: [0.8, 0.12] },
      { name: 'help', key: 0, label: '?', size: 0.62, at: [0.22, 0.12] },
      { name: 'full', key: 0, label: '', size: 0.55, at: [0.18, 0.1] },
    ];
    buttons.forEach(function (button) {
      button.element = element('control', button.label);
      button.element.setAttribute('aria-label', { button1: 'button 1: start, boost', button2: 'button 2: stop',
        pause: 'pause', help: 'help', full: 'full screen' }[button.name]);
      if (button.says) {
        var says = document.createElement('small');
        says.textContent = button.says;
        button.element.appendChild(says);
      }
      // Full screen: four corners, drawn (a font may have no such sign).
      if (button.name === 'full') {
        button.element.innerHTML = '<svg viewBox="0 0 24 24" width="55%" height="55%" fill="none" stroke="#fff" ' +
          'stroke-width="2.5"><path d="M3 9V3h6M15 3h6v6M21 15v6h-6M9 21H3v-6"/></svg>';
      }
      button.element.dataset.control = button.name;
      button.fingers = 0;
    });
    var stick = { finger: null, x: 0, y: 0, held: { up: false, down: false, left: false, right: false } };

    function put(control, x, y, size) {
      control.style.left = (x - size / 2) + 'px';
      control.style.top = (y - size / 2) + 'px';
      control.style.width = control.style.height = size + 'px';
      control.style.fontSize = (size * 0.4) + 'px';
    }
    // A finger needs 44 CSS px at the least; 48 leaves a margin.
    var LeastButton = 48;
    // The readout: one line under the picture in portrait, three lines at the top of the
    // left margin in landscape.
    var ReadoutLine = 52, ReadoutColumn = 96;
    var clamp = function (value, least, most) { return Math.max(least, Math.min(most, value)); };

    // Where the picture and the controls go. Landscape: the picture in the middle, the
    // stick in the left margin and the buttons in the right one, when they are 110 px
    // wide or more. Portrait: the picture at the top, the controls below it, when 160 px
    // are left there. Otherwise the picture as it fits and the controls over it.
    function layout() {
      if (!on) return;
      var width = stage.clientWidth, height = stage.clientHeight;
      var picture, left, right, shown = null, over = false;
      if (width >= height) {
        var scale = Math.min(width / 800, height / 600);
        picture = { x: (width - 800 * scale) / 2, y: (height - 600 * scale) / 2, w: 800 * scale, h: 600 * scale };
        if (picture.x >= 110) {
          shown = { x: 0, y: 0, w: picture.x, h: ReadoutColumn, column: true };
          left = { x: 0, y: ReadoutColumn, w: picture.x, h: height - ReadoutColumn };
          right = { x: picture.x + picture.w, y: 0, w: picture.x, h: height };
        } else {
          over = true;
          left = { x: 0, y: height * 0.3, w: width * 0.4, h: height * 0.7 };
          right = { x: width * 0.6, y: height * 0.3, w: width * 0.4, h: height * 0.7 };
        }
      } else {
        var pictureHeight = width * 0.75;
        if (height - pictureHeight >= 160 + ReadoutLine) {
          picture = { x: 0, y: 0, w: width, h: pictureHeight };
          shown = { x: 0, y: pictureHeight, w: width, h: ReadoutLine, column: false };
          var below = pictureHeight + ReadoutLine;
          left = { x: 0, y: below, w: width / 2, h: height - below };
          right = { x: width / 2, y: below, w: width / 2, h: height - below };
        } else if (height - pictureHeight >= 160) {
          picture = { x: 0, y: 0, w: width, h: pictureHeight };
          left = { x: 0, y: pictureHeight, w: width / 2, h: height - pictureHeight };
          right = { x: width / 2, y: pictureHeight, w: width / 2, h: height - pictureHeight };
        } else {
          over = true;
          picture = { x: 0, y: (height - pictureHeight) / 2, w: width, h: pictureHeight };
          left = { x: 0, y: height * 0.4, w: width / 2, h: height * 0.6 };
          right = { x: width / 2, y: height * 0.4, w: width / 2, h: height * 0.6 };
        }
      }
      canvas.style.position = 'absolute';
      canvas.style.left = picture.x + 'px';
      canvas.style.top = picture.y + 'px';
      canvas.style.width = picture.w + 'px';
      canvas.style.height = picture.h + 'px';
      layer.classList.toggle('over', over);
      if (readout) {
        readout.classList.toggle('placed', shown !== null);
        readout.classList.toggle('column', shown !== null && shown.column);
        if (shown) {
          readout.style.left = shown.x + 'px';
          readout.style.top = shown.y + 'px';
          readout.style.width = shown.w + 'px';
          readout.style.height = shown.h + 'px';
        }
      }
      var unit = clamp(Math.min(right.w, right.h) * 0.36, 44, 110);
      var radius = clamp(Math.min(left.w, left.h) * 0.3, 40, 90);
      geometry = { left: left, right: right, unit: unit, radius: radius, dead: Math.max(12, radius * 0.25) };
      buttons.forEach(function (button) {
        var region = button.name === 'full' ? left : right;
        var size = Math.max(LeastButton, unit * button.size);
        button.x = region.x + region.w * button.at[0];
        button.y = region.y + region.h * button.at[1];
        button.radius = size / 2;
        put(button.element, button.x, button.y, size);
      });
      var cx = left.x + left.w / 2, cy = left.y + left.h * 0.58;
      put(idleRing, cx, cy, radius * 2);
      hint.style.left = (cx - 20) + 'px';
      hint.style.top = (cy + radius + 4) + 'px';
      showStick(false);
    }

    function showStick(active) {
      idleRing.style.display = hint.style.display = active ? 'none' : '';
      ring.style.display = knob.style.display = active ? '' : 'none';
    }

    function where(finger) {
      var box = stage.getBoundingClientRect();
      return { x: finger.clientX - box.left, y: finger.clientY - box.top };
    }
    function inside(region, point) {
      return point.x >= region.x && point.x < region.x + region.w && point.y >= region.y && point.y < region.y + region.h;
    }
    function buttonAt(point) {
      return buttons.find(function (button) {
        return Math.hypot(point.x - button.x, point.y - button.y) <= button.radius * 1.2;
      });
    }

    // The stick: eight directions, each the arrow keys it holds, past the dead zone.
    function steer(point) {
      var dx = point.x - stick.x, dy = point.y - stick.y, distance = Math.hypot(dx, dy);
      var want = { up: false, down: false, left: false, right: false };
      if (distance > geometry.dead) {
        var sector = ((Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) % 8) + 8) % 8;  // 0 right, 2 down, 4 left, 6 up
        want.right = sector === 7 || sector <= 1;
        want.down = sector >= 1 && sector <= 3;
        want.left = sector >= 3 && sector <= 5;
        want.up = sector >= 5;
      }
      hold(want);
      var reach = Math.min(distance, geometry.radius), scale = distance ? reach / distance : 0;
      put(knob, stick.x + dx * scale, stick.y + dy * scale, geometry.radius * 0.8);
    }
    function hold(want) {
      var keys = { up: VK.up, down: VK.down, left: VK.left, right: VK.right };
      Object.keys(keys).forEach(function (direction) {
        if (stick.held[direction] && !want[direction]) press(keys[direction], false);
      });
      Object.keys(keys).forEach(function (direction) {
        if (!stick.held[direction] && want[direction]) press(keys[direction], true);
      });
      stick.held = want;
    }

    function fingerDown(finger) {
      var point = where(finger);
      var button = buttonAt(point);
      if (button && !(typing && button.name !== 'full')) {
        touches.set(finger.identifier, button);
        if (++button.fingers === 1) {
          button.element.classList.add('held');
          if (button.key) press(button.key, true);
        }
        return;
      }
      if (stick.finger === null && !typing && inside(geometry.left, point)) {
        stick.finger = finger.identifier;
        stick.x = point.x;
        stick.y = point.y;
        touches.set(finger.identifier, stick);
        put(ring, point.x, point.y, geometry.radius * 2);
        showStick(true);
        steer(point);
      }
    }
    function fingerMoved(finger) {
      if (touches.get(finger.identifier) === stick) steer(where(finger));
    }
    // A finger lifted: what it held is let go. A tap's end on the full-screen control asks
    // for full screen (the browser allows it then); a cancelled touch asks for nothing.
    function fingerUp(finger, cancelled) {
      var held = touches.get(finger.identifier);
      touches.delete(finger.identifier);
      if (held === stick) {
        stick.finger = null;
        hold({ up: false, down: false, left: false, right: false });
        showStick(false);
      } else if (held && --held.fingers === 0) {
        held.element.classList.remove('held');
        if (held.key) press(held.key, false);
        else if (held.name === 'full' && !cancelled) options.fullScreen();
        else if (held.name === 'help' && !cancelled) options.help();
      }
    }
    function each(handler, cancelled) {
      return function (event) {
        event.preventDefault();
        if (!geometry) return;
        Array.prototype.forEach.call(event.changedTouches, function (finger) { handler(finger, cancelled); });
      };
    }
    layer.addEventListener('touchstart', each(fingerDown), { passive: false });
    layer.addEventListener('touchmove', each(fingerMoved), { passive: false });
    layer.addEventListener('touchend', each(fingerUp), { passive: false });
    layer.addEventListener('touchcancel', each(fingerUp, true), { passive: false });

    // Every finger lifted: the keys they held are let go.
    function release() {
      Array.from(touches.keys()).forEach(function (identifier) { fingerUp({ identifier: identifier }, true); });
    }

    // ---- The name at a new high score, typed with the system keyboard. What the field
    // holds is the name; each change is pressed as the keys that make it: Backspace for
    // what went, the letters, digits and spaces for what came (the game types capitals).
    var typed = '';
    function openField() {
      form.classList.add('shown');
      field.focus({ preventScroll: true });
    }
    function tap(key) {
      press(key, true);
      press(key, false);
    }
    field.addEventListener('input', function () {
      var name = field.value.toUpperCase().replace(/[^A-Z0-9 ]/g, '').slice(0, 20);
      var same = 0;
      while (same < typed.length && same < name.length && typed[same] === name[same]) ++same;
      for (var gone = typed.length; gone > same; --gone) tap(VK.back);
      for (var i = same; i < name.length; ++i) tap(name.charCodeAt(i));
      typed = name;
      if (field.value !== name) field.value = name;
    });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      tap(VK.enter);
    });

    function show() {
      if (on) return;
      on = true;
      document.body.classList.add('touch');
      layout();
      if (typing) openField();
    }
    function hide() {
      if (!on) return;
      release();
      on = false;
      geometry = null;
      document.body.classList.remove('touch');
      ['position', 'left', 'top', 'width', 'height'].forEach(function (property) { canvas.style[property] = ''; });
      if (typing) {
        form.classList.remove('shown');
        canvas.focus();
      }
    }

    // A touch screen shows the controls from the start; a screen that also has a mouse,
    // at its first touch.
    document.addEventListener('touchstart', show, { capture: true, passive: true });
    if (window.matchMedia && matchMedia('(pointer: coarse)').matches && navigator.maxTouchPoints > 0) show();
    window.addEventListener('resize', layout);
    window.addEventListener('orientationchange', layout);
    document.addEventListener('fullscreenchange', layout);
    window.addEventListener('blur', release);

    return {
      get shown() { return on; },
      // Where each control is, in the stage's pixels (for the tests).
      get controls() {
        var where = {};
        if (!geometry) return where;
        buttons.forEach(function (button) { where[button.name] = { x: button.x, y: button.y, radius: button.radius }; });
        where.stick = { x: geometry.left.x + geometry.left.w / 2, y: geometry.left.y + geometry.left.h * 0.58,
                        radius: geometry.radius, dead: geometry.dead };
        return where;
      },
      show: show,
      keyUsed: hide,
      release: release,
      layout: layout,
      nameEntry: function (now) {
        typing = now;
        layer.classList.toggle('typing', typing);
        if (typing) {
          release();
          typed = '';
          field.value = '';
          if (on) openField();
        } else {
          form.classList.remove('shown');
          if (document.activeElement === field) field.blur();
          if (!on) canvas.focus();
        }
      },
    };
  };
})();
