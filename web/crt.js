// The CRT look on the page: the show's own shader (host/crt/CrtShader.glsl, handed over by the
// show when it starts, with the chosen settings) drawn by WebGL on a canvas laid over the
// picture's canvas, which keeps the sharp picture underneath. The control #look switches it on
// and off while the show plays; the show never hears of it. Aw.crt.look says what is shown (the
// browser test reads it through Aw.testView).
"use strict";

var Aw = Aw || {};

Aw.crt = (() => {
  const screen = document.getElementById("screen");
  const control = document.getElementById("look");
  const state = { available: false, on: false, drawing: false, tooSmall: false, frames: 0, renderer: "" };

  let settings = null;  // what the show handed over: the shader, its programs' #defines, the values
  let canvas = null, gl = null;
  let picture = null, glowTexture = null, glowFramebuffer = null;
  let source = { width: 0, height: 0 };  // the picture on the texture
  let glowStale = true, glowSize = [0, 0];
  const programs = {};
  const said = {};

  function sayOnce(key, text) {
    if (said[key]) return;
    said[key] = true;
    console.info(`arcweavers: ${text}`);
  }

  function label() {
    if (!control) return;
    control.hidden = false;
    control.disabled = !state.available;
    control.setAttribute("aria-pressed", String(state.on));
    control.textContent = !state.available ? "CRT look: no WebGL" : !state.on ? "CRT look: off" : state.tooSmall ? "CRT look: too small" : "CRT look: on";
  }

  function texture() {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return t;
  }

  // The WebGL canvas over the picture's canvas, the buffers, and the sharp program (which proves
  // that the shader compiles); false, and said once, where WebGL cannot be had.
  function open() {
    canvas = document.createElement("canvas");
    canvas.id = "crt";
    canvas.setAttribute("aria-hidden", "true");
    canvas.style.position = "absolute";
    canvas.style.display = "none";
    screen.after(canvas);
    gl = canvas.getContext("webgl", { alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: false });
    if (!gl || !program(settings.sharpDefines)) {
      gl = null;
      sayOnce("gl", "no WebGL for the CRT look; the picture stays sharp");
      return false;
    }
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    state.renderer = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.activeTexture(gl.TEXTURE1);
    glowTexture = texture();
    gl.activeTexture(gl.TEXTURE0);
    picture = texture();
    glowFramebuffer = gl.createFramebuffer();
    // The picture's canvas may be moved or resized at any time: the look follows it.
    new MutationObserver(() => draw()).observe(screen, { attributes: true, attributeFilter: ["style", "width", "height"] });
    return true;
  }

  // The program for these #define lines, built the first time it is asked for.
  function program(defines) {
    if (programs[defines]) return programs[defines];
    const stage = (type, head) => {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, `${head}#line 1\n${settings.shader}`);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) console.error(gl.getShaderInfoLog(shader));
      return shader;
    };
    const id = gl.createProgram();
    gl.attachShader(id, stage(gl.VERTEX_SHADER, "#define VERTEX\n"));
    gl.attachShader(id, stage(gl.FRAGMENT_SHADER, defines));
    gl.bindAttribLocation(id, 0, "corner");
    gl.linkProgram(id);
    if (!gl.getProgramParameter(id, gl.LINK_STATUS)) return null;
    gl.useProgram(id);
    gl.uniform1i(gl.getUniformLocation(id, "picture"), 0);
    gl.uniform1i(gl.getUniformLocation(id, "glowPicture"), 1);
    const where = (name) => gl.getUniformLocation(id, name);
    programs[defines] = {
      id, sourceSize: where("sourceSize"), viewOrigin: where("viewOrigin"), viewSize: where("viewSize"),
      parameters: settings.parameters.map((p) => [where(p.uniform), p.value]),
    };
    return programs[defines];
  }

  function use(p, x, y, w, h) {
    gl.viewport(x, y, w, h);
    gl.useProgram(p.id);
    gl.uniform2f(p.sourceSize, source.width, source.height);
    gl.uniform2f(p.viewOrigin, x, y);
    gl.uniform2f(p.viewSize, w, h);
    for (const [where, value] of p.parameters) gl.uniform1f(where, value);
  }

  function drawGlow() {
    const w = Math.ceil(source.width / settings.glowDivisor), h = Math.ceil(source.height / settings.glowDivisor);
    gl.bindFramebuffer(gl.FRAMEBUFFER, glowFramebuffer);
    if (w !== glowSize[0] || h !== glowSize[1]) {
      gl.activeTexture(gl.TEXTURE1);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, glowTexture, 0);
      gl.activeTexture(gl.TEXTURE0);
      glowSize = [w, h];
    }
    use(program(settings.glowPassDefines), 0, 0, w, h);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    glowStale = false;
  }

  // Draws the look over the picture's canvas when it is on and fits; otherwise leaves the sharp
  // picture to show.
  function draw() {
    if (!gl) return;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(parseFloat(screen.style.width) * ratio) || screen.width;
    const height = Math.round(parseFloat(screen.style.height) * ratio) || screen.height;
    state.tooSmall = height < settings.minRowsPerLine * source.height;
    if (state.on && state.tooSmall) {
      sayOnce("small", `the page is too small for the CRT look (fewer than ${settings.minRowsPerLine} rows for each of ` +
                       `the picture's ${source.height} lines); it shows the picture sharp until it is larger`);
    }
    state.drawing = state.on && !state.tooSmall && source.width > 0;
    label();
    canvas.style.display = state.drawing ? "block" : "none";
    if (!state.drawing) return;
    for (const side of ["left", "top", "width", "height"]) canvas.style[side] = screen.style[side];
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (settings.hasGlow && glowStale) drawGlow();
    use(program(settings.lookDefines), 0, 0, width, height);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    state.frames++;
  }

  // Puts a picture on the texture: the show's bytes, or the picture's canvas as it stands.
  function upload(pixels, width, height) {
    gl.activeTexture(gl.TEXTURE0);
    if (pixels) gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    else gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, screen);
    source = { width, height };
    glowStale = true;
  }

  if (control) {
    control.addEventListener("click", () => {
      // The control keeps no focus, so that the space bar stays the show's.
      control.blur();
      Aw.crt.toggle();
    });
  }

  return {
    look: state,
    // From the show, once at its start: { shader, sharpDefines, glowPassDefines, lookDefines,
    // hasGlow, glowDivisor, minRowsPerLine, on, parameters: [{ uniform, value }] }.
    configure(chosen) {
      settings = chosen;
      state.available = open();
      state.on = state.available && chosen.on;
      label();
    },
    // From the bridge each time a picture goes on the canvas (the bytes are only borrowed).
    present(pixels, width, height) {
      if (!state.on || !gl) return;
      upload(pixels, width, height);
      draw();
    },
    toggle() {
      if (!state.available) return;
      state.on = !state.on;
      if (state.on) upload(null, screen.width, screen.height);
      draw();
    },
    // The mean time of `frames` frames as the page draws them (upload, glow and the look), each
    // waited for to its end, in milliseconds: for the browser test's measurement.
    measure(frames) {
      if (!state.drawing) return null;
      const pixels = new Uint8Array(screen.getContext("2d").getImageData(0, 0, screen.width, screen.height).data.buffer);
      const probe = new Uint8Array(4);
      const start = performance.now();
      for (let i = 0; i < frames; i++) {
        upload(pixels, screen.width, screen.height);
        draw();
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, probe);
      }
      return (performance.now() - start) / frames;
    },
  };
})();
