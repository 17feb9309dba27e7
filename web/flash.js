// The flash guard on the page: a few of the show's patterns flash faster than is safe for viewers
// who are sensitive to flashing light, and the page is shared as a link, so the first visit asks
// before the show starts (a notice: "Reduce flashing" or "Play as made", held on to in
// localStorage). The address decides instead where it says (?flash-guard=on|off, ?kiosk); a
// browser that prefers reduced motion has "Reduce flashing" as the notice's default. The control
// #flash switches the guard while the show plays; the show itself (Module._aw_flash_guard) holds
// back the colours, and never hears of it otherwise.
"use strict";

var Aw = Aw || {};

Aw.flash = (() => {
  const KEY = "arcweavers-flash-guard";
  const $ = (id) => document.getElementById(id);
  const notice = $("notice"), reduce = $("reduce-flashing"), asMade = $("as-made"), control = $("flash");
  // on: the guard is on; notice: the notice is up; from: what chose it (address, kiosk,
  // remembered, notice, control).
  const state = { on: false, notice: false, from: null };

  const prefersLessMotion = () => !!window.matchMedia && matchMedia("(prefers-reduced-motion: reduce)").matches;
  function remembered() {
    try {
      const value = localStorage.getItem(KEY);
      return value === "on" ? true : value === "off" ? false : null;
    } catch {
      return null;  // storage refused (a private window, a blocked site): ask each visit
    }
  }
  function remember(on) {
    try {
      localStorage.setItem(KEY, on ? "on" : "off");
    } catch {}
  }

  function label() {
    control.textContent = `Reduce flashing: ${state.on ? "on" : "off"}`;
    control.setAttribute("aria-pressed", String(state.on));
  }
  function set(on, from) {
    state.on = on;
    state.from = from;
    label();
    if (typeof Module !== "undefined" && Module._aw_flash_guard) Module._aw_flash_guard(on ? 1 : 0);
    Aw.controls.wake();
  }

  function showNotice() {
    state.notice = true;
    notice.hidden = false;
    const byDefault = state.on ? reduce : asMade;
    byDefault.classList.add("default");
    Aw.controls.noticeUp = true;
    requestAnimationFrame(() => byDefault.focus());
  }
  function answer(on) {
    remember(on);
    notice.hidden = true;
    state.notice = false;
    set(on, "notice");
    Aw.controls.noticeUp = false;
  }
  reduce.addEventListener("click", () => answer(true));
  asMade.addEventListener("click", () => answer(false));
  control.addEventListener("click", () => {
    control.blur();
    remember(!state.on);
    set(!state.on, "control");
  });

  return {
    state,
    // At the show's start: whether the guard is on; the notice goes up on a first visit that the
    // address has not decided.
    start(given, kiosk) {
      const kept = remembered();
      if (given !== null) Object.assign(state, { on: given, from: "address" });
      else if (kiosk) Object.assign(state, { on: true, from: "kiosk" });
      else if (kept !== null) Object.assign(state, { on: kept, from: "remembered" });
      else {
        state.on = prefersLessMotion();
        showNotice();
      }
      label();
      control.hidden = false;
      return state.on;
    },
  };
})();
