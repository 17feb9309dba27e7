// The page around the show: the canvas it draws on, the keys typed, the full-screen button and
// the end of the show. The show (arcweavers.js) calls AwPage; window.arcweavers tells a reader
// (the browser test) where the show is.
"use strict";

// Keys by the key script's names (the show's host turns a name into its keystroke); a key that
// types a character stands for that character.
const AW_NAMED_KEYS = {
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
function awKeystroke(event) {
  if (event.metaKey) return null;
  if (Object.prototype.hasOwnProperty.call(AW_NAMED_KEYS, event.key)) return AW_NAMED_KEYS[event.key];
  if (event.ctrlKey && !event.altKey) {
    return /^[a-z]$/i.test(event.key) ? String.fromCharCode(event.key.toUpperCase().charCodeAt(0) - 64) : null;
  }
  if (event.altKey && !event.ctrlKey) return null;
  const chars = Array.from(event.key);
  if (chars.length !== 1) return null;
  const code = chars[0].codePointAt(0);
  return (code >= 32 && code < 127) || (code >= 0xa0 && code <= 0xff) ? chars[0] : null;
}

var arcweavers = {
  scene: { row: 0, name: "start" },
  scenes: [],      // the rows of the pattern table the show has entered, in order
  waiting: false,  // the show waits for a key
  waits: 0,        // how many times it has
  ended: null,     // { status, message } once the show is over
  keystrokes: [],  // the last keystrokes the show was given, as character codes
  savedStackPeak: 0,  // the most bytes of call stack kept while the show yielded
  frames: 0,       // pictures put on the canvas
  emulatedSeconds: 0,  // the show's own time at the latest of them
};

var AwPage = (() => {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const stage = document.getElementById("stage");
  const hint = document.getElementById("hint");
  const status = document.getElementById("status");
  const again = document.getElementById("again");
  const fullscreen = document.getElementById("fullscreen");
  const typed = [];
  let keyWaiter = null;

  // The canvas at the display's 4:3, as large as the stage allows, centred, in whole device
  // pixels: a picture scaled from whole pixels stays crisp.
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
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", () => {
    fullscreen.textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
    fit();
  });
  fit();

  fullscreen.addEventListener("click", () => {
    fullscreen.blur();
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
  });
  // Full screen shows the picture alone: a click on it (or the browser's Esc) leaves.
  stage.addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
  });
  again.addEventListener("click", () => location.reload());

  window.addEventListener("keydown", (event) => {
    const key = awKeystroke(event);
    if (key === null) return;
    // The show takes the key; the browser's own use of it (scrolling, focus, find) is left out,
    // except for shortcuts with Ctrl or Alt.
    if (!event.ctrlKey && !event.altKey) event.preventDefault();
    if (arcweavers.ended) return;
    typed.push(key);
    if (keyWaiter) keyWaiter();
  });

  return {
    startTimeOfDay() {
      const d = new Date();
      return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
    },
    takeKey() {
      return typed.length ? typed.shift() : null;
    },
    pressed(codes) {
      arcweavers.keystrokes.push(codes);
      if (arcweavers.keystrokes.length > 100) arcweavers.keystrokes.shift();
    },
    present(pixels, width, height, emulatedSeconds) {
      arcweavers.frames++;
      arcweavers.emulatedSeconds = emulatedSeconds;
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      const rgba = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, width * height * 4);
      context.putImageData(new ImageData(rgba, width, height), 0, 0);
      // The CRT look (crt.js), where it is on, draws the same picture over this canvas.
      if (typeof AwCrt !== "undefined") AwCrt.present(pixels, width, height);
    },
    nextRefresh() {
      return new Promise((resolve) => requestAnimationFrame(() => resolve()));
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
    noteSavedStack(bytes) {
      if (bytes > arcweavers.savedStackPeak) arcweavers.savedStackPeak = bytes;
    },
    scene(row, name) {
      arcweavers.scene = { row, name };
      arcweavers.scenes.push(row);
    },
    waiting(on) {
      arcweavers.waiting = on;
      if (on) arcweavers.waits++;
    },
    ended(code, message) {
      if (arcweavers.ended) return;
      arcweavers.ended = { status: code, message };
      arcweavers.waiting = false;
      hint.hidden = true;
      status.hidden = false;
      status.textContent =
        code === 0 ? "The show has ended." : (code === 2 ? "The show cannot start: " : "The show stopped: ") + message;
      again.hidden = false;
    },
  };
})();

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  onAbort: (what) => AwPage.ended(1, String(what)),
};
