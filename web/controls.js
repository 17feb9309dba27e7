// The page around the picture: the canvas placed as large as fits, the show held by Pause or a
// hidden tab or the first visit's notice, the caption and the tab's title, the keys typed, the taps
// and the controls (Next, Stop, Pause, Full screen, the pattern menu), and the controls' state once
// the show has ended.
"use strict";

var Aw = Aw || {};

Aw.controls = (() => {
  // Keys by the key script's names (the show's host turns a name into its keystroke); a key that
  // types a character stands for that character.
  const NAMED_KEYS = {
    Escape: "esc", Esc: "esc", Enter: "enter", Backspace: "backspace", Tab: "tab",
    ArrowUp: "up", Up: "up", ArrowDown: "down", Down: "down",
    ArrowLeft: "left", Left: "left", ArrowRight: "right", Right: "right",
    Home: "home", End: "end", PageUp: "pgup", PageDown: "pgdn",
    Insert: "ins", Delete: "del", Del: "del",
    F1: "f1", F2: "f2", F3: "f3", F4: "f4", F5: "f5", F6: "f6",
    F7: "f7", F8: "f8", F9: "f9", F10: "f10", F11: "f11", F12: "f12",
  };

  // The keystroke of a key press: a key script name, a single character (printable ASCII, a
  // Latin-1 letter, or the control character of Ctrl+letter), or null for none.
  function keystroke(event) {
    if (event.metaKey) return null;
    if (Object.prototype.hasOwnProperty.call(NAMED_KEYS, event.key)) return NAMED_KEYS[event.key];
    if (event.ctrlKey && !event.altKey) {
      return /^[a-z]$/i.test(event.key) ? String.fromCharCode(event.key.toUpperCase().charCodeAt(0) - 64) : null;
    }
    if (event.altKey && !event.ctrlKey) return null;
    const chars = Array.from(event.key);
    if (chars.length !== 1) return null;
    const code = chars[0].codePointAt(0);
    return (code >= 32 && code < 127) || (code >= 0xa0 && code <= 0xff) ? chars[0] : null;
  }

  const $ = (id) => document.getElementById(id);
  const app = $("app"), stage = $("stage"), canvas = $("screen"), caption = $("caption");
  const context = canvas.getContext("2d", { alpha: false });
  const buttons = { next: $("next"), stop: $("stop"), pause: $("pause"), fullscreen: $("fullscreen"), look: $("look") };
  const menu = $("patterns");
  const end = $("end"), status = $("status"), again = $("again"), defaults = $("defaults");
  const show = Aw.show;
  const typed = [];
  let keyWaiter = null;

  // ---- the picture: at the display's 4:3, as large as the stage allows, centred, in whole
  // device pixels (a picture scaled from whole pixels stays crisp) --------------------------------
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const stageWidth = Math.floor(box.width * ratio), stageHeight = Math.floor(box.height * ratio);
    const width = Math.max(4, Math.min(stageWidth, Math.floor((stageHeight * 4) / 3)));
    const height = Math.round((width * 3) / 4);
    canvas.style.width = width / ratio + "px";
    canvas.style.height = height / ratio + "px";
    canvas.style.left = Math.floor((stageWidth - width) / 2) / ratio + "px";
    canvas.style.top = Math.floor((stageHeight - height) / 2) / ratio + "px";
    // The CRT look needs two rows of the screen for each of the picture's 350 lines: where the
    // picture is under 700 device pixels tall its control would only say "too small", so it gives
    // its room to the others.
    app.classList.toggle("crt-room", height >= 700);
  }
  new ResizeObserver(fit).observe(stage);
  window.addEventListener("resize", fit);
  fit();

  // ---- holding the show: Pause, a hidden tab, or the first visit's notice. The show's clock
  // stands still meanwhile, so nothing runs and nothing is caught up afterwards ----------------------
  let paused = false, noticeUp = false, heldSince = null, heldTotal = 0;
  let resumeWaiters = [];
  const isHeld = () => paused || noticeUp || document.hidden;
  function updateHold() {
    const held = isHeld();
    const t = performance.now();
    if (held && heldSince === null) heldSince = t;
    if (!held && heldSince !== null) {
      heldTotal += t - heldSince;
      heldSince = null;
      const waiters = resumeWaiters;
      resumeWaiters = [];
      for (const resolve of waiters) resolve();
    }
    buttons.pause.textContent = paused ? "Resume" : "Pause";
    buttons.pause.setAttribute("aria-pressed", String(paused));
    showCaption();
  }
  function setPaused(on) {
    if (show.ended) on = false;
    paused = on;
    updateHold();
  }
  document.addEventListener("visibilitychange", updateHold);

  // ---- the caption: where the show is, and whether it waits for a key -----------------------
  function showCaption() {
    const { row, name } = show.scene;
    const count = show.names.length;
    let text;
    if (show.ended) text = { 0: "The show is over", 2: "The show did not start" }[show.ended.status] || "The show stopped";
    else if (show.startingAt !== null) text = `Starting at ${show.startingAt}/${count}`;
    else if (row > 0) text = `${row}/${count} ${name}`;
    else if (name === "start") text = "Starting";
    else text = name.charAt(0).toUpperCase() + name.slice(1).replace(/-/g, " ");
    // The failure page leaves by the space bar alone.
    if (!show.ended && show.waiting) text += name === "failure-page" ? " \u00b7 press the space bar" : " \u00b7 waits for a key";
    if (paused) text += " \u00b7 paused";
    caption.textContent = text;
    document.title = !show.ended && show.startingAt === null && row > 0 ? `Arc Weavers \u2014 ${name}` : "Arc Weavers";
  }

  // ---- keys: the keyboard, the taps and the buttons all become the show's keystrokes ------------
  function type(key) {
    if (show.ended || show.startingAt !== null || noticeUp) return;
    if (paused) setPaused(false);  // a key while paused goes on with the show, and counts
    typed.push(key);
    if (keyWaiter) keyWaiter();
  }

  // Taken before any element sees it, so a key reaches the show wherever the focus is.
  window.addEventListener("keydown", (event) => {
    if (noticeUp) return;  // the notice's buttons take the keys meanwhile
    if (event.key === "Pause" && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      setPaused(!paused);
      return;
    }
    const key = keystroke(event);
    if (key === null) return;
    // The show takes the key; the browser's own use of it (scrolling, focus, find, a focused
    // control) is left out, except for shortcuts with Ctrl or Alt.
    if (!event.ctrlKey && !event.altKey) event.preventDefault();
    type(key);
  }, true);

  // A click or tap on the picture is the space bar. In full screen, while the controls are away,
  // the first tap only brings them back.
  stage.addEventListener("click", () => {
    if (fullScreenElement() && !app.classList.contains("controls-shown")) {
      showControls();
      return;
    }
    if (fullScreenElement()) showControls();
    type(" ");
  });

  function control(button, action) {
    button.addEventListener("click", () => {
      // A button keeps no focus, so the space bar and Enter stay the show's.
      button.blur();
      action();
      if (fullScreenElement()) showControls();
    });
  }
  control(buttons.next, () => type(" "));
  // Stop ends the show in one press: a pattern that stops at any key throws that key away and then
  // waits for another, so Stop gives ESC again at every wait or new scene until the show is over.
  let stopping = false;
  function stop() {
    stopping = true;
    type("esc");
  }
  control(buttons.stop, stop);
  control(buttons.pause, () => setPaused(!paused));
  control(buttons.fullscreen, () => toggleFullScreen());
  control(again, () => location.reload());
  control(defaults, () => location.assign(location.pathname));

  // The pattern menu starts the show anew at the row chosen; so does a new #N in the address.
  menu.addEventListener("change", () => {
    const row = menu.value;
    menu.blur();
    if (!row) return;
    const address = new URL(location.href);
    address.searchParams.set("pattern", row);
    address.hash = "";
    location.assign(address.href);
  });
  window.addEventListener("hashchange", () => location.reload());

  // ---- full screen: the picture alone, the controls over it on a touch ------------------------
  const fullScreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;
  const requestFullScreen = app.requestFullscreen || app.webkitRequestFullscreen;
  if (!requestFullScreen) buttons.fullscreen.hidden = true;
  function toggleFullScreen() {
    if (fullScreenElement()) (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    else requestFullScreen.call(app);
  }
  let hideTimer = null;
  function showControls() {
    app.classList.add("controls-shown");
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => app.classList.remove("controls-shown"), 3000);
  }
  function fullScreenChanged() {
    const full = fullScreenElement() !== null;
    buttons.fullscreen.textContent = full ? "Leave full screen" : "Full screen";
    clearTimeout(hideTimer);
    app.classList.remove("controls-shown");
    fit();
  }
  document.addEventListener("fullscreenchange", fullScreenChanged);
  document.addEventListener("webkitfullscreenchange", fullScreenChanged);
  stage.addEventListener("pointermove", (event) => {
    if (event.pointerType === "mouse" && fullScreenElement()) showControls();
  });
  $("panel").addEventListener("pointerdown", () => {
    if (fullScreenElement()) showControls();
  });

  return {
    // The show waits for a key, or a new scene began: a Stop under way gives ESC again.
    showMoved() {
      if (stopping && !show.ended && typed.length === 0) type("esc");
    },
    // The first visit's notice holds the show while it is up, and takes the keys.
    set noticeUp(on) {
      noticeUp = on;
      updateHold();
    },
    get noticeUp() {
      return noticeUp;
    },
    // A wait for a key ends early, so the show looks again (the flash guard was switched).
    wake() {
      if (keyWaiter) keyWaiter();
    },
    get fullScreen() {
      return fullScreenElement() !== null;
    },
    requestFullScreen() {
      if (requestFullScreen && !fullScreenElement()) Promise.resolve(requestFullScreen.call(app)).catch(() => {});
    },
    // The show's clock, in milliseconds: the browser's, less the time the show was held.
    now() {
      const t = performance.now();
      return t - heldTotal - (heldSince === null ? 0 : t - heldSince);
    },
    // Whether the show is to stand still now, and a promise kept when it may go on.
    held: isHeld,
    resumed() {
      return new Promise((resolve) => (this.held() ? resumeWaiters.push(resolve) : resolve()));
    },
    get paused() {
      return paused;
    },
    // Whether the clock stands still, as of the last change of Pause or of the tab's visibility.
    get clockHeld() {
      return heldSince !== null;
    },

    takeKey() {
      return typed.length ? typed.shift() : null;
    },
    keyOrTimeout(milliseconds) {
      return new Promise((resolve) => {
        if (typed.length) return resolve();
        const done = () => {
          clearTimeout(timer);
          keyWaiter = null;
          resolve();
        };
        const timer = setTimeout(done, milliseconds);
        keyWaiter = done;
      });
    },
    dropKeys() {
      typed.length = 0;
    },

    showPicture(pixels, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      const rgba = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, width * height * 4);
      context.putImageData(new ImageData(rgba, width, height), 0, 0);
    },
    showCaption,
    listPatterns(names) {
      names.forEach((name, i) => menu.add(new Option(`${i + 1} ${name}`, String(i + 1))));
    },

    // The show is over: the controls that drive it go, the status says why, and the ways to start
    // again are offered (loading.js moves them onto the loading screen when no picture came).
    showEnd(code, message) {
      setPaused(false);
      $("hint").hidden = true;
      for (const button of [buttons.next, buttons.stop, buttons.pause]) button.disabled = true;
      status.textContent =
        code === 0 ? "The show has ended." : (code === 2 ? "The show cannot start: " : "The show stopped: ") + message;
      // A bad address is no use again: the way out is the page as it comes.
      again.hidden = code === 2;
      defaults.hidden = code !== 2 && location.search === "" && location.hash === "";
      end.hidden = false;
      // In full screen the way to start again stays in view.
      app.classList.add("ended");
    },
  };
})();
