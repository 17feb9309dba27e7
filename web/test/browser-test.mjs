// The web build in a real browser: Debian's chromium, headless, driven by playwright-core, on a
// page served from 127.0.0.1. It plays the show through the title and introduction to the end of
// Four Circles and compares the picture with the headless runner's picture of the same moment,
// checks the keys the page hands to the show, ends the show with ESC, plays the whole show at
// full speed, and checks the CRT look's scanlines, colour and switch (and measures its cost).
//
//   node browser-test.mjs --web build-web/web --headless-bin build/arcweavers --out DIR
//                         [--docs-screenshot docs/web-four-circles.png]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";

import { chromium } from "playwright-core";

import { serve } from "../serve.mjs";
import { comparePictures, compareScaled, decodePng, encodePng } from "./png.mjs";
import { scanlineReport } from "./scanlines.mjs";

const { values: options } = parseArgs({
  options: {
    web: { type: "string" },
    "headless-bin": { type: "string" },
    out: { type: "string" },
    "docs-screenshot": { type: "string" },
    "start-time": { type: "string", default: "3600" },
  },
});
for (const required of ["web", "headless-bin", "out"]) {
  if (!options[required]) throw new Error(`missing --${required}`);
}
const startTime = options["start-time"];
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
const VIEWPORT = { width: 960, height: 760 };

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

const state = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.arcweavers)));
const waitFor = (page, predicate, arg, timeout) => page.waitForFunction(predicate, arg, { timeout, polling: 50 });

async function openShow(browser, query, viewport = VIEWPORT) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.on("pageerror", (error) => failures.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") console.log(`     page console: ${message.text()}`);
  });
  await page.goto(`${baseUrl}/index.html${query}`);
  return { context, page };
}

// ---- the headless runner's picture of the same moment --------------------------------------

const snapshotDir = path.join(outDir, "headless");
fs.rmSync(snapshotDir, { recursive: true, force: true });
execFileSync(options["headless-bin"], ["--headless", "--start-time", startTime, "--keys", "space", "--snapshot", snapshotDir], {
  stdio: ["ignore", "inherit", "pipe"],
});
const fourCircles = decodePng(fs.readFileSync(path.join(snapshotDir, "01-four-circles.png")));
const introduction = decodePng(fs.readFileSync(path.join(snapshotDir, "00-introduction.png")));

// ---- the browser ----------------------------------------------------------------------------

const server = await serve(path.resolve(options.web));
const baseUrl = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({ executablePath: findOnPath("chromium"), headless: true, args: CHROMIUM_ARGS });
console.log(`chromium ${browser.version()}, page at ${baseUrl}`);

try {
  // 1. Title, introduction and Four Circles; the picture; ESC; start again.
  {
    const { context, page } = await openShow(browser, `?start-time=${startTime}`);
    const opened = Date.now();
    await waitFor(page, () => arcweavers.waiting && arcweavers.scene.name === "introduction", null, 30000);
    const atIntroduction = await state(page);
    measure(`title and introduction on the page ${((Date.now() - opened) / 1000).toFixed(2)} s after opening it, ` +
            `${atIntroduction.frames} pictures put on the canvas`);
    await page.keyboard.press("Space");
    const pressed = Date.now();
    await waitFor(page, () => arcweavers.waiting && arcweavers.scene.row === 1, null, 60000);
    measure(`Four Circles drawn in ${((Date.now() - pressed) / 1000).toFixed(2)} s`);

    const canvas = await readCanvas(page);
    const differing = comparePicturesAndKeep("four-circles", canvas, fourCircles);
    check(differing === 0, `the canvas holds the headless picture of Four Circles pixel for pixel ` +
                           `(${canvas.width}x${canvas.height}, ${differing} pixels differ)`);

    const box = await page.locator("#screen").boundingBox();
    check(Math.abs(box.width / box.height - 4 / 3) < 0.01 && (box.width === VIEWPORT.width || box.height > 600),
          `the canvas is shown at 4:3 filling the window (${box.width}x${box.height} in ${VIEWPORT.width}x${VIEWPORT.height})`);
    const shown = decodePng(await page.locator("#screen").screenshot());
    const scaled = compareScaled(shown, fourCircles);
    const shownDiffering = scaled.differing;
    fs.writeFileSync(path.join(outDir, "four-circles-shown-browser.png"), encodePng(shown));
    if (shownDiffering) {
      fs.writeFileSync(path.join(outDir, "four-circles-shown-expected.png"), encodePng(scaled.expected));
      fs.writeFileSync(path.join(outDir, "four-circles-shown-difference.png"), encodePng(scaled.difference));
    }
    check(shownDiffering === 0, `the picture on the screen is the headless picture scaled to ${shown.width}x${shown.height} ` +
                                `by nearest pixels (${shownDiffering} pixels differ)`);

    const pageShot = path.join(outDir, "page-four-circles.png");
    await page.screenshot({ path: pageShot });
    if (options["docs-screenshot"]) fs.copyFileSync(pageShot, options["docs-screenshot"]);

    await page.locator("#fullscreen").click();
    await waitFor(page, () => document.fullscreenElement !== null, null, 5000);
    const full = await page.evaluate(() => {
      const box = document.getElementById("screen").getBoundingClientRect();
      return { id: document.fullscreenElement.id, width: box.width, height: box.height, screen: [screen.width, screen.height] };
    });
    check(full.id === "stage" && Math.round((full.width * 3) / 4) === full.height &&
          (full.width === full.screen[0] || full.height === full.screen[1]),
          `the full-screen button fills the screen with the picture (${full.width}x${full.height} on ${full.screen.join("x")})`);
    await page.locator("#screen").click();
    await waitFor(page, () => document.fullscreenElement === null, null, 5000);
    check((await state(page)).waiting, "a click on the picture leaves full screen, and neither click is a key to the show");

    await page.keyboard.press("Escape");
    await waitFor(page, () => arcweavers.ended !== null, null, 10000);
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
    await waitFor(page, () => arcweavers.frames > 0 && arcweavers.ended === null, null, 30000);
    check(true, "starting again opens the show anew");
    await context.close();
  }

  // 2. The keys the page hands to the show, typed during the title (which reads none, so they
  //    wait in the keyboard buffer); and which of them keep the browser from its own use.
  {
    const { context, page } = await openShow(browser, `?start-time=${startTime}`);
    await waitFor(page, () => arcweavers.frames > 0, null, 30000);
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
    await waitFor(page, (n) => arcweavers.keystrokes.length >= n, expected.length, 10000);
    const got = await state(page);
    check(titleScene.scene.name === "title" && !titleScene.waiting, "the keys were typed during the title");
    const same = JSON.stringify(got.keystrokes) === JSON.stringify(expected);
    check(same, `the page's ${expected.length} keys reach the show as the desktop host's keystrokes` +
                (same ? "" : `\n       got      ${JSON.stringify(got.keystrokes)}\n       expected ${JSON.stringify(expected)}`));
    const log = await page.evaluate(() => window.keyLog);
    const notPrevented = log.filter(([, prevented]) => !prevented).map(([key]) => key);
    check(JSON.stringify(notPrevented) === JSON.stringify(["Shift", "Control", "c", "€"]),
          `the browser's default action is prevented for the keys the show takes (left alone: ${notPrevented.join(" ")})`);
    await context.close();
  }

  // 3. The whole show at full speed: a space at every wait, an x for a pattern that runs on.
  {
    const { context, page } = await openShow(browser, `?start-time=${startTime}&speed=max`);
    const opened = Date.now();
    let lastScene = "", sceneSince = Date.now(), lastWaits = -1;
    for (;;) {
      const s = await state(page);
      if (s.ended || Date.now() - opened > 180000) break;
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
    measure(`whole show at full speed in ${((Date.now() - opened) / 1000).toFixed(1)} s, ` +
            `most call stack kept while yielding: ${s.savedStackPeak} bytes`);
    await context.close();
  }

  // 4. A bad address parameter: the page says what is wrong, and the show does not start.
  {
    const { context, page } = await openShow(browser, "?start-time=noon");
    await waitFor(page, () => arcweavers.ended !== null, null, 30000);
    const s = await state(page);
    const text = await page.locator("#status").textContent();
    check(s.ended.status === 2 && text.startsWith("The show cannot start") && text.includes('bad value "noon" for --start-time') && s.scenes.length === 0,
          `a bad start-time is refused on the page ("${text}")`);
    await context.close();
  }

  // 5. The CRT look (?look=crt): on the introduction page's flat blue (64 screen columns of lines 1
  //    to 334) every source line's rows rise and fall by at least 10 % of the mean, the gap at the
  //    foot of each line, at 2.06 rows a line; the area keeps the sharp picture's colour; the
  //    control switches to the exact sharp picture and back, and the show sees no key; the cost
  //    of a frame at 1280 x 960.
  {
    const { context, page } = await openShow(browser, `?start-time=${startTime}&look=crt`);
    await waitFor(page, () => arcweavers.waiting && arcweavers.scene.name === "introduction", null, 30000);
    await waitFor(page, () => arcweavers.look.drawing, null, 5000).catch(() => {});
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
      await waitFor(page, () => !arcweavers.look.drawing, null, 5000).catch(() => {});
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
    await waitFor(page, () => arcweavers.look.drawing, null, 5000).catch(() => {});
    await crtChecks("crt-again-introduction");
    const after = await state(page);
    check(after.waiting && after.scene.name === "introduction" && after.keystrokes.length === 0,
          `the show saw no key: it still waits on the introduction page (${after.keystrokes.length} keystrokes)`);
    await context.close();
  }
  {
    const { context, page } = await openShow(browser, `?start-time=${startTime}&look=crt`, { width: 1280, height: 1000 });
    await waitFor(page, () => arcweavers.waiting && arcweavers.scene.name === "introduction", null, 30000);
    const size = await page.evaluate(() => [document.getElementById("crt").width, document.getElementById("crt").height]);
    await page.evaluate(() => AwCrt.measure(10));
    const ms = await page.evaluate(() => AwCrt.measure(60));
    check(ms !== null, `the CRT look is drawn at ${size.join("x")}`);
    measure(`CRT look at ${size.join("x")}: ${ms === null ? "not drawn" : ms.toFixed(2)} ms a frame (upload, glow and look, each waited for)`);
    await context.close();
  }

  // 6. Where the look cannot be drawn the page shows the sharp picture and says why once: a
  //    window too small for two rows a line, and a browser without WebGL.
  {
    const { context, page } = await openShow(browser, `?start-time=${startTime}&look=crt`, { width: 800, height: 560 });
    const said = [];
    page.on("console", (message) => said.push(message.text()));
    await waitFor(page, () => arcweavers.waiting && arcweavers.scene.name === "introduction", null, 30000);
    await page.setViewportSize({ width: 820, height: 580 });
    await page.waitForTimeout(200);
    const look = (await state(page)).look;
    const { differing } = compareScaled(decodePng(await page.locator("#screen").screenshot()), introduction);
    const told = said.filter((text) => text.includes("too small for the CRT look")).length;
    check(look.on && look.tooSmall && !look.drawing && differing === 0 && told === 1 &&
          (await page.locator("#look").textContent()) === "CRT look: too small",
          `a page too small for the look shows the sharp picture (${differing} pixels differ) and says so once (${told} times)`);
    await context.close();
  }
  {
    const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1 });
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
    await waitFor(page, () => arcweavers.waiting && arcweavers.scene.name === "introduction", null, 30000);
    const look = (await state(page)).look;
    const { differing } = compareScaled(decodePng(await page.locator("#screen").screenshot()), introduction);
    const told = said.filter((text) => text.includes("no WebGL for the CRT look")).length;
    check(!look.available && !look.drawing && differing === 0 && told === 1 && (await page.locator("#look").isDisabled()),
          `without WebGL the page shows the sharp picture (${differing} pixels differ), says so once (${told} times) ` +
          `and the control is off`);
    await context.close();
  }
} catch (error) {
  failures.push(String(error.stack || error));
  console.log(`FAIL ${error.stack || error}`);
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
