// The browser test's view of the page (web/test/browser-test.mjs reads Aw.testView): where the
// show is and how it is held, read from the page's own state, and what the page counts for the
// test alone (the scenes entered, the keystrokes given, the pictures shown, the bytes loaded). The
// page never reads it. startArgs is also for a reader: the command line that takes a headless run
// to the moment a page started at a row arrived at.
"use strict";

var Aw = Aw || {};

Aw.testView = {
  get scene() { return Aw.show.scene; },
  get waiting() { return Aw.show.waiting; },  // the show waits for a key
  get ended() { return Aw.show.ended; },      // { status, message } once the show is over
  get startingAt() { return Aw.show.startingAt; },  // the row the show is on its way to, unseen
  get paused() { return Aw.controls.paused; },
  get held() { return Aw.controls.clockHeld; },   // paused, or the tab hidden: emulated time stands still
  get flashGuard() { return Aw.flash.state; },  // { on, notice, from }: the guard, and whether the notice is up
  // The guard as the show's host holds it (null before the show runs).
  get flashGuardInShow() {
    return typeof Module !== "undefined" && Module._aw_flash_guard_on ? Module._aw_flash_guard_on() === 1 : null;
  },
  get wakeLock() { return Aw.kiosk.state; },    // { on, requested, held, refused }: ?kiosk's wake lock
  get title() { return document.title; },
  get look() { return Aw.crt ? Aw.crt.look : undefined; },  // the CRT look, where crt.js is loaded

  scenes: [],          // the rows of the pattern table the show has entered, in order
  waits: 0,            // how many times the show has waited for a key
  keystrokes: [],      // the last keystrokes the show was given, as character codes
  savedStackPeak: 0,   // the most bytes of call stack kept while the show yielded
  frames: 0,           // pictures put on the canvas
  emulatedSeconds: 0,  // the show's own time at the latest of them
  firstPictureMs: null,  // when the first picture was on the canvas (performance.now())
  wasmBytes: 0,        // bytes of the show's wasm received (as decoded)
  startArgs: null,     // the command-line arguments that take a headless run to the same moment
  leftAside: [],       // the address's parameters the page does not know

  sawScene(row) {
    this.scenes.push(row);
  },
  sawWait() {
    this.waits++;
  },
  sawKeystroke(codes) {
    this.keystrokes.push(codes);
    if (this.keystrokes.length > 100) this.keystrokes.shift();
  },
  sawSavedStack(bytes) {
    if (bytes > this.savedStackPeak) this.savedStackPeak = bytes;
  },
  sawPicture(emulatedSeconds) {
    this.frames++;
    this.emulatedSeconds = emulatedSeconds;
    if (this.firstPictureMs === null) this.firstPictureMs = performance.now();
  },
  sawBytes(received) {
    this.wasmBytes = received;
  },
  sawLeftAside(names) {
    this.leftAside = names;
  },
  sawArrival(args) {
    this.startArgs = args;
  },
};
