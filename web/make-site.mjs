// Makes the folder a static host serves as it is (build-web/site): the page with its style sheet
// inlined (so its loading screen paints as soon as the page arrives) and the wasm's size stamped
// in, the scripts it loads (its own and the show's), the show's wasm, the app manifest with icons
// drawn from the show's title picture, and the service worker stamped with the build (a hash of
// every other file) and the list of files it keeps. Beside each file lie its precompressed .br
// and .gz (not beside the PNG icons, which are compressed already).
//
//   node web/make-site.mjs --from build-web/web --title build-web/title.ppm --out build-web/site
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";
import zlib from "node:zlib";

import { encodePng } from "./png.mjs";

const { values: options } = parseArgs({
  options: { from: { type: "string" }, title: { type: "string" }, out: { type: "string" } },
});
for (const required of ["from", "title", "out"]) {
  if (!options[required]) {
    console.error(`make-site: missing --${required}`);
    process.exit(2);
  }
}
const read = (name) => fs.readFileSync(path.join(options.from, name));

// ---- the icons: the title picture, cropped square around its column of names ----------------

// A binary PPM (P6) as { width, height, rgb }.
function readPpm(bytes) {
  const header = bytes.toString("latin1", 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error("not a binary PPM picture");
  const [, width, height] = header.map(Number);
  return { width, height, rgb: bytes.subarray(header[0].length, header[0].length + width * height * 3) };
}

// The display shows a picture at 4:3, so its pixels are this many times as tall as they are wide.
const pixelHeight = (picture) => (3 / 4) * (picture.width / picture.height);

// The square part of the picture from row y0, h rows high (and so h * pixelHeight pixels wide),
// centred on column cx, as an icon of size x size pixels; each averages 4 x 4 samples.
function squareIcon(picture, cx, y0, h, size) {
  const w = h * pixelHeight(picture);
  const x0 = cx - w / 2;
  const rgb = Buffer.alloc(size * size * 3);
  const samples = 4;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const px = Math.floor(x0 + ((x + (sx + 0.5) / samples) * w) / size);
          const py = Math.floor(y0 + ((y + (sy + 0.5) / samples) * h) / size);
          const at = (Math.min(picture.height - 1, Math.max(0, py)) * picture.width + Math.min(picture.width - 1, Math.max(0, px))) * 3;
          for (let k = 0; k < 3; k++) sum[k] += picture.rgb[at + k];
        }
      }
      for (let k = 0; k < 3; k++) rgb[(y * size + x) * 3 + k] = Math.round(sum[k] / (samples * samples));
    }
  }
  return encodePng({ width: size, height: size, rgb }, 9);
}

const title = readPpm(fs.readFileSync(options.title));
if (title.width !== 320 || title.height !== 200) throw new Error(`the title picture is ${title.width}x${title.height}, not 320x200`);
// The names stand in columns 112-199 of the title's 320 x 200 picture, one to a text row of 8
// pixels: the icons show 16 whole text rows around them, the maskable one (whose edges a launcher
// may cut away) 20.
const icons = {
  "icon-192.png": squareIcon(title, 156, 32, 128, 192),
  "icon-512.png": squareIcon(title, 156, 32, 128, 512),
  "icon-maskable-512.png": squareIcon(title, 156, 16, 160, 512),
};

// ---- the page's files --------------------------------------------------------------------------

const wasm = read("arcweavers.wasm");
let html = read("index.html").toString("utf8");
const styleLink = '<link rel="stylesheet" href="page.css">';
if (!html.includes(styleLink) || !html.includes('data-wasm-bytes="0"')) {
  throw new Error("index.html lacks the style sheet link or the wasm size to stamp");
}
html = html
  .replace(styleLink, () => `<style>\n${read("page.css").toString("utf8").trim()}\n</style>`)
  .replace('data-wasm-bytes="0"', `data-wasm-bytes="${wasm.length}"`);

// The page's scripts, in its order, as index.html names them: the show's own comes last.
const scripts = [...html.matchAll(/<script defer src="([^"]+)"><\/script>/g)].map((match) => match[1]);
if (scripts.at(-1) !== "arcweavers.js") throw new Error("index.html does not load arcweavers.js after the page's scripts");

const files = {
  "index.html": Buffer.from(html),
  ...Object.fromEntries(scripts.map((name) => [name, read(name)])),
  "arcweavers.wasm": wasm,
  "manifest.webmanifest": read("manifest.webmanifest"),
  ...icons,
};

const hash = crypto.createHash("sha256");
for (const [name, body] of Object.entries(files)) hash.update(`${name}\0${body.length}\0`).update(body);
const build = hash.digest("hex").slice(0, 16);
const workerTemplate = read("sw.js").toString("utf8");
if (!workerTemplate.includes('"@BUILD@"') || !workerTemplate.includes('["@FILES@"]')) {
  throw new Error("sw.js lacks the build or the file list to stamp");
}
files["sw.js"] = Buffer.from(
  workerTemplate.replace('"@BUILD@"', JSON.stringify(build)).replace('["@FILES@"]', JSON.stringify(Object.keys(files))),
);

// ---- the folder, each file with its compressed copies --------------------------------------------

fs.rmSync(options.out, { recursive: true, force: true });
fs.mkdirSync(options.out, { recursive: true });
const totals = { plain: 0, gz: 0, br: 0 };
for (const [name, body] of Object.entries(files)) {
  fs.writeFileSync(path.join(options.out, name), body);
  totals.plain += body.length;
  if (name.endsWith(".png")) {
    totals.gz += body.length;
    totals.br += body.length;
    continue;
  }
  const gz = zlib.gzipSync(body, { level: 9, memLevel: 9 });
  const br = zlib.brotliCompressSync(body, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
      [zlib.constants.BROTLI_PARAM_MODE]: name.endsWith(".wasm") ? zlib.constants.BROTLI_MODE_GENERIC : zlib.constants.BROTLI_MODE_TEXT,
    },
  });
  fs.writeFileSync(path.join(options.out, `${name}.gz`), gz);
  fs.writeFileSync(path.join(options.out, `${name}.br`), br);
  totals.gz += gz.length;
  totals.br += br.length;
}
console.log(`site ${build}: ${Object.keys(files).length} files in ${options.out}, ${totals.plain} bytes ` +
            `(${totals.gz} with gzip, ${totals.br} with brotli)`);
