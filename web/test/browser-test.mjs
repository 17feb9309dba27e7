// The web build in a real browser: Debian's chromium, headless, driven by playwright-core, on the
// built site served from 127.0.0.1. Each part opens the page afresh:
//   - the title, introduction and Four Circles, compared with the headless runner's picture;
//     full screen; ESC; starting again
//   - the keys the page hands to the show, and keys reaching it after a click anywhere
//   - the whole show at full speed
//   - addresses: a bad one refused in the page's words, ?keys=, the pattern menu and #N (the
//     canvas compared with the headless picture of that row)
//   - a phone with touch: taps alone walk the show; Stop
//   - the layout at phone sizes upright and lying, and on a desktop: no text outside the window
//     or cut, the picture as large as fits, the safe areas, reduced motion
//   - Pause and a hidden tab hold emulated time, with no burst on return
//   - loading over a slow link (1.6 Mbit/s, 150 ms): the loading screen, the first picture
//   - bytes on the wire for a first visit; a second visit offline; a new build's cache; the
//     app manifest
//   - the CRT look: its scanlines, colour and switch, its cost, and where it cannot be drawn
//   - what a newcomer meets: a shared address (parameters left aside, a pattern by name, the
//     tab's title), Stop in one press, the end in full screen, the flash notice and its choice,
//     ?kiosk, and the layout at phone, tablet and laptop sizes
//
//   node browser-test.mjs --web build-web/site --headless-bin build/arcweavers --out DIR
//                         [--docs-screenshot docs/web-four-circles.png] [--only TEXT]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";

import { chromium } from "playwright-core";

import { serve } from "../serve.mjs";
import { comparePictures, compareScaled, decodePng, encodePng } from "../png.mjs";
import { scanlineReport } from "./scanlines.mjs";

const { values: options } = parseArgs({
  options: {
    web: { type: "string" },
    "headless-bin": { type: "string" },
    out: { type: "string" },
    "docs-screenshot": { type: "string" },
    "start-time": { type: "string", default: "3600" },
    only: { type: "string" },  // the parts whose names contain this text
  },
});
for (const required of ["web", "headless-bin", "out"]) {
  if (!options[required]) throw new Error(`missing --${required}`);
}
const startTime = options["start-time"];
const site = path.resolve(options.web);
const outDir = path.resolve(options.out);
fs.mkdirSync(outDir, { recursive: true });

const CHROMIUM_ARGS = [
  "--headless",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-extensions",
  "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
];
const DESKTOP = { viewport: { width: 960, height: 760 }, deviceScaleFactor: 1 };
const PHONE_UPRIGHT = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_LYING = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const FIRST_VISIT_GOAL_BYTES = 260_000;
const FIRST_PICTURE_GOAL_MS = 1500;
const LOADING_PAINT_GOAL_MS = 100;

// ---- small helpers ------------------------------------------------------------------------

const failures = [];
const measurements = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  console.log(`${condition ? "ok  " : "FAIL"} ${message}`);
  return condition;
}
function measure(text) {
  measurements.push(text);
  console.log(`     ${text}`);
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error(`${name} not found on PATH: install Debian's chromium package`);
}

// The canvas's own pixels (its backing store, at the show's resolution).
async function readCanvas(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = "";
    for (let i = 0; i < rgba.length; i += 4) {
      binary += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return { width: canvas.width, height: canvas.height, base64: btoa(binary) };
  });
  return { width, height, rgb: Buffer.from(base64, "base64") };
}

function comparePicturesAndKeep(name, got, expected) {
  const { differing, difference } = comparePictures(got, expected);
  fs.writeFileSync(path.join(outDir, `${name}-browser.png`), encodePng(got));
  if (differing) {
    fs.writeFileSync(path.join(outDir, `${name}-expected.png`), encodePng(expected));
    fs.writeFileSync(path.join(outDir, `${name}-difference.png`), encodePng(difference));
  }
  return differing;
}

const state = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.Aw.testView)));
const waitFor = (page, predicate, arg, timeout) => page.waitForFunction(predicate, arg, { timeout, polling: 50 });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The headless runner's snapshots for a key script, in a folder of their own: { name: picture }.
let snapshotRuns = 0;
// The snapshots of a headless run with a key script, or with other arguments (an array).
function headlessSnapshots(keysOrArgs) {
  const dir = path.join(outDir, `headless-${++snapshotRuns}`);
  fs.rmSync(dir, { recursive: true, force: true });
  const args = Array.isArray(keysOrArgs) ? keysOrArgs : ["--keys", keysOrArgs];
  execFileSync(options["headless-bin"], ["--headless", "--start-time", startTime, ...args, "--snapshot", dir], {
    stdio: ["ignore", "inherit", "pipe"],
  });
  return Object.fromEntries(fs.readdirSync(dir).sort().map((name) => [name, path.join(dir, name)]));
}

let browser, server, baseUrl;

// A browser profile of its own. The flash notice of a first visit is answered beforehand ("Play
// as made", as a visit before this one chose), unless `firstVisit`.
async function newContext(device, { firstVisit = false } = {}) {
  const context = await browser.newContext(device);
  if (!firstVisit) {
    await context.addInitScript(() => {
      try {
        if (localStorage.getItem("arcweavers-flash-guard") === null) localStorage.setItem("arcweavers-flash-guard", "off");
      } catch {}
    });
  }
  return context;
}

async function openPage(context, address) {
  const page = await context.newPage();
  page.on("pageerror", (error) => failures.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") console.log(`     page console: ${message.text()}`);
  });
  if (address !== undefined) await page.goto(`${baseUrl}/index.html${address}`);
  return page;
}

async function openShow(address, device = DESKTOP, extra = {}) {
  const context = await newContext({ ...device, ...extra });
  return { context, page: await openPage(context, address) };
}

// Runs one part; a failure stops that part only.
async function part(name, body) {
  if (options.only && !name.includes(options.only)) return;
  console.log(`\n== ${name}`);
  const opened = [];
  try {
    await body(opened);
  } catch (error) {
    failures.push(`${name}: ${error.message}`);
    console.log(`FAIL ${name}: ${error.stack || error}`);
  } finally {
    for (const context of opened) await context.close().catch(() => {});
  }
}

// The CRT look (?look=crt), at a desktop size with at least two rows a source line.
const CRT_DESKTOP = { viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1 };
async function openShowKept(opened, address, device) {
  const shown = await openShow(address, device);
  opened.push(shown.context);
  return shown;
}

async function crtLook(opened) {
  const introduction = decodePng(fs.readFileSync(headlessSnapshots("space")["00-introduction.png"]));
  // 5. The CRT look (?look=crt): on the introduction page's flat blue (64 screen columns of lines 1
  //    to 334) every source line's rows rise and fall by at least 10 % of the mean, the gap at the
  //    foot of each line, at 2.06 rows a line; the area keeps the sharp picture's colour; the
  //    control switches to the exact sharp picture and back, and the show sees no key; the cost
  //    of a frame at 1280 x 960.
  {
    const { context, page } = await openShowKept(opened, `?start-time=${startTime}&look=crt`, CRT_DESKTOP);
    await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
    await waitFor(page, () => Aw.testView.look.drawing, null, 5000).catch(() => {});
    const look = (await state(page)).look;
    check(look.available && look.on && look.drawing, `the page draws the CRT look with WebGL (${look.renderer})`);
    let sharpBlue = 0;
    for (let y = 1; y <= 334; y++) for (let x = 0; x < 64; x++) sharpBlue += introduction.rgb[(y * 640 + x) * 3 + 2];
    sharpBlue /= 334 * 64;
    const crtChecks = async (name) => {
      const shot = decodePng(await page.locator("#crt").screenshot());
      fs.writeFileSync(path.join(outDir, `${name}.png`), encodePng(shot));
      const r = scanlineReport(shot, Math.floor(shot.width / 10), 350, 1, 334);
      check(r.lines === 334 && r.flat === 0, `${name}: every source line's rows rise and fall by at least 10 % of the mean ` +
                                             `(${r.flat} of ${r.lines} lines do not, at ${shot.width}x${shot.height})`);
      check(r.misplaced === 0, `${name}: each line's darkest row is its last (${r.misplaced} lines differ)`);
      check(r.worstPercent < 3, `${name}: every line keeps the same mean, no moire (worst ${r.worstPercent.toFixed(1)} % off)`);
      check(Math.abs(r.mean - sharpBlue) < 0.1 * sharpBlue,
            `${name}: the flat blue keeps its colour within 10 % (${r.mean.toFixed(1)}, sharp ${sharpBlue.toFixed(1)})`);
    };
    const sharpChecks = async (name) => {
      await waitFor(page, () => !Aw.testView.look.drawing, null, 5000).catch(() => {});
      const shown = decodePng(await page.locator("#screen").screenshot());
      fs.writeFileSync(path.join(outDir, `${name}.png`), encodePng(shown));
      const { differing } = compareScaled(shown, introduction);
      check(differing === 0, `${name}: the picture is the sharp one (${differing} pixels differ)`);
      const r = scanlineReport(shown, Math.floor(shown.width / 10), 350, 1, 334);
      check(r.flat === r.lines, `${name}: no line's rows swing (${r.lines - r.flat} of ${r.lines} do)`);
    };
    await crtChecks("crt-introduction");
    const canvas = await readCanvas(page);
    check(comparePictures(canvas, introduction).differing === 0, "the page's canvas still holds the sharp picture underneath");
    await page.locator("#look").click();
    await sharpChecks("crt-off-introduction");
    check((await page.locator("#look").textContent()) === "CRT look: off", "the control says the look is off");
    await page.locator("#look").click();
    await waitFor(page, () => Aw.testView.look.drawing, null, 5000).catch(() => {});
    await crtChecks("crt-again-introduction");
    const after = await state(page);
    check(after.waiting && after.scene.name === "introduction" && after.keystrokes.length === 0,
          `the show saw no key: it still waits on the introduction page (${after.keystrokes.length} keystrokes)`);
  }
  {
    const { context, page } = await openShowKept(opened, `?start-time=${startTime}&look=crt`, { viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1 });
    await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
    const size = await page.evaluate(() => [document.getElementById("crt").width, document.getElementById("crt").height]);
    await page.evaluate(() => Aw.crt.measure(10));
    const ms = await page.evaluate(() => Aw.crt.measure(60));
    check(ms !== null, `the CRT look is drawn at ${size.join("x")}`);
    measure(`CRT look at ${size.join("x")}: ${ms === null ? "not drawn" : ms.toFixed(2)} ms a frame (upload, glow and look, each waited for)`);
  }

  // 6. Where the look cannot be drawn the page shows the sharp picture and says why once: a
  //    window too small for two rows a line, and a browser without WebGL.
  {
    const { context, page } = await openShowKept(opened, `?start-time=${startTime}&look=crt`, { viewport: { width: 600, height: 420 }, deviceScaleFactor: 1 });
    const said = [];
    page.on("console", (message) => said.push(message.text()));
    await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
    await page.setViewportSize({ width: 620, height: 440 });
    await page.waitForTimeout(200);
    const look = (await state(page)).look;
    const { differing } = compareScaled(decodePng(await page.locator("#screen").screenshot()), introduction);
    const told = said.filter((text) => text.includes("too small for the CRT look")).length;
    check(look.on && look.tooSmall && !look.drawing && differing === 0 && told === 1 &&
          (await page.locator("#look").textContent()) === "CRT look: too small",
          `a page too small for the look shows the sharp picture (${differing} pixels differ) and says so once (${told} times)`);
  }
  {
    const context = await newContext(CRT_DESKTOP);
    opened.push(context);
    await context.addInitScript(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl" ? null : getContext.call(this, kind, ...rest);
      };
    });
    const page = await context.newPage();
    const said = [];
    page.on("console", (message) => said.push(message.text()));
    await page.goto(`${baseUrl}/index.html?start-time=${startTime}&look=crt`);
    await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
    const look = (await state(page)).look;
    const { differing } = compareScaled(decodePng(await page.locator("#screen").screenshot()), introduction);
    const told = said.filter((text) => text.includes("no WebGL for the CRT look")).length;
    check(!look.available && !look.drawing && differing === 0 && told === 1 && (await page.locator("#look").isDisabled()),
          `without WebGL the page shows the sharp picture (${differing} pixels differ), says so once (${told} times) ` +
          `and the control is off`);
  }
}

// ?auto: the page plays by itself, with no key or tap, through the introduction and on.
async function autoplay(opened) {
  const { context, page } = await openShow(`?start-time=${startTime}&speed=16&auto&auto-hold=0.5`);
  opened.push(context);
  await waitFor(page, () => Aw.testView.scene.row >= 2, null, 60000);
  const now = await state(page);
  check(now.scene.row >= 2 && now.keystrokes.length === 0,
        `?auto passes the introduction and the first pattern by itself (at row ${now.scene.row}, ${now.keystrokes.length} keys typed)`);
}

// ---- the parts ------------------------------------------------------------------------------

async function titleIntroductionAndFourCircles(opened) {
  const fourCircles = decodePng(fs.readFileSync(headlessSnapshots("space")["01-four-circles.png"]));
  const { context, page } = await openShow(`?start-time=${startTime}`);
  opened.push(context);
  const start = Date.now();
  await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
  const atIntroduction = await state(page);
  measure(`title and introduction on the page ${((Date.now() - start) / 1000).toFixed(2)} s after opening it, ` +
          `${atIntroduction.frames} pictures put on the canvas`);
  check(await page.locator("#loading").isHidden(), "the loading screen has gone with the first picture");
  await page.keyboard.press("Space");
  const pressed = Date.now();
  await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.row === 1, null, 60000);
  measure(`Four Circles drawn in ${((Date.now() - pressed) / 1000).toFixed(2)} s`);

  const canvas = await readCanvas(page);
  const differing = comparePicturesAndKeep("four-circles", canvas, fourCircles);
  check(differing === 0, `the canvas holds the headless picture of Four Circles pixel for pixel ` +
                         `(${canvas.width}x${canvas.height}, ${differing} pixels differ)`);

  const box = await page.locator("#screen").boundingBox();
  const stage = await page.locator("#stage").boundingBox();
  check(Math.abs(box.width / box.height - 4 / 3) < 0.01 && (box.width === stage.width || box.height === stage.height),
        `the canvas is shown at 4:3 filling its part of the window (${box.width}x${box.height} in ${stage.width}x${stage.height})`);
  const caption = await page.locator("#caption").textContent();
  check(caption === "1/26 Four Circles \u00b7 waits for a key", `the caption names the pattern and the wait ("${caption}")`);
  const shown = decodePng(await page.locator("#screen").screenshot());
  const scaled = compareScaled(shown, fourCircles);
  fs.writeFileSync(path.join(outDir, "four-circles-shown-browser.png"), encodePng(shown));
  if (scaled.differing) {
    fs.writeFileSync(path.join(outDir, "four-circles-shown-expected.png"), encodePng(scaled.expected));
    fs.writeFileSync(path.join(outDir, "four-circles-shown-difference.png"), encodePng(scaled.difference));
  }
  check(scaled.differing === 0, `the picture on the screen is the headless picture scaled to ${shown.width}x${shown.height} ` +
                                `by nearest pixels (${scaled.differing} pixels differ)`);

  const pageShot = path.join(outDir, "page-four-circles.png");
  await page.screenshot({ path: pageShot });
  if (options["docs-screenshot"]) fs.copyFileSync(pageShot, options["docs-screenshot"]);

  // Full screen: the picture alone (the controls, shown for a moment as the mouse moves over the
  // picture, leave by themselves); a click brings them back and is no key.
  await page.locator("#fullscreen").click();
  await waitFor(page, () => document.fullscreenElement !== null, null, 5000);
  await waitFor(page, () => getComputedStyle(document.getElementById("panel")).visibility === "hidden", null, 6000);
  const full = await page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return { id: document.fullscreenElement.id, width: box.width, height: box.height, screen: [screen.width, screen.height] };
  });
  check(full.id === "app" && Math.round((full.width * 3) / 4) === full.height &&
        (full.width === full.screen[0] || full.height === full.screen[1]),
        `full screen shows the picture alone, as large as the screen allows (${full.width}x${full.height} on ` +
        `${full.screen.join("x")}), and the controls leave`);
  const waitsBefore = (await state(page)).waits;
  await page.mouse.move(100, 100);
  await page.mouse.move(200, 150);
  await waitFor(page, () => getComputedStyle(document.getElementById("panel")).visibility === "visible", null, 5000);
  const afterMove = await state(page);
  check(afterMove.waiting && afterMove.waits === waitsBefore && afterMove.scene.row === 1,
        "in full screen a move of the mouse brings the controls back, and is no key to the show");
  await page.locator("#fullscreen").click();
  await waitFor(page, () => document.fullscreenElement === null && document.getElementById("fullscreen").textContent === "Full screen",
                null, 5000);
  check(true, "the same button leaves full screen");

  await page.keyboard.press("Escape");
  await waitFor(page, () => Aw.testView.ended !== null, null, 10000);
  const ended = await state(page);
  check(ended.ended.status === 0, `ESC ends the show with status 0 (status ${ended.ended.status})`);
  check(await page.locator("#status").isVisible() && (await page.locator("#status").textContent()) === "The show has ended.",
        "the page says the show has ended");
  check(await page.locator("#again").isVisible(), "a button offers to start again");
  const restored = await readCanvas(page);
  const uniform = restored.rgb.every((v, i) => v === restored.rgb[i % 3]);
  check(restored.width === 640 && restored.height === 350 && uniform && restored.rgb[0] === 0,
        `the canvas shows the restored text mode, cleared (${restored.width}x${restored.height})`);
  measure(`most call stack kept while the show yielded: ${ended.savedStackPeak} bytes`);

  await page.locator("#again").click();
  await waitFor(page, () => Aw.testView.frames > 0 && Aw.testView.ended === null, null, 30000);
  check(true, "starting again opens the show anew");
}

// The keys the page hands to the show, typed during the title (which reads none, so they wait in
// the keyboard buffer); which of them keep the browser from its own use; and keys after a click
// anywhere on the page.
async function keys(opened) {
  const { context, page } = await openShow(`?start-time=${startTime}`);
  opened.push(context);
  await waitFor(page, () => Aw.testView.frames > 0, null, 30000);
  await page.evaluate(() => {
    window.keyLog = [];
    window.addEventListener("keydown", (e) => window.keyLog.push([e.key, e.defaultPrevented]));
  });
  const keys = [
    ["a", [97]], ["Shift+Z", [90]], ["Space", [32]], ["Enter", [13]], ["Backspace", [8]], ["Tab", [9]],
    ["ArrowUp", [0, 72]], ["ArrowDown", [0, 80]], ["ArrowLeft", [0, 75]], ["ArrowRight", [0, 77]],
    ["Home", [0, 71]], ["End", [0, 79]], ["PageUp", [0, 73]], ["PageDown", [0, 81]],
    ["Insert", [0, 82]], ["Delete", [0, 83]], ["F1", [0, 59]], ["F5", [0, 63]], ["F10", [0, 68]],
    ["F11", [0, 133]], ["F12", [0, 134]], ["Control+c", [3]],
  ];
  const titleScene = await state(page);
  for (const [key] of keys) await page.keyboard.press(key);
  // A Latin-1 letter, and a character the old keyboard had no key for.
  await page.evaluate(() => {
    for (const key of ["é", "€"]) window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true }));
  });
  const expected = [...keys.map(([, codes]) => codes), [233]];
  await waitFor(page, (n) => Aw.testView.keystrokes.length >= n, expected.length, 10000);
  const got = await state(page);
  check(titleScene.scene.name === "title" && !titleScene.waiting, "the keys were typed during the title");
  const same = JSON.stringify(got.keystrokes) === JSON.stringify(expected);
  check(same, `the page's ${expected.length} keys reach the show as the desktop host's keystrokes` +
              (same ? "" : `\n       got      ${JSON.stringify(got.keystrokes)}\n       expected ${JSON.stringify(expected)}`));
  const log = await page.evaluate(() => window.keyLog);
  const notPrevented = log.filter(([, prevented]) => !prevented).map(([key]) => key);
  check(JSON.stringify(notPrevented) === JSON.stringify(["Shift", "Control", "c", "€"]),
        `the browser's default action is prevented for the keys the show takes (left alone: ${notPrevented.join(" ")})`);

  // A click anywhere (text, a button, the menu) leaves the keys the show's: a key after it reaches
  // the show, and neither Space nor Enter works the control clicked last.
  const clicks = [
    ["the caption", () => page.locator("#caption").click(), "q", [113]],
    ["the hint", () => page.locator("#hint").click(), "w", [119]],
    ["Pause, twice", async () => {
      await page.locator("#pause").click();
      await page.locator("#pause").click();
    }, "Space", [32]],
    ["Pause", () => page.locator("#pause").click(), "Enter", [13]],
    ["the pattern menu", () => page.locator("#patterns").focus(), "ArrowDown", [0, 80]],
  ];
  for (const [what, click, key, codes] of clicks) {
    await click();
    const before = (await state(page)).keystrokes.length;
    await page.keyboard.press(key);
    await waitFor(page, (n) => Aw.testView.keystrokes.length > n, before, 10000);
    const after = await state(page);
    const menu = await page.locator("#patterns").inputValue();
    check(JSON.stringify(after.keystrokes.at(-1)) === JSON.stringify(codes) && !after.paused && menu === "",
          `after a click on ${what}, ${key} reaches the show (${JSON.stringify(after.keystrokes.at(-1))}), ` +
          `the page is not paused and the menu unchanged`);
  }
}

// The whole show at full speed: a space at every wait, an x for a pattern that runs on.
async function wholeShow(opened) {
  const { context, page } = await openShow(`?start-time=${startTime}&speed=max`);
  opened.push(context);
  const start = Date.now();
  let lastScene = "", sceneSince = Date.now(), lastWaits = -1;
  for (;;) {
    const s = await state(page);
    if (s.ended || Date.now() - start > 180000) break;
    const scene = `${s.scene.row} ${s.waits}`;
    if (scene !== lastScene) {
      lastScene = scene;
      sceneSince = Date.now();
    }
    if (s.waiting && s.waits !== lastWaits) {
      lastWaits = s.waits;
      await page.keyboard.press("Space");
    } else if (!s.waiting && Date.now() - sceneSince > 1500) {
      sceneSince = Date.now();
      await page.keyboard.press("x");
    }
    await page.waitForTimeout(20);
  }
  const s = await state(page);
  check(s.ended && s.ended.status === 0, `the whole show plays to its end at full speed (${s.ended ? "ended" : "still running"})`);
  const rows = s.scenes.filter((row) => row > 0);
  check(JSON.stringify(rows) === JSON.stringify(Array.from({ length: 26 }, (_, i) => i + 1)),
        `every pattern is played, in order (${rows.length} of 26)`);
  measure(`whole show at full speed in ${((Date.now() - start) / 1000).toFixed(1)} s, ` +
          `most call stack kept while yielding: ${s.savedStackPeak} bytes`);
}

// Bad addresses: the page says what is wrong in its own words, with what is allowed, the show
// does not start, and a button starts it with the defaults.
async function badAddresses(opened) {
  const cases = [
    ["?start-time=noon", '"start-time=noon" in the address is not a start time: give seconds after midnight, from 0 to 86399.999'],
    ["?speed=100", '"speed=100" in the address is not a speed: give a number from 0.25 to 64'],
    ["?speed=%00", '"speed=\\x00" in the address is not a speed: give a number from 0.25 to 64 (1 is the show\'s own pace), or max.'],
    ["?pattern=27", '"pattern=27" in the address is not a pattern of the show: give a number from 1 to 26.'],
    ["#0", '"#0" in the address is not a pattern of the show: give a number from 1 to 26.'],
    ["?keys=space+jump", '(unknown key "jump" in key script item 2 (column 7))'],
  ];
  for (const [address, words] of cases) {
    const { context, page } = await openShow(address);
    opened.push(context);
    await waitFor(page, () => Aw.testView.ended !== null, null, 30000);
    const s = await state(page);
    const text = await page.locator("#status").textContent();
    const buttons = [await page.locator("#defaults").isVisible(), await page.locator("#again").isVisible()];
    check(s.ended.status === 2 && text.startsWith("The show cannot start: ") && text.includes(words) && text.endsWith(".") &&
          s.scenes.length === 0 && buttons[0] && !buttons[1],
          `${address} is refused in the page's words, whole, with a button for the defaults ("${text}")`);
    if (address === "?speed=100") {
      await page.locator("#defaults").click();
      await waitFor(page, () => Aw.testView.frames > 0 && Aw.testView.ended === null, null, 30000);
      check(new URL(page.url()).search === "" && new URL(page.url()).hash === "",
            `the button starts the show with the defaults (${page.url()})`);
    }
    await context.close();
  }
}

// ?keys= plays a key script into the page: here a space at the introduction, an x a second after
// it (which stops Four Circles) and a space at the wait that follows.
async function keyScript(opened) {
  const { context, page } = await openShow(`?start-time=${startTime}&keys=space+x%401+space`);
  opened.push(context);
  await waitFor(page, () => Aw.testView.scene.row === 2, null, 30000);
  const s = await state(page);
  check(JSON.stringify(s.scenes.filter((row) => row > 0)) === "[1,2]" && s.keystrokes.length === 0,
        `the key script walks the show with no key typed (rows ${s.scenes.join(",")})`);
}

// The pattern menu and #N start the show at that row: the canvas, when the row first waits, is the
// headless runner's picture for the arguments that the page says take a headless run there.
async function startAtRow(opened) {
  const { context, page } = await openShow(`?start-time=${startTime}&speed=max`);
  opened.push(context);
  await waitFor(page, () => Aw.testView.frames > 0, null, 30000);
  const ways = [
    ["the pattern menu", 7, () => page.locator("#patterns").selectOption("7")],
    ["#20", 20, () => page.evaluate(() => (location.hash = "20"))],
  ];
  for (const [way, row, choose] of ways) {
    const started = Date.now();
    await Promise.all([page.waitForEvent("load"), choose()]);
    await waitFor(page, (r) => Aw.testView.scene.row === r && Aw.testView.waiting, row, 60000);
    const s = await state(page);
    measure(`${way}: row ${row} began ${((Date.now() - started) / 1000).toFixed(2)} s after the choice (${s.startArgs})`);
    const snapshots = headlessSnapshots(s.startArgs.split(" "));
    const ofRow = Object.keys(snapshots).filter((name) => name.startsWith(`${String(row).padStart(2, "0")}-`));
    const canvas = await readCanvas(page);
    const differing = ofRow.length === 1 ? comparePicturesAndKeep(`row-${row}`, canvas, decodePng(fs.readFileSync(snapshots[ofRow[0]]))) : -1;
    check(differing === 0 && s.scenes[0] === row && s.frames > 0,
          `${way} starts the show at row ${row}: the canvas is the headless ${ofRow[0]} for ${s.startArgs} ` +
          `(${differing} pixels differ), and no earlier row was shown (${s.scenes.join(",")})`);
    const caption = await page.locator("#caption").textContent();
    check(caption.startsWith(`${row}/26 `), `the caption says row ${row} ("${caption}")`);
  }
}

// A phone with touch: taps on the picture alone pass the introduction and three patterns (a tap
// while a pattern draws stops it; the next starts the next one); full screen and its controls;
// Stop ends the show.
async function phoneTaps(opened) {
  const { context, page } = await openShow(`?start-time=${startTime}`, PHONE_UPRIGHT);
  opened.push(context);
  await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
  const start = Date.now();
  let taps = 0;
  while (Date.now() - start < 90000) {
    const s = await state(page);
    if (s.scene.row >= 4) break;
    const before = `${s.scene.row} ${s.waits} ${s.keystrokes.length}`;
    await page.tap("#screen");
    taps++;
    await waitFor(page, (b) => `${Aw.testView.scene.row} ${Aw.testView.waits} ${Aw.testView.keystrokes.length}` !== b, before, 60000);
    await page.waitForTimeout(300);
  }
  const s = await state(page);
  check(s.scene.row === 4 && JSON.stringify(s.scenes.filter((row) => row > 0)) === "[1,2,3,4]" &&
        s.keystrokes.every((codes) => JSON.stringify(codes) === "[32]"),
        `${taps} taps pass the introduction and rows 1 to 3, each a space (now at row ${s.scene.row})`);
  // Full screen: the controls leave; the first tap on the picture brings them back and is no key,
  // the next one is the space bar.
  await page.tap("#fullscreen");
  await waitFor(page, () => document.fullscreenElement !== null, null, 5000);
  const panelShown = () => page.evaluate(() => getComputedStyle(document.getElementById("panel")).visibility === "visible");
  await waitFor(page, () => getComputedStyle(document.getElementById("panel")).visibility === "hidden", null, 6000);
  const typed = (await state(page)).keystrokes.length;
  await page.tap("#screen");
  await page.waitForTimeout(300);
  const revealed = await panelShown();
  const afterReveal = (await state(page)).keystrokes.length;
  await page.tap("#screen");
  await waitFor(page, (n) => Aw.testView.keystrokes.length > n, typed, 10000);
  check(revealed && afterReveal === typed, "in full screen a tap brings the controls back and is no key; the next tap is the space bar");
  await page.tap("#fullscreen");
  await waitFor(page, () => document.fullscreenElement === null, null, 5000);

  await page.tap("#stop");
  await waitFor(page, () => Aw.testView.ended !== null, null, 10000);
  check((await state(page)).ended.status === 0, "a tap on Stop ends the show, as ESC does");
}

// Text that lies outside the window or is cut, where the window does not scroll sideways.
async function layoutProblems(page) {
  return page.evaluate(() => {
    const problems = [];
    const vw = innerWidth, vh = innerHeight;
    if (document.documentElement.scrollWidth > vw) {
      problems.push(`the page is ${document.documentElement.scrollWidth} px wide in a ${vw} px window`);
    }
    const shown = (el) => {
      for (let e = el; e; e = e.parentElement) {
        const s = getComputedStyle(e);
        if (s.display === "none" || s.visibility === "hidden" || Number(s.opacity) === 0) return false;
      }
      const r = el.getBoundingClientRect();
      return r.width > 0 && r.height > 0;
    };
    const ownText = (el) => [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
    let checked = 0;
    const measureText = document.createElement("canvas").getContext("2d");
    for (const el of document.querySelectorAll("body *")) {
      if (!(ownText(el) || el.tagName === "SELECT") || ["OPTION", "NOSCRIPT", "SCRIPT"].includes(el.tagName) || !shown(el)) continue;
      checked++;
      const r = el.getBoundingClientRect();
      const name = `${el.id ? "#" + el.id : el.tagName.toLowerCase()} "${(el.tagName === "SELECT" ? el.selectedOptions[0].text : el.textContent).trim().slice(0, 24)}"`;
      if (r.left < -0.5 || r.top < -0.5 || r.right > vw + 0.5 || r.bottom > vh + 0.5) {
        problems.push(`${name} lies outside the window (${[r.left, r.top, r.right, r.bottom].map(Math.round).join(",")})`);
      }
      // A word broken across lines shows as more lines than the text has words.
      const range = document.createRange();
      range.selectNodeContents(el);
      const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
      const words = (el.tagName === "SELECT" ? "" : el.textContent).trim().split(/\s+/).length;
      if (el.tagName !== "SELECT" && lines > words) problems.push(`${name} breaks a word across lines (${lines} lines for ${words} words)`);
      if (el.clientWidth > 0 && (el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1)) {
        problems.push(`${name} is cut (${el.scrollWidth}x${el.scrollHeight} in ${el.clientWidth}x${el.clientHeight})`);
      }
      for (let a = el.parentElement; a && a !== document.body; a = a.parentElement) {
        const s = getComputedStyle(a);
        if (s.overflowX === "visible" && s.overflowY === "visible") continue;
        const b = a.getBoundingClientRect();
        if (r.left < b.left - 0.5 || r.right > b.right + 0.5 || r.top < b.top - 0.5 || r.bottom > b.bottom + 0.5) {
          problems.push(`${name} is cut by ${a.id ? "#" + a.id : a.tagName.toLowerCase()}`);
        }
      }
      if (el.tagName === "SELECT") {
        // The chosen option's text beside the menu's arrow.
        const s = getComputedStyle(el);
        measureText.font = `${s.fontWeight} ${s.fontSize} ${s.fontFamily}`;
        const width = measureText.measureText(el.selectedOptions[0].text).width;
        const room = el.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight) - 20;
        if (width > room) problems.push(`${name} shows ${Math.round(width)} px of text in ${Math.round(room)} px`);
      }
    }
    for (const el of document.querySelectorAll("button, select")) {
      if (!shown(el)) continue;
      const r = el.getBoundingClientRect();
      if (r.width < 44 || r.height < 44) problems.push(`${el.id} is ${Math.round(r.width)}x${Math.round(r.height)}, too small for a thumb`);
    }
    return { problems, checked };
  });
}

async function boxes(page) {
  return page.evaluate(() => Object.fromEntries(["screen", "panel", "stage"].map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [id, { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }];
  })));
}

// Upright and lying at phone size, and a desktop window: at the introduction, at a refused
// address, at the end and (on the phones) in full screen with the controls shown, no text lies
// outside the window or is cut, the picture is as large as fits with the controls below it or
// beside it, and the safe areas are kept clear.
async function layout(opened) {
  const sizes = [
    ["phone-upright", PHONE_UPRIGHT, { top: 47, bottom: 34, left: 0, right: 0 }],
    ["phone-lying", PHONE_LYING, { top: 0, bottom: 21, left: 47, right: 47 }],
    ["desktop", DESKTOP, null],
  ];
  for (const [name, device, insets] of sizes) {
    const w = device.viewport.width, h = device.viewport.height;
    const moments = [["introduction", `?start-time=${startTime}`], ["refused", "?speed=100"], ["end", `?start-time=${startTime}`]];
    if (device.hasTouch) moments.push(["full screen", `?start-time=${startTime}`]);
    for (const [moment, address] of moments) {
      const context = await newContext(device);
      opened.push(context);
      const page = await openPage(context);
      if (insets) await (await context.newCDPSession(page)).send("Emulation.setSafeAreaInsetsOverride", { insets });
      await page.goto(`${baseUrl}/index.html${address}`);
      if (moment === "introduction" || moment === "full screen") {
        await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
      }
      if (moment === "full screen") {
        // The controls over the picture, as a touch brings them back.
        await page.tap("#fullscreen");
        await waitFor(page, () => document.fullscreenElement !== null, null, 5000);
        await waitFor(page, () => getComputedStyle(document.getElementById("panel")).visibility === "hidden", null, 6000);
        await page.tap("#screen");
        await waitFor(page, () => getComputedStyle(document.getElementById("panel")).opacity === "1", null, 5000);
      }
      if (moment === "end") {
        await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
        await page.keyboard.press("Escape");
      }
      if (moment === "refused" || moment === "end") await waitFor(page, () => Aw.testView.ended !== null, null, 30000);
      await page.waitForTimeout(200);
      const shot = path.join(outDir, `layout-${name}-${moment.replace(" ", "-")}.png`);
      await page.screenshot({ path: shot });
      const { problems, checked } = await layoutProblems(page);
      check(problems.length === 0 && checked >= 3,
            `${name} ${w}x${h} at the ${moment}: ${checked} pieces of text, all inside the window and whole` +
            (problems.length ? `\n       ${problems.join("\n       ")}` : ""));
      if (moment !== "introduction") continue;

      const b = await boxes(page);
      const safe = insets || { top: 0, bottom: 0, left: 0, right: 0 };
      const room = { width: w - safe.left - safe.right, height: h - safe.top - safe.bottom };
      const upright = h > w;
      const largest = upright ? Math.abs(b.screen.width - room.width) <= 1 : Math.abs(b.screen.height - room.height) <= 1 ||
                                Math.abs(b.stage.width - (room.width - b.panel.width)) <= 1;
      const placed = upright ? b.panel.top >= b.screen.bottom - 0.5 : b.panel.left >= b.screen.right - 0.5;
      check(largest && placed, `${name}: the picture is as large as fits (${Math.round(b.screen.width)}x${Math.round(b.screen.height)} ` +
                               `of ${room.width}x${room.height}), the controls ${upright ? "below" : "beside"} it`);
      const clear = b.screen.top >= safe.top - 0.5 && b.screen.left >= safe.left - 0.5 && b.panel.bottom <= h - safe.bottom + 0.5 &&
                    b.panel.right <= w - safe.right + 0.5 && b.screen.right <= w - safe.right + 0.5;
      if (insets) check(clear, `${name}: the picture and controls keep clear of the safe areas (${JSON.stringify(insets)})`);
    }
  }
  // The page's own motion, for those who ask for less, and for the others.
  for (const motion of ["reduce", "no-preference"]) {
    const { context, page } = await openShow(`?start-time=${startTime}`, DESKTOP, { reducedMotion: motion });
    opened.push(context);
    const durations = await page.evaluate(() => ["next", "patterns"].map((id) => getComputedStyle(document.getElementById(id)).transitionDuration));
    const still = durations.every((d) => d === "0s");
    check(motion === "reduce" ? still : !still, `with ${motion} motion the page's transitions are ${durations.join(", ")}`);
  }
}

// Pause holds the show's time; so does a hidden tab, and on return nothing is caught up. Row 13
// draws all the time, so the time of the latest picture follows emulated time closely.
async function holding(opened) {
  const { context, page } = await openShow(`?start-time=${startTime}#13`);
  opened.push(context);
  await waitFor(page, () => Aw.testView.scene.row === 13 && Aw.testView.frames > 10, null, 60000);
  const emulated = async () => (await state(page)).emulatedSeconds;
  // Emulated time over `ms` of the browser's.
  const over = async (ms) => {
    const before = await emulated();
    await sleep(ms);
    return (await emulated()) - before;
  };
  // Emulated time from just before `release` to 0.5 s after it, beside the browser's: a burst of
  // catching up would show as more emulated time than browser time.
  const afterRelease = async (release) => {
    const before = await emulated();
    const start = Date.now();
    await release();
    await sleep(500);
    return { emulated: (await emulated()) - before, browser: (Date.now() - start) / 1000 };
  };
  const steady = ({ emulated, browser }) => emulated > browser - 0.15 && emulated < browser + 0.04;
  const seconds = ({ emulated, browser }) => `${emulated.toFixed(2)} s in ${browser.toFixed(2)} s`;

  const running = await over(1000);
  await page.locator("#pause").click();
  await sleep(100);
  const paused = await over(1500);
  const caption = await page.locator("#caption").textContent();
  // (clicked from inside the page, so the browser time measured is the show's own)
  const resumed = await afterRelease(() => page.evaluate(() => document.getElementById("pause").click()));
  check(running > 0.8 && running < 1.2 && paused === 0 && caption.endsWith("paused") && steady(resumed),
        `Pause stops emulated time (${running.toFixed(2)} s a second running, ${paused.toFixed(2)} s in 1.5 s paused; ` +
        `caption "${caption}"), and it goes on at its pace after, with no burst (${seconds(resumed)})`);

  // The tab hidden for 2 s, then shown: the browser says so as it would (the headless window is
  // never hidden for real).
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await sleep(100);
  const hidden = await over(2000);
  const back = await afterRelease(() => setHidden(false));
  check(hidden === 0 && steady(back), `a hidden tab stops emulated time (${hidden.toFixed(2)} s in 2 s hidden), and it goes on ` +
                                      `at its pace on return, with no burst (${seconds(back)})`);
}

// The first visit over a slow link: the loading screen paints as soon as the page arrives and
// counts the bytes received; the first picture of the show follows.
async function slowLink(opened) {
  const { context, page } = await openShow(undefined);
  opened.push(context);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8,
  });
  const texts = new Set();
  const watching = (async () => {
    await page.waitForSelector("#loading-text", { timeout: 30000 });
    while (!(await page.evaluate(() => Aw.testView.firstPictureMs !== null).catch(() => false))) {
      const text = await page.locator("#loading-text").textContent().catch(() => null);
      if (text) texts.add(text);
      await sleep(25);
    }
  })();
  await page.goto(`${baseUrl}/index.html?start-time=${startTime}`, { waitUntil: "commit" });
  await page.waitForSelector("#loading", { state: "visible", timeout: 30000 });
  await page.screenshot({ path: path.join(outDir, "loading.png") });
  await waitFor(page, () => Aw.testView.firstPictureMs !== null, null, 30000);
  await watching;
  const times = await page.evaluate(() => {
    const navigation = performance.getEntriesByType("navigation")[0];
    const paint = performance.getEntriesByName("first-contentful-paint")[0] || performance.getEntriesByName("first-paint")[0];
    return { responseEnd: navigation.responseEnd, paint: paint ? paint.startTime : null, picture: Aw.testView.firstPictureMs };
  });
  const counted = [...texts].filter((t) => /[\d,]+ of [\d,]+ bytes/.test(t));
  measure(`over 1.6 Mbit/s with 150 ms latency: page arrived at ${Math.round(times.responseEnd)} ms, loading screen ` +
          `painted at ${Math.round(times.paint)} ms, first picture at ${Math.round(times.picture)} ms`);
  // The times depend on the machine's load: they are measured against their goals, not checked.
  const paintMs = Math.round(times.paint - times.responseEnd);
  measure(`loading screen painted ${paintMs} ms after the page's arrival (goal ${LOADING_PAINT_GOAL_MS} ms: ` +
          `${paintMs <= LOADING_PAINT_GOAL_MS ? "met" : "missed"}); first picture at ${Math.round(times.picture)} ms ` +
          `(goal ${FIRST_PICTURE_GOAL_MS} ms: ${times.picture <= FIRST_PICTURE_GOAL_MS ? "met" : "missed"})`);
  check(times.paint !== null && times.paint < times.picture,
        `the loading screen is painted before the first picture (at ${Math.round(times.paint)} and ${Math.round(times.picture)} ms)`);
  check(counted.length >= 2, `the loading screen counts the bytes received (${counted.length} counts seen, last "${counted.at(-1)}")`);
}

// A first visit, counted in bytes on the wire by a server of its own (the page and everything the
// service worker keeps); then a second visit with the browser offline; then a new build, whose
// worker replaces the cache.
async function visits(opened) {
  const own = await serve(site);
  const sockets = new Set();
  own.on("connection", (socket) => sockets.add(socket));
  let requests = 0;
  own.on("request", () => requests++);
  const ownUrl = `http://127.0.0.1:${own.address().port}`;
  try {
    const context = await newContext(DESKTOP);
    opened.push(context);
    const page = await openPage(context);
    const encodings = {};
    page.on("response", (response) => {
      const name = new URL(response.url()).pathname.slice(1) || "index.html";
      encodings[name] = response.headers()["content-encoding"] || "none";
    });
    await page.goto(`${ownUrl}/index.html?start-time=${startTime}`);
    await waitFor(page, () => Aw.testView.frames > 0, null, 30000);
    const kept = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 200; i++) {
        const names = await caches.keys();
        if (names.length === 1) {
          const files = (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname.slice(1));
          if (files.length >= 8) return { name: names[0], files };
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      return null;
    });
    await sleep(500);
    const bytes = [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
    const plain = fs.readdirSync(site).filter((f) => !/\.(br|gz)$/.test(f)).reduce((sum, f) => sum + fs.statSync(path.join(site, f)).size, 0);
    measure(`first visit: ${bytes} bytes on the wire in ${requests} requests, the service worker's included ` +
            `(the files are ${plain} bytes uncompressed); encodings: ${Object.entries(encodings).map(([f, e]) => `${f} ${e}`).join(", ")}`);
    check(kept && ["index.html", "bridge.js", "controls.js", "flash.js", "kiosk.js", "loading.js", "test-view.js", "crt.js", "arcweavers.js", "arcweavers.wasm",
                  "manifest.webmanifest", "icon-192.png"].every((f) => kept.files.includes(f)),
          `the service worker keeps the page's files (${kept ? `${kept.name}: ${kept.files.join(" ")}` : "nothing kept"})`);
    check(encodings["arcweavers.wasm"] === "br" && encodings["arcweavers.js"] === "br", "the script and the wasm come compressed with brotli");
    check(bytes <= FIRST_VISIT_GOAL_BYTES, `a first visit moves at most ${FIRST_VISIT_GOAL_BYTES} bytes (${bytes})`);

    // The app: its manifest as the browser reads it, and nothing keeping it from being installed
    // but the private window the test runs in.
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send("Page.getAppManifest");
    const parsed = JSON.parse(manifest.data || "{}");
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    const blocking = installabilityErrors.map((e) => e.errorId).filter((id) => id !== "in-incognito");
    check(manifest.errors.length === 0 && parsed.name === "Arc Weavers" && parsed.theme_color === "#000000" &&
          parsed.icons.some((icon) => icon.sizes === "512x512") && blocking.length === 0,
          `the app manifest names the show, with a dark theme colour and icons, and the page can be installed ` +
          `(${blocking.length ? blocking.join(", ") : "nothing in the way"})`);

    // A second visit with the browser offline and the server gone.
    await page.close();
    own.closeAllConnections();
    await new Promise((resolve) => own.close(resolve));
    await context.setOffline(true);
    const offline = await openPage(context, undefined);
    await offline.goto(`${ownUrl}/index.html?start-time=${startTime}`);
    await waitFor(offline, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
    await offline.keyboard.press("Space");
    await waitFor(offline, () => Aw.testView.scene.row === 1, null, 30000);
    check(true, "a second visit, with the browser offline and the server gone, plays the show");
    await offline.close();
  } finally {
    own.close();
  }

  // A new build: the same site with another controls.js and its worker stamped anew. The worker
  // that comes with it fills a cache of its own and deletes the old one.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "aw-site-"));
  try {
    fs.cpSync(site, copy, { recursive: true });
    const copyServer = await serve(copy);
    try {
      const context = await newContext(DESKTOP);
      opened.push(context);
      const page = await openPage(context, undefined);
      const copyUrl = `http://127.0.0.1:${copyServer.address().port}`;
      await page.goto(`${copyUrl}/index.html?start-time=${startTime}`);
      await waitFor(page, () => Aw.testView.frames > 0, null, 30000);
      const first = await page.evaluate(async () => (await navigator.serviceWorker.ready, await caches.keys()));
      for (const f of ["controls.js.br", "controls.js.gz"]) fs.rmSync(path.join(copy, f));
      fs.appendFileSync(path.join(copy, "controls.js"), "\n// the next build\n");
      const worker = fs.readFileSync(path.join(copy, "sw.js"), "utf8").replace(/const BUILD = "[0-9a-f]+"/, 'const BUILD = "next"');
      fs.writeFileSync(path.join(copy, "sw.js"), worker);
      for (const f of ["sw.js.br", "sw.js.gz"]) fs.rmSync(path.join(copy, f));
      const after = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        for (let i = 0; i < 200; i++) {
          const names = await caches.keys();
          if (names.length === 1 && names[0] === "arcweavers-next") {
            const script = await (await (await caches.open(names[0])).match("controls.js")).text();
            return { names, renewed: script.includes("the next build") };
          }
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
        return { names: await caches.keys(), renewed: false };
      });
      check(first.length === 1 && after.renewed, `a new build's worker replaces the cache (${first.join(" ")} -> ${after.names.join(" ")})`);
    } finally {
      copyServer.close();
    }
  } finally {
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

// ---- what a newcomer meets ------------------------------------------------------------------

// An address as sharing sites pass it on: the parameters the page does not know are named once on
// the console and left aside; ?pattern= takes a pattern's name as --pattern does; the tab's title
// names the pattern.
async function sharedAddresses(opened) {
  const cases = [
    ["?utm_source=newsletter&pattern=sine+harmonics&fbclid=IwAR0x", 8, "Sine Harmonics", ["utm_source", "fbclid"]],
    ["?pattern=TURTLE%20STAR%20145", 12, "Turtle Star 145", []],
  ];
  for (const [address, row, name, leftAside] of cases) {
    const context = await newContext(DESKTOP);
    opened.push(context);
    const page = await openPage(context);
    const said = [];
    page.on("console", (message) => said.push(message.text()));
    await page.goto(`${baseUrl}/index.html${address}&start-time=${startTime}`);
    await waitFor(page, (r) => Aw.testView.scene.row === r, row, 60000);
    const s = await state(page);
    const told = said.filter((text) => text.includes("not something the page takes"));
    check(s.ended === null && s.scenes[0] === row && JSON.stringify(s.leftAside) === JSON.stringify(leftAside) &&
          told.length === (leftAside.length ? 1 : 0) && leftAside.every((n) => told[0].includes(`"${n}"`)) &&
          (!told.length || told[0].includes("it takes start-time, speed,")),
          `${address} starts the show at row ${row}, with ${leftAside.join(" and ") || "nothing"} left aside ` +
          `(${told.length ? told[0] : "nothing said"})`);
    check(s.title === `Arc Weavers \u2014 ${name}`, `the tab's title names the pattern ("${s.title}")`);
  }
  // Before the first pattern, and once the show is over, the title is the show's alone.
  const { context, page } = await openShow(`?start-time=${startTime}`);
  opened.push(context);
  await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
  const atIntroduction = (await state(page)).title;
  await page.keyboard.press("Escape");
  await waitFor(page, () => Aw.testView.ended !== null, null, 10000);
  const atEnd = (await state(page)).title;
  check(atIntroduction === "Arc Weavers" && atEnd === "Arc Weavers", `the title at the introduction and the end ("${atIntroduction}", "${atEnd}")`);
}

// Stop ends the show in one press, in patterns that throw away the key that stops them and then
// wait for another (7, and 16, which draws until a key), while they draw; and the failure page's
// caption says how to leave it.
async function stopAndFailure(opened) {
  for (const row of [7, 16]) {
    const { context, page } = await openShow(`?start-time=${startTime}#${row}`);
    opened.push(context);
    await waitFor(page, (r) => Aw.testView.scene.row === r && !Aw.testView.waiting && Aw.testView.frames > 5, row, 60000);
    await page.locator("#stop").click();
    await waitFor(page, () => Aw.testView.ended !== null, null, 10000).catch(() => {});
    const s = await state(page);
    check(s.ended && s.ended.status === 0, `one press of Stop ends the show in row ${row} while it draws ` +
                                           `(${s.ended ? `status ${s.ended.status}` : `still at row ${s.scene.row}, waiting ${s.waiting}`})`);
  }
  // (a display without the first pattern's mode: the failure page follows the introduction)
  const { context, page } = await openShow(`?start-time=${startTime}&without-mode=640x350x16`);
  opened.push(context);
  await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
  await page.keyboard.press("Space");
  await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "failure-page", null, 30000);
  const caption = await page.locator("#caption").textContent();
  check(caption.endsWith("press the space bar"), `the failure page's caption says to press the space bar ("${caption}")`);
}

// Full screen at the end: the way to start again is in view at once, not only after the mouse moves.
async function endInFullScreen(opened) {
  const { context, page } = await openShow(`?start-time=${startTime}`);
  opened.push(context);
  await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
  await page.locator("#fullscreen").click();
  await waitFor(page, () => document.fullscreenElement !== null, null, 5000);
  await page.locator("#stop").click();
  await waitFor(page, () => Aw.testView.ended !== null, null, 10000);
  await sleep(3600);  // longer than the controls stay after a touch
  const shown = await page.evaluate(() => {
    const again = document.getElementById("again");
    return getComputedStyle(document.getElementById("panel")).visibility === "visible" && again.getBoundingClientRect().height > 0;
  });
  check(shown && (await page.evaluate(() => document.fullscreenElement !== null)),
        "after Stop in full screen, \"Start again\" stays in view");
}

// The flash notice on a first visit: it holds the show until answered; the answer is kept for the
// next visit; a browser that prefers reduced motion has "Reduce flashing" as its default; the
// address (?flash-guard=, ?kiosk) decides without asking.
async function flashNotice(opened) {
  for (const [motion, answer, guard] of [["no-preference", "#as-made", false], ["reduce", "#reduce-flashing", true]]) {
    const context = await newContext(DESKTOP, { firstVisit: true });
    opened.push(context);
    const page = await openPage(context);
    // Chromium's own switch for the media feature, as a viewer's setting turns it on.
    await (await context.newCDPSession(page)).send("Emulation.setEmulatedMedia", {
      features: [{ name: "prefers-reduced-motion", value: motion }],
    });
    await page.goto(`${baseUrl}/index.html?start-time=${startTime}`);
    await waitFor(page, () => Aw.testView.flashGuard.notice, null, 30000);
    await sleep(1500);
    const before = await state(page);
    const defaultOne = await page.evaluate(() => document.querySelector("#notice-choices .default").id);
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check(await page.locator("#notice").isVisible() && before.held && before.scene.name === "title" && before.waits === 0 &&
          before.flashGuard.on === guard && defaultOne === (guard ? "reduce-flashing" : "as-made") && focused === defaultOne,
          `with ${motion} motion a first visit shows the flash notice and holds the show (at ${before.scene.name}), ` +
          `"${defaultOne}" its default and the guard ${guard ? "on" : "off"}`);
    await page.locator(answer).click();
    await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.name === "introduction", null, 30000);
    const after = await state(page);
    const label = await page.locator("#flash").textContent();
    check(!after.flashGuard.notice && after.flashGuard.on === guard && after.flashGuardInShow === guard &&
          label === `Reduce flashing: ${guard ? "on" : "off"}`,
          `${answer} starts the show with the guard ${guard ? "on" : "off"} (the control says "${label}")`);
    await page.reload();
    await waitFor(page, () => Aw.testView.frames > 0, null, 30000);
    await sleep(300);
    const again = await state(page);
    check(!again.flashGuard.notice && again.flashGuard.from === "remembered" && again.flashGuard.on === guard,
          `the next visit asks nothing and keeps the guard ${guard ? "on" : "off"} (${again.flashGuard.from})`);
    // The control switches it, and the switch is kept too.
    await page.locator("#flash").click();
    await page.reload();
    await waitFor(page, () => Aw.testView.frames > 0, null, 30000);
    const switched = await state(page);
    check(switched.flashGuard.on === !guard && switched.flashGuardInShow === !guard && !switched.flashGuard.notice,
          `the control switches the guard, and the switch is kept`);
    // ... and switches the show's guard as it plays.
    await page.locator("#flash").click();
    check((await state(page)).flashGuardInShow === guard, "the control switches the show's guard while it plays");
  }
  const addresses = [["?flash-guard=on", true, "address"], ["?flash-guard=off", false, "address"], ["?kiosk", true, "kiosk"]];
  for (const [address, on, from] of addresses) {
    const context = await newContext(DESKTOP, { firstVisit: true });
    opened.push(context);
    const page = await openPage(context, `${address}&start-time=${startTime}`);
    await waitFor(page, () => Aw.testView.frames > 0, null, 30000);
    await sleep(300);
    const s = await state(page);
    check(!s.flashGuard.notice && s.flashGuard.on === on && s.flashGuardInShow === on && s.flashGuard.from === from && !s.held,
          `${address} asks nothing on a first visit and has the guard ${on ? "on" : "off"}`);
  }
}

// ?kiosk: the show plays by itself and loops, the screen is kept awake (the wake lock asked for at
// the start and again when the tab comes back), and the first tap on the picture brings full
// screen and is no key.
async function kiosk(opened) {
  const { context, page } = await openShow(`?kiosk&speed=16&start-time=${startTime}#26`, PHONE_UPRIGHT);
  opened.push(context);
  await waitFor(page, () => Aw.testView.scene.row === 26, null, 60000);
  const first = await state(page);
  check(first.wakeLock.on && first.wakeLock.requested === 1,
        `?kiosk asks for a screen wake lock (${first.wakeLock.requested} asked, held ${first.wakeLock.held}` +
        `${first.wakeLock.refused ? `, refused: ${first.wakeLock.refused}` : ""})`);
  // Autoplay ends the last pattern; the loop starts the show again, with no key typed.
  await waitFor(page, () => Aw.testView.scenes.lastIndexOf(26) < Aw.testView.scenes.length - 1 && Aw.testView.scene.row >= 1,
                null, 120000);
  const looped = await state(page);
  check(looped.ended === null && looped.keystrokes.length === 0,
        `?kiosk plays on by itself past the last pattern and round again (rows ${looped.scenes.join(",")})`);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await setHidden(false);
  await sleep(200);
  const back = await state(page);
  check(back.wakeLock.requested === 2, `the wake lock is asked for again when the tab comes back (${back.wakeLock.requested} asked)`);
  const typed = back.keystrokes.length;
  await page.tap("#screen");
  await waitFor(page, () => document.fullscreenElement !== null, null, 5000).catch(() => {});
  await sleep(300);
  const tapped = await state(page);
  check((await page.evaluate(() => document.fullscreenElement !== null)) && tapped.keystrokes.length === typed,
        "the first tap brings full screen, and is no key");
}

// Layout at phones upright and lying, a tablet and a laptop: the CRT control shown wherever the
// picture is at least 700 device pixels tall; no label broken inside a word (Pause's "Resume"
// included); the caption the same height whatever it says, so the controls stay where they are.
const NEWCOMER_SIZES = [
  ["phone-upright", PHONE_UPRIGHT],
  ["phone-lying", PHONE_LYING],
  ["tablet", { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
  ["laptop", { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 }],
  ["small-desktop", DESKTOP],
];
async function newcomerLayout(opened) {
  for (const [name, device] of NEWCOMER_SIZES) {
    // Row 12's caption is among the longest ("12/26 Turtle Star 145 · waits for a key · paused"),
    // row 13's a short one.
    const { context, page } = await openShow(`?start-time=${startTime}#12`, device);
    opened.push(context);
    await waitFor(page, () => Aw.testView.waiting && Aw.testView.scene.row === 12, null, 60000);
    await page.waitForTimeout(200);
    const look = await page.evaluate(() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      return { tall: Math.round(r.height * devicePixelRatio), shown: document.getElementById("look").getBoundingClientRect().height > 0 };
    });
    check(look.shown === (look.tall >= 700), `${name}: the CRT control is ${look.shown ? "shown" : "left out"} ` +
                                             `for a picture ${look.tall} device pixels tall`);
    const where = () => page.evaluate(() => ["caption", "next", "pause", "patterns"].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return `${id} ${Math.round(r.top)}+${Math.round(r.height)}`;
    }).join(", "));
    const moments = [["row 12 waiting", await where()]];
    await page.locator("#pause").click();
    await page.waitForTimeout(200);
    moments.push(["paused", await where()]);
    const { problems } = await layoutProblems(page);
    check(problems.length === 0 && (await page.locator("#pause").textContent()) === "Resume",
          `${name}: paused, every label is whole ("Resume" included)` + (problems.length ? `\n       ${problems.join("\n       ")}` : ""));
    await page.locator("#pause").click();
    await page.keyboard.press("Space");
    await waitFor(page, () => Aw.testView.scene.row === 13, null, 30000);
    moments.push(["row 13 drawing", await where()]);
    // The first visit's notice at the same size: whole, inside the window, its buttons thumb-sized.
    const first = await newContext(device, { firstVisit: true });
    opened.push(first);
    const noticePage = await openPage(first, `?start-time=${startTime}`);
    await waitFor(noticePage, () => Aw.testView.flashGuard.notice, null, 30000);
    await noticePage.waitForTimeout(200);
    const noticeLayout = await layoutProblems(noticePage);
    check(noticeLayout.problems.length === 0 && (await noticePage.locator("#as-made").isVisible()),
          `${name}: the flash notice lies inside the window, whole` +
          (noticeLayout.problems.length ? `\n       ${noticeLayout.problems.join("\n       ")}` : ""));
    await first.close();
    const same = moments.every(([, at]) => at === moments[0][1]);
    check(same, `${name}: the caption keeps its height and the controls their places` +
                (same ? ` (${moments[0][1]})` : `\n       ${moments.map(([m, at]) => `${m}: ${at}`).join("\n       ")}`));
  }
}

// ---- the browser ----------------------------------------------------------------------------

server = await serve(site);
baseUrl = `http://127.0.0.1:${server.address().port}`;
browser = await chromium.launch({ executablePath: findOnPath("chromium"), headless: true, args: CHROMIUM_ARGS });
console.log(`chromium ${browser.version()}, page at ${baseUrl}`);

try {
  await part("title, introduction and Four Circles", titleIntroductionAndFourCircles);
  await part("keys", keys);
  await part("the whole show", wholeShow);
  await part("bad addresses", badAddresses);
  await part("a key script in the address", keyScript);
  await part("starting at a row", startAtRow);
  await part("a phone with touch", phoneTaps);
  await part("layout", layout);
  await part("pause and a hidden tab", holding);
  await part("a slow link", slowLink);
  await part("first and second visits", visits);
  await part("the CRT look", crtLook);
  await part("autoplay", autoplay);
  await part("shared addresses", sharedAddresses);
  await part("stop and the failure page", stopAndFailure);
  await part("the end in full screen", endInFullScreen);
  await part("the flash notice", flashNotice);
  await part("kiosk", kiosk);
  await part("the layout a newcomer meets", newcomerLayout);
} finally {
  await browser.close();
  server.close();
}

fs.writeFileSync(path.join(outDir, "measurements.txt"), measurements.join("\n") + "\n");
if (failures.length) {
  console.log(`\nbrowser test: ${failures.length} failed; pictures in ${outDir}`);
  process.exit(1);
}
console.log("\nbrowser test: all passed");
