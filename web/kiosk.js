// ?kiosk on the page: an unattended screen. The show plays by itself and loops (the show's side),
// the first tap puts the page in full screen (and is no key to the show), and the screen is kept
// awake with the Screen Wake Lock API where the browser has it, taken again whenever the tab
// comes back (the browser lets it go while the tab is hidden). Aw.kiosk.state says how it stands.
"use strict";

var Aw = Aw || {};

Aw.kiosk = (() => {
  // on: ?kiosk; requested: wake locks asked for; held: one is held now; refused: why the last
  // request failed, if it did.
  const state = { on: false, requested: 0, held: false, refused: null };
  let lock = null;

  async function keepAwake() {
    if (!state.on || document.hidden || lock) return;
    if (!navigator.wakeLock) {
      state.refused = "this browser has no Screen Wake Lock";
      return;
    }
    state.requested++;
    try {
      const taken = await navigator.wakeLock.request("screen");
      lock = taken;
      state.held = true;
      state.refused = null;
      taken.addEventListener("release", () => {
        if (lock === taken) lock = null;
        state.held = false;
      });
    } catch (error) {
      state.refused = error.message;
    }
  }

  document.addEventListener("visibilitychange", () => {
    if (!state.on) return;
    if (!document.hidden) return void keepAwake();
    // Hidden, the browser lets the lock go; it is taken anew on return.
    if (lock) lock.release().catch(() => {});
    lock = null;
    state.held = false;
  });

  // A tap on the picture only goes to full screen; one on a control also works the control.
  function firstTap(event) {
    if (document.getElementById("stage").contains(event.target)) event.stopPropagation();
    Aw.controls.requestFullScreen();
    keepAwake();
  }

  return {
    state,
    start() {
      state.on = true;
      keepAwake();
      window.addEventListener("click", firstTap, { capture: true, once: true });
    },
  };
})();
