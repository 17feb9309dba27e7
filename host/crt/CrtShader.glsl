// The picture as the window and the page present it, written once in GLSL ES 1.00: the window
// compiles it for OpenGL or OpenGL ES, the page for WebGL. The driver puts a version line first
// (none for OpenGL ES and WebGL, "#version 120" for desktop OpenGL), then VERTEX or one of the
// fragment programs: SHARP, GLOW_PASS or the CRT look (CRT) with the features that are switched on
// (SOFTNESS, CURVATURE, CORNERS, GLOW, SLOT_MASK). Features that are off are compiled out: a
// software rasteriser would otherwise run every branch for every pixel.
//
// Sharp: each output pixel is the screen pixel under its centre, the rule every other viewer uses.
// The CRT look keeps that pixel's colour and modulates it: a dark gap at the foot of every source
// line, in the rows that line owns by the same rule (so every gap looks alike at any size), a
// phosphor mask, a soft glow, optional curvature and corner shading. Scanlines and mask are each
// divided by their mean, so that a flat area keeps its colour.

#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif

#ifdef VERTEX
attribute vec2 corner;  // (0, 0) to (1, 1): the view rectangle, drawn as two triangles
void main() { gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0); }
#else

uniform sampler2D picture;  // the screen's colours, linear filtering
uniform vec2 sourceSize;    // the mode's pixels: 640 x 350, 320 x 200
uniform vec2 viewOrigin;    // the lower left corner of what is drawn, in the drawable's pixels
uniform vec2 viewSize;      // the size of what is drawn, in pixels

vec3 texel(vec2 sourcePixel) { return texture2D(picture, (sourcePixel + 0.5) / sourceSize).rgb; }

#ifdef GLOW_PASS
// The glow's picture, a quarter of the screen's size each way: each of its pixels the mean of the
// 4 x 4 screen pixels under it and, at half weight, of four more blocks around them.
void main() {
    vec2 px = 1.0 / sourceSize;
    vec2 uv = (gl_FragCoord.xy - viewOrigin) / viewSize;
    vec3 near = texture2D(picture, uv + vec2(1.0, 1.0) * px).rgb + texture2D(picture, uv + vec2(-1.0, 1.0) * px).rgb +
                texture2D(picture, uv + vec2(1.0, -1.0) * px).rgb + texture2D(picture, uv + vec2(-1.0, -1.0) * px).rgb;
    vec3 far = texture2D(picture, uv + vec2(5.0, 0.0) * px).rgb + texture2D(picture, uv + vec2(-5.0, 0.0) * px).rgb +
               texture2D(picture, uv + vec2(0.0, 4.0) * px).rgb + texture2D(picture, uv + vec2(0.0, -4.0) * px).rgb;
    gl_FragColor = vec4((near + 0.5 * far) / 6.0, 1.0);
}
#else

// The source index shown at output index `outIndex` when `sourceCount` pixels fill `outCount`:
// floor((2 outIndex + 1) sourceCount / (2 outCount)), exact in single precision (the products
// stay whole numbers below 2^24, and a quotient that rounded across a whole number is put back).
vec2 sourceIndex(vec2 outIndex, vec2 outCount, vec2 sourceCount) {
    vec2 a = (2.0 * outIndex + 1.0) * sourceCount;
    vec2 b = 2.0 * outCount;
    vec2 i = floor(a / b);
    return i - step(a + 0.5, i * b) + step(i * b + b, a + 0.5);
}

// The output pixel within what is drawn: column from the left, row from the top.
vec2 outputPixel() {
    vec2 pixel = floor(gl_FragCoord.xy - viewOrigin);
    return vec2(pixel.x, viewSize.y - 1.0 - pixel.y);
}

#ifdef SHARP
void main() {
    gl_FragColor = vec4(texel(sourceIndex(outputPixel(), viewSize, sourceSize)), 1.0);
}
#else

uniform float look_scanlines;  // depth of the gap between source lines, 0-1
uniform float look_mask;       // depth of the phosphor mask, 0-1
uniform float look_mask_type;  // 1: aperture grille, 2: slot mask (SLOT_MASK)
uniform float look_glow;       // share of the glow, 0-1 (GLOW)
uniform float look_softness;   // width of the blend between neighbouring pixels, in source pixels
uniform float look_curvature;  // bend of the tube's face
uniform float look_corners;    // shading towards the corners
#ifdef GLOW
uniform sampler2D glowPicture;  // the GLOW_PASS picture, linear filtering
#endif

// The share of a source line's height that its gap takes.
const float kGap = 1.0 / 3.0;

// The first output row that shows source line `line`: the smallest r with
// (2r + 1) sourceLines >= 2 line outRows, found the same exact way.
float firstRow(float line, float outRows, float sourceLines) {
    float c = 2.0 * line * outRows - sourceLines;
    float d = 2.0 * sourceLines;
    float r = ceil(c / d);
    return max(r - step(c, (r - 1.0) * d) + step(r * d + 0.5, c), 0.0);
}

float overlap(float a0, float a1, float b0, float b1) { return max(0.0, min(a1, b1) - max(a0, b0)); }

void main() {
    vec2 pixel = outputPixel();
    vec2 source = sourceIndex(pixel, viewSize, sourceSize);
    // Where the pixel's centre falls on the screen, in source pixels.
    vec2 at = (pixel + 0.5) / viewSize * sourceSize;

    // The row's span [u0, u1] within its source line, in lines from the line's top.
    float u0, u1;
#ifdef CURVATURE
    vec2 centred = at / sourceSize * 2.0 - 1.0;
    centred *= 1.0 + look_curvature * vec2(centred.y * centred.y, centred.x * centred.x);
    float inside = step(abs(centred.x), 1.0) * step(abs(centred.y), 1.0);
    at = (centred * 0.5 + 0.5) * sourceSize;
    source = clamp(floor(at), vec2(0.0), sourceSize - 1.0);
    float halfRow = 0.5 * sourceSize.y / viewSize.y;
    u0 = at.y - source.y - halfRow;
    u1 = at.y - source.y + halfRow;
#else
    // The rows this source line owns by the sharp rule, and which of them this one is.
    float first = firstRow(source.y, viewSize.y, sourceSize.y);
    float rows = firstRow(source.y + 1.0, viewSize.y, sourceSize.y) - first;
    u0 = (pixel.y - first) / rows;
    u1 = u0 + 1.0 / rows;
#endif

    // The beam: this pixel's colour, blended with its neighbour near the boundary between them.
    vec3 colour = texel(source);
#ifdef SOFTNESS
    float t = at.x - source.x;
    float weight = clamp(0.5 - min(t, 1.0 - t) / look_softness, 0.0, 0.5);
    float side = t < 0.5 ? -1.0 : 1.0;
    colour = mix(colour, texel(vec2(clamp(source.x + side, 0.0, sourceSize.x - 1.0), source.y)), weight);
#endif

    // Scanlines: the share of the row in a gap (the foot of this line or of the line above).
    float s = look_scanlines;
    float inGap = (overlap(u0, u1, 1.0 - kGap, 1.0) + overlap(u0, u1, -kGap, 0.0)) / (u1 - u0);
    float scanMean = 1.0 - s * kGap;
    float scan = (1.0 - s * inGap) / scanMean;

    // The mask: stripes of red, green and blue, one output column each.
    float m = look_mask;
    float phase = mod(pixel.x, 3.0);
    vec3 mask = 1.0 - m * vec3(step(1.0, phase), 1.0 - step(1.0, phase) * step(phase, 1.5), step(phase, 1.5));
    float maskMean = 1.0 - 2.0 * m / 3.0;
#ifdef SLOT_MASK
    // Slots four rows tall, each column of triads half a slot below its neighbour.
    float slotRow = mod(pixel.y + 2.0 * mod(floor(pixel.x / 3.0), 2.0), 4.0);
    mask *= 1.0 - m * step(3.0, slotRow);
    maskMean *= 1.0 - m / 4.0;
#endif

    // Where the brightest channel would clip, the pattern is made shallower so that the area's
    // mean holds (down to half its depth: white keeps some of its lines).
    float peak = 1.0 / (scanMean * maskMean);
    float brightest = max(colour.r, max(colour.g, colour.b));
    float depth = clamp((1.0 - brightest) / max(brightest * (peak - 1.0), 1e-4), 0.5, 1.0);
    vec3 lit = colour * (1.0 + depth * (scan * mask / maskMean - 1.0));

#ifdef GLOW
    lit = mix(lit, texture2D(glowPicture, at / sourceSize).rgb, look_glow);
#endif
#ifdef CORNERS
    vec2 q = at / sourceSize;
    lit *= pow(clamp(16.0 * q.x * (1.0 - q.x) * q.y * (1.0 - q.y), 0.0, 1.0), look_corners);
#endif
#ifdef CURVATURE
    lit *= inside;
#endif
    gl_FragColor = vec4(clamp(lit, 0.0, 1.0), 1.0);
}
#endif
#endif
#endif
