// The bridge between the show and its page: Aw.bridge is what the show (arcweavers.js, through
// host/web/PageBridge.cpp) calls, and Aw.show is what it has told the page. The page's scripts
// share the one namespace Aw and load in the order web/index.html gives them, this one first:
//   bridge.js     the calls from the show, and what it has said
//   controls.js   the picture's place, the keys, taps and controls, the caption, the end
//   flash.js      the flash guard: the first visit's notice, the remembered choice, its control
//   kiosk.js      ?kiosk: full screen at the first tap, the screen kept awake
//   loading.js    the wasm, the loading screen, the failure page (and Module, for arcweavers.js)
//   test-view.js  what the browser test reads
//   crt.js        the CRT look
"use strict";

var Aw = Aw || {};

Aw.show = {
  scene: { row: 0, name: "start" },
  waiting: false,    // the show waits for a key
  ended: null,       // { status, message } once the show is over
  startingAt: null,  // the row the show is on its way to, unseen
  names: [],         // the names of the pattern table's rows, in order
  kiosk: false,      // ?kiosk: an unattended screen
};

Aw.bridge = (() => {
  const show = Aw.show;
  return {
    // The show's clock, in milliseconds: the browser's, less the time the show was held.
    now: () => Aw.controls.now(),
    held: () => Aw.controls.held(),
    resumed: () => Aw.controls.resumed(),
    startTimeOfDay() {
      const d = new Date();
      return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
    },
    takeKey: () => Aw.controls.takeKey(),
    pressed(codes) {
      Aw.testView.sawKeystroke(codes);
    },
    present(pixels, width, height, emulatedSeconds) {
      Aw.controls.showPicture(pixels, width, height);
      Aw.testView.sawPicture(emulatedSeconds);
      Aw.loading.finish();
      // The CRT look (crt.js), where it is on, draws the same picture over the canvas.
      if (Aw.crt) Aw.crt.present(pixels, width, height);
    },
    nextRefresh() {
      return new Promise((resolve) => requestAnimationFrame(() => resolve()));
    },
    keyOrTimeout: (milliseconds) => Aw.controls.keyOrTimeout(milliseconds),
    noteSavedStack(bytes) {
      Aw.testView.sawSavedStack(bytes);
    },
    scene(row, name) {
      show.scene = { row, name };
      Aw.testView.sawScene(row);
      Aw.controls.showCaption();
      Aw.controls.showMoved();
    },
    waiting(on) {
      show.waiting = on;
      if (on) Aw.testView.sawWait();
      Aw.controls.showCaption();
      if (on) Aw.controls.showMoved();
    },
    // The address's parameters the page does not know: named once, with what it takes, and the
    // show plays without them.
    leftAside(names, takes) {
      const list = names.map((name) => `"${name}"`).join(", ");
      console.info(`arcweavers: the address's ${list} ${names.length > 1 ? "are" : "is"} not something the page takes, ` +
                   `left aside (it takes ${takes}, and #N for a pattern)`);
      Aw.testView.sawLeftAside(names);
    },
    // Whether the flash guard is on at the start (flash.js decides, and may hold the show for its
    // notice); given: ?flash-guard=on|off (null if not given); kiosk: ?kiosk.
    flashGuard(given, kiosk) {
      show.kiosk = kiosk;
      if (kiosk) Aw.kiosk.start();
      return Aw.flash.start(given, kiosk);
    },
    patterns(list) {
      show.names = list;
      Aw.controls.listPatterns(list);
    },
    startingAt(row) {
      show.startingAt = row;
      Aw.loading.startingAt(row);
      Aw.controls.showCaption();
    },
    passing(row) {
      if (show.startingAt === null) return;
      Aw.loading.passing(row);
    },
    arrived(args) {
      show.startingAt = null;
      Aw.testView.sawArrival(args);
      Aw.controls.dropKeys();  // keys typed on the way were meant for no pattern
      Aw.loading.arrived();
    },
    // Also the page's own word when the show could not be loaded or stopped short.
    ended(code, message) {
      if (show.ended) return;
      show.ended = { status: code, message };
      show.waiting = false;
      show.startingAt = null;
      Aw.controls.showEnd(code, message);
      Aw.loading.showFailure();
      Aw.controls.showCaption();
    },
  };
})();
