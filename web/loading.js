// Loading the show: the wasm fetched and compiled while it streams in, the loading screen (the
// bytes received, the way to a starting row), its end at the first picture, and the failure page,
// where the show ends before it has shown anything. Module is emscripten's hook into
// arcweavers.js, which loads after this script.
"use strict";

var Aw = Aw || {};

Aw.loading = (() => {
  const $ = (id) => document.getElementById(id);
  const loading = $("loading"), loadingText = $("loading-text"), loadingDone = $("loading-done");
  const show = Aw.show;

  function showLoading(text, fraction) {
    loadingText.textContent = text;
    if (fraction !== undefined) loadingDone.style.width = `${Math.min(100, fraction * 100).toFixed(1)}%`;
  }
  const bytes = (n) => n.toLocaleString("en-US");

  function rowName(row) {
    return show.names[row - 1] ? `${row}/${show.names.length} ${show.names[row - 1]}` : `pattern ${row}`;
  }

  function countBytes(received, total) {
    Aw.testView.sawBytes(received);
    showLoading(total ? `Loading the show: ${bytes(received)} of ${bytes(total)} bytes` : `Loading the show: ${bytes(received)} bytes`,
                total ? received / total : undefined);
  }

  // Fetches the show's wasm and compiles it while it streams in, counting the bytes for the loading
  // screen.
  async function loadWasm(imports) {
    const response = await fetch("arcweavers.wasm", { credentials: "same-origin" });
    if (!response.ok) throw new Error(`arcweavers.wasm: HTTP status ${response.status}`);
    const total = Number(document.documentElement.dataset.wasmBytes) || 0;
    let received = 0;
    const counted = response.body.pipeThrough(new TransformStream({
      transform(chunk, controller) {
        received += chunk.byteLength;
        countBytes(received, total);
        controller.enqueue(chunk);
      },
    }));
    const wasm = new Response(counted, { headers: { "Content-Type": "application/wasm" } });
    if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(wasm, imports);
    return WebAssembly.instantiate(await wasm.arrayBuffer(), imports);
  }

  return {
    // emscripten's way in: the show's wasm, instantiated with its imports and handed to receive.
    instantiateWasm(imports, receive) {
      loadWasm(imports).then(
        ({ instance, module }) => receive(instance, module),
        (error) => Aw.bridge.ended(1, `the show could not be loaded (${error.message})`),
      );
      return {};
    },
    startingAt(row) {
      showLoading(`Starting at ${rowName(row)}\u2026`, 0);
    },
    passing(row) {
      showLoading(`Starting at ${rowName(show.startingAt)}: passing ${row > 0 ? rowName(row) : "the introduction"}`,
                  row / show.startingAt);
    },
    arrived() {
      showLoading(loadingText.textContent, 1);
    },
    // The first picture is on the canvas: the loading screen goes, and the service worker keeps
    // the page for the next visit.
    finish() {
      if (loading.hidden) return;
      loading.hidden = true;
      if ("serviceWorker" in navigator && location.protocol !== "file:") {
        navigator.serviceWorker.register("sw.js").catch((error) => console.warn(`no offline copy: ${error.message}`));
      }
    },
    // The show has ended: with no picture yet, the message takes the loading screen's place.
    showFailure() {
      if (loading.hidden) return;
      loadingText.hidden = true;
      $("loading-bar").hidden = true;
      loading.append($("end"));
    },
  };
})();

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  onAbort: (what) => Aw.bridge.ended(1, String(what)),
  instantiateWasm: (imports, receive) => Aw.loading.instantiateWasm(imports, receive),
};
