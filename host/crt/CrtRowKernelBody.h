// The body of the CRT row kernel, included by CrtRowKernel.cpp once for each vector path, with
// AW_CRT_LANES floats a vector, in a namespace of its own. (No include guard: it is meant to be
// included more than once.)
using Floats = float __attribute__((vector_size(AW_CRT_LANES * 4)));
using Ints = std::int32_t __attribute__((vector_size(AW_CRT_LANES * 4)));
constexpr int kLanes = AW_CRT_LANES;

inline Floats load(const float* p) {
    Floats v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline Floats splat(float f) { return Floats{} + f; }
inline Floats lowest(Floats a, Floats b) { return a < b ? a : b; }
inline Floats highest(Floats a, Floats b) { return a > b ? a : b; }

void shadeRow(const CrtRow& row) {
    const Floats one = splat(1), half = splat(0.5f), zero = splat(0), full = splat(255);
    const Floats scan = splat(row.scan), peakLess1 = splat(row.peakLess1), keep = splat(row.keep);
    const Floats tiny = splat(1e-4f), below = splat(row.glowBelow), cornerRow = splat(row.cornerRow);
    for (int x = 0; x < row.width; x += kLanes) {
        Floats c[3] = {load(row.colour[0] + x), load(row.colour[1] + x), load(row.colour[2] + x)};
        if (row.neighbour[0]) {
            const Floats w = load(row.softWeight + x);
            for (int k = 0; k < 3; ++k) c[k] = c[k] * (one - w) + load(row.neighbour[k] + x) * w;
        }
        // Where the brightest channel would clip, the pattern is made shallower.
        const Floats brightest = highest(c[0], highest(c[1], c[2]));
        const Floats depth = lowest(highest((one - brightest) / highest(brightest * peakLess1, tiny), half), one);
        Floats corner = one;
        if (row.cornerColumn) corner = load(row.cornerColumn + x) * cornerRow;
        Ints word{};
        for (int k = 0; k < 3; ++k) {
            Floats lit = c[k] * (one + depth * (scan * load(row.mask[k] + x) - one)) * keep;
            if (row.glow[0][0]) {
                const Floats above = load(row.glow[0][k] + x);
                lit += above + (load(row.glow[1][k] + x) - above) * below;
            }
            lit = lowest(highest(lit * corner, zero), full) + half;
            word |= __builtin_convertvector(lit, Ints) << (16 - 8 * k);
        }
        const int n = row.width - x < kLanes ? row.width - x : kLanes;
        std::memcpy(row.out + x, &word, static_cast<std::size_t>(n) * 4);
    }
}
