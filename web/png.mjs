// Just enough PNG for the site's icons and the browser test: reads 8-bit RGB and RGBA pictures
// (what the browser writes) and palette pictures of 1, 2, 4 or 8 bits a pixel (the headless
// runner's snapshots, 4 bits over the 16 colours), and writes RGB ones (the icons, the difference
// pictures).
import zlib from "node:zlib";

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

// The samples a pixel of each colour type holds, and the bit depths read for it.
const COLOUR_TYPES = { 2: { channels: 3, depths: [8] }, 3: { channels: 1, depths: [1, 2, 4, 8] }, 6: { channels: 4, depths: [8] } };

// Undoes the rows' filters: the rows' bytes, `stride` a row, with `step` bytes from a pixel to
// the one before it (1 below a byte a pixel).
function unfilter(raw, height, stride, step) {
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= step ? out[i - step] : 0;
      const b = up[i];
      const c = i >= step ? up[i - step] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`bad PNG filter ${filter}`);
      out[i] = (line[i] + predictor) & 255;
    }
  }
  return pixels;
}

// Returns { width, height, rgb } with rgb holding 3 bytes a pixel, row by row.
export function decodePng(bytes) {
  if (!bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error("not a PNG file");
  let width = 0, height = 0, depth = 0, colour = 0, palette = null;
  const data = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colour = body[9];
      const interlace = body[12];
      if (!COLOUR_TYPES[colour]?.depths.includes(depth) || interlace !== 0) {
        throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}, interlace ${interlace}`);
      }
    } else if (type === "PLTE") {
      palette = body;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const { channels } = COLOUR_TYPES[colour];
  const bits = depth * channels;
  const stride = Math.ceil((width * bits) / 8);
  const pixels = unfilter(zlib.inflateSync(Buffer.concat(data)), height, stride, Math.max(1, bits >> 3));
  if (colour === 2) return { width, height, rgb: pixels };
  const rgb = Buffer.alloc(width * height * 3);
  if (colour === 6) {
    for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3) pixels.copy(rgb, j, i, i + 3);
    return { width, height, rgb };
  }
  if (!palette) throw new Error("PNG palette picture without a PLTE chunk");
  const mask = (1 << depth) - 1;
  for (let y = 0, j = 0; y < height; y++) {
    const line = pixels.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < width; x++, j += 3) {
      const bit = x * depth;
      const index = (line[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
      if (index * 3 + 3 > palette.length) throw new Error(`PNG palette index ${index} past the palette's ${palette.length / 3} colours`);
      palette.copy(rgb, j, index * 3, index * 3 + 3);
    }
  }
  return { width, height, rgb };
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = CRC_TABLE[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

export function encodePng({ width, height, rgb }, level = zlib.constants.Z_DEFAULT_COMPRESSION) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([SIGNATURE, chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(raw, { level })), chunk("IEND", Buffer.alloc(0))]);
}

// The source pixels a target pixel of nearest-neighbour scaling may show: the one under the
// target pixel's centre, and where that centre falls on the edge between two source pixels
// (where the scale makes ties: every third column at 640 to 960), either of them.
function nearestCandidates(target, targetSize, sourceSize) {
  const u = ((target + 0.5) * sourceSize) / targetSize;
  const k = Math.round(u);
  const candidates = Math.abs(u - k) < 1e-9 ? [k - 1, k] : [Math.floor(u)];
  return candidates.filter((c) => c >= 0 && c < sourceSize);
}

// Compares a picture shown scaled (a screenshot of the canvas) with its source picture scaled by
// nearest pixels. Returns the number of pixels that show none of the source pixels the rule
// allows, and the expected picture (ties taken from the lower pixel) with a picture of the
// differences.
export function compareScaled(shown, source) {
  const columns = Array.from({ length: shown.width }, (_, x) => nearestCandidates(x, shown.width, source.width));
  const rows = Array.from({ length: shown.height }, (_, y) => nearestCandidates(y, shown.height, source.height));
  const expected = Buffer.alloc(shown.rgb.length);
  const difference = Buffer.alloc(shown.rgb.length);
  let differing = 0;
  for (let y = 0; y < shown.height; y++) {
    for (let x = 0; x < shown.width; x++) {
      const at = (y * shown.width + x) * 3;
      let matched = false;
      for (const sy of rows[y]) {
        for (const sx of columns[x]) {
          const from = (sy * source.width + sx) * 3;
          matched ||= shown.rgb[at] === source.rgb[from] && shown.rgb[at + 1] === source.rgb[from + 1] &&
                      shown.rgb[at + 2] === source.rgb[from + 2];
        }
      }
      const from = (rows[y][0] * source.width + columns[x][0]) * 3;
      source.rgb.copy(expected, at, from, from + 3);
      if (!matched) differing++;
      for (let k = 0; k < 3; k++) difference[at + k] = matched ? shown.rgb[at + k] >> 2 : 255;
    }
  }
  const size = { width: shown.width, height: shown.height };
  return { differing, expected: { ...size, rgb: expected }, difference: { ...size, rgb: difference } };
}

// The pixels where two pictures of one size differ, and a picture of them (differences in
// white over a dimmed copy of the first).
export function comparePictures(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`pictures differ in size: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let differing = 0;
  const rgb = Buffer.alloc(a.rgb.length);
  for (let i = 0; i < a.rgb.length; i += 3) {
    const same = a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2];
    if (!same) differing++;
    for (let k = 0; k < 3; k++) rgb[i + k] = same ? a.rgb[i + k] >> 2 : 255;
  }
  return { differing, difference: { width: a.width, height: a.height, rgb } };
}
