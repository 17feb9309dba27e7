// The scanline checks of the CRT look on a picture of its view: the rows of the leftmost `columns`
// columns averaged across, grouped by the source line each row shows by the sampling rule (row r of
// a view `height` rows tall shows line floor((2r + 1) lines / 2 height)), for the lines first to
// last. Returns the mean of the rows (blue, 0-255); how many lines swing by less than 10 % of that
// mean from their brightest row to their darkest; how many have their darkest row anywhere but at
// their foot; and the largest difference of a line's mean from the mean, in per cent.
export function scanlineReport({ width, height, rgb }, columns, lines, first, last) {
  const perLine = new Map();
  let total = 0, rows = 0;
  for (let r = 0; r < height; r++) {
    const line = Math.floor(((2 * r + 1) * lines) / (2 * height));
    if (line < first || line > last) continue;
    let sum = 0;
    for (let x = 0; x < columns; x++) sum += rgb[(r * width + x) * 3 + 2];
    const blue = sum / columns;
    const l = perLine.get(line) || { sum: 0, count: 0, lo: Infinity, loRow: -1, hi: -Infinity, lastRow: -1 };
    l.sum += blue;
    l.count++;
    if (blue <= l.lo) [l.lo, l.loRow] = [blue, r];
    l.hi = Math.max(l.hi, blue);
    l.lastRow = r;
    perLine.set(line, l);
    total += blue;
    rows++;
  }
  const mean = total / rows;
  let flat = 0, misplaced = 0, worst = 0;
  for (const l of perLine.values()) {
    if (l.hi - l.lo < 0.1 * mean) flat++;
    if (l.loRow !== l.lastRow) misplaced++;
    worst = Math.max(worst, Math.abs(l.sum / l.count - mean));
  }
  return { mean, lines: perLine.size, flat, misplaced, worstPercent: (100 * worst) / mean };
}
