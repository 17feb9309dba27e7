// The page server (web/serve.mjs) on its own: every request, however bad, gets a status and leaves
// the server up; files go out in the encoding the request takes, with the plain file's type; a bad
// port or folder is one line on stderr.
//
//   node web/test/serve-test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

import { acceptedEncodings, noneMatchTags, serve } from "../serve.mjs";

const SERVER = fileURLToPath(new URL("../serve.mjs", import.meta.url));

// A site: a page and a wasm with both copies, a script with only a gzip copy, an icon with none,
// a folder, and a link that leads out of the site.
const root = fs.mkdtempSync(path.join(os.tmpdir(), "aw-serve-"));
const outside = fs.mkdtempSync(path.join(os.tmpdir(), "aw-outside-"));
const files = {
  "index.html": Buffer.from("<!doctype html><title>t</title>".repeat(40)),
  "show.wasm": Buffer.from(Array.from({ length: 5000 }, (_, i) => (i * 7) % 13)),
  "only-gz.js": Buffer.from("console.log('gz');".repeat(50)),
  "icon.png": Buffer.from([137, 80, 78, 71, 1, 2, 3]),
};
for (const [name, body] of Object.entries(files)) fs.writeFileSync(path.join(root, name), body);
for (const name of ["index.html", "show.wasm"]) {
  fs.writeFileSync(path.join(root, `${name}.br`), zlib.brotliCompressSync(files[name]));
  fs.writeFileSync(path.join(root, `${name}.gz`), zlib.gzipSync(files[name]));
}
fs.writeFileSync(path.join(root, "only-gz.js.gz"), zlib.gzipSync(files["only-gz.js"]));
fs.mkdirSync(path.join(root, "folder"));
fs.writeFileSync(path.join(outside, "secret.txt"), "not the site's");
fs.symlinkSync(path.join(outside, "secret.txt"), path.join(root, "link-out.txt"));
// Copies that are not the site's: a .gz linked out of it, a .br that is a folder.
fs.writeFileSync(path.join(root, "leak.txt"), "the site's own text");
fs.writeFileSync(path.join(outside, "secret.txt.gz"), zlib.gzipSync("not the site's"));
fs.symlinkSync(path.join(outside, "secret.txt.gz"), path.join(root, "leak.txt.gz"));
fs.mkdirSync(path.join(root, "leak.txt.br"));

let server, port;
before(async () => {
  server = await serve(root);
  port = server.address().port;
});
after(() => {
  server.close();
  fs.rmSync(root, { recursive: true, force: true });
  fs.rmSync(outside, { recursive: true, force: true });
});

// A request as raw bytes, so that nothing on the way mends it; resolves to the status line's code
// (or "closed" when the server answered nothing).
function rawRequest(text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1");
    let reply = "";
    socket.on("data", (chunk) => (reply += chunk.toString("latin1")));
    socket.on("end", () => resolve(/^HTTP\/1\.1 (\d{3})/.exec(reply)?.[1] ?? "closed"));
    socket.on("error", reject);
    socket.write(text, "latin1");
    // Ask to close after the answer, so "end" comes.
    setTimeout(() => socket.end(), 200);
  });
}

function get(pathname, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: "127.0.0.1", port, path: pathname, method, headers }, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on("error", reject);
    request.end();
  });
}

const decode = (body, encoding) =>
  encoding === "br" ? zlib.brotliDecompressSync(body) : encoding === "gzip" ? zlib.gunzipSync(body) : body;

describe("bad requests get a status and leave the server up", () => {
  const cases = [
    ["a NUL in the path", "GET /%00 HTTP/1.1", "400"],
    ["a NUL before a suffix", "GET /index.html%00.png HTTP/1.1", "400"],
    ["a lone percent sign", "GET /% HTTP/1.1", "400"],
    ["a cut-off UTF-8 escape", "GET /%E0%A4%A HTTP/1.1", "400"],
    ["a bad UTF-8 escape", "GET /%C0%AF HTTP/1.1", "400"],
    ["dot segments", "GET /../../etc/passwd HTTP/1.1", "404"],
    ["escaped dot segments", "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1", "404"],
    ["escaped slashes", "GET /..%2f..%2fetc%2fpasswd HTTP/1.1", "403"],
    ["a link out of the site", "GET /link-out.txt HTTP/1.1", "403"],
    ["a folder", "GET /folder HTTP/1.1", "404"],
    ["a folder without an index", "GET /folder/ HTTP/1.1", "404"],
    ["a missing file", "GET /nothing.js HTTP/1.1", "404"],
    ["a POST", "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc", "405"],
    ["no Host", "GET / HTTP/1.1\r\n\r\n", "400"],
    ["a DELETE", "DELETE /index.html HTTP/1.1", "405"],
    ["an asterisk", "OPTIONS * HTTP/1.1", "405"],
    ["an absolute address", "GET http://elsewhere/index.html HTTP/1.1", "200"],
    ["no request line", "HELLO", "400"],
    ["a header without a colon", "GET / HTTP/1.1\r\nNonsense", "400"],
    ["a path of 100 KB", `GET /${"a".repeat(100_000)} HTTP/1.1`, "431"],
    ["an Accept-Encoding of nonsense", "GET / HTTP/1.1\r\nAccept-Encoding: ;;;,,q=2;br;q=x", "200"],
  ];
  for (const [what, request, status] of cases) {
    it(`${what}: ${status}`, async () => {
      const text = request.includes("\r\n\r\n") ? request : `${request}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;
      assert.equal(await rawRequest(text), status);
      assert.equal((await get("/")).status, 200, "the server still answers");
    });
  }
});

describe("each file goes out in the encoding the request takes", () => {
  const cases = [
    // Accept-Encoding, the page's encoding, the script's (which has only a gzip copy)
    [undefined, undefined, undefined],
    ["", undefined, undefined],
    ["identity", undefined, undefined],
    ["gzip", "gzip", "gzip"],
    ["br", "br", undefined],
    ["gzip, deflate, br, zstd", "br", "gzip"],
    ["BR", "br", undefined],
    ["br;q=0.5, gzip", "gzip", "gzip"],
    ["br;q=0, gzip;q=0.1", "gzip", "gzip"],
    ["br;q=0", undefined, undefined],
    ["*", "br", "gzip"],
    ["*;q=0", undefined, undefined],
    ["*, br;q=0", "gzip", "gzip"],
    ["br; q=1.000, gzip ;q=0.999", "br", "gzip"],
    ["br;q=1.5, gzip", "gzip", "gzip"],
  ];
  for (const [accept, page, script] of cases) {
    it(`Accept-Encoding ${accept === undefined ? "absent" : JSON.stringify(accept)}: ${page ?? "identity"}, ${script ?? "identity"}`, async () => {
      const headers = accept === undefined ? {} : { "Accept-Encoding": accept };
      for (const [name, expected, type] of [
        ["index.html", page, "text/html; charset=utf-8"],
        ["only-gz.js", script, "text/javascript; charset=utf-8"],
      ]) {
        const reply = await get(`/${name}`, headers);
        assert.equal(reply.status, 200);
        assert.equal(reply.headers["content-encoding"], expected, name);
        assert.equal(reply.headers["content-type"], type, name);
        assert.equal(reply.headers["vary"], "Accept-Encoding", name);
        assert.equal(Number(reply.headers["content-length"]), reply.body.length, name);
        assert.deepEqual(decode(reply.body, expected), files[name], name);
      }
    });
  }

  it("the wasm keeps its type in every encoding, so it compiles as it streams", async () => {
    for (const accept of ["br", "gzip", "identity"]) {
      const reply = await get("/show.wasm", { "Accept-Encoding": accept });
      assert.equal(reply.headers["content-type"], "application/wasm");
      assert.deepEqual(decode(reply.body, reply.headers["content-encoding"]), files["show.wasm"]);
    }
    assert.equal((await get("/icon.png", { "Accept-Encoding": "br" })).headers["vary"], undefined);
  });

  it("the folder's own address is its page", async () => {
    const reply = await get("/", { "Accept-Encoding": "br" });
    assert.deepEqual(decode(reply.body, reply.headers["content-encoding"]), files["index.html"]);
  });

  it("a copy already held is confirmed with 304, each encoding by its own tag", async () => {
    const br = await get("/show.wasm", { "Accept-Encoding": "br" });
    const gzip = await get("/show.wasm", { "Accept-Encoding": "gzip" });
    assert.notEqual(br.headers.etag, gzip.headers.etag);
    const again = await get("/show.wasm", { "Accept-Encoding": "br", "If-None-Match": br.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal(again.headers["content-length"], undefined);
    const other = await get("/show.wasm", { "Accept-Encoding": "gzip", "If-None-Match": br.headers.etag });
    assert.equal(other.status, 200);
  });

  it("a copy is used only when it is the site's own: never one linked out of the site, nor a folder", async () => {
    for (const accept of ["gzip", "br", "br, gzip", "*"]) {
      const reply = await get("/leak.txt", { "Accept-Encoding": accept });
      assert.equal(reply.status, 200);
      assert.equal(reply.headers["content-encoding"], undefined, accept);
      assert.equal(reply.body.toString(), "the site's own text", accept);
      assert.equal(reply.headers["vary"], undefined, accept);
    }
    assert.equal((await get("/leak.txt.gz")).status, 403);
  });

  it("If-None-Match is compared as HTTP says: weak tags, lists and * match; nonsense does not", async () => {
    const tag = (await get("/icon.png")).headers.etag;
    const cases = [
      [tag, 304],
      [`W/${tag}`, 304],
      [`"other", ${tag}`, 304],
      [`"other",W/${tag} , "more"`, 304],
      ["*", 304],
      ['"other"', 200],
      [`${tag.slice(1, -1)}`, 200],  // unquoted
      [`${tag}, nonsense`, 200],
      ["", 200],
    ];
    for (const [header, status] of cases) {
      assert.equal((await get("/icon.png", { "If-None-Match": header })).status, status, header);
    }
    assert.deepEqual(noneMatchTags('W/"a", "b,c" ,"d"'), ['"a"', '"b,c"', '"d"']);
  });

  it("HEAD gives the headers of GET and no body", async () => {
    const head = await get("/index.html", { "Accept-Encoding": "gzip" }, "HEAD");
    const full = await get("/index.html", { "Accept-Encoding": "gzip" });
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(head.headers["content-length"], full.headers["content-length"]);
    assert.equal(head.headers["content-encoding"], "gzip");
  });

  it("acceptedEncodings orders by weight, then by the server's preference", () => {
    assert.deepEqual(acceptedEncodings("gzip;q=0.8, br;q=0.9").map((e) => e.name), ["br", "gzip"]);
    assert.deepEqual(acceptedEncodings("gzip, br").map((e) => e.name), ["br", "gzip"]);
    assert.deepEqual(acceptedEncodings("gzip;q=1, br;q=0.2").map((e) => e.name), ["gzip", "br"]);
  });
});

describe("slow and many clients cannot hold the server", () => {
  const limits = { timeoutMs: 600, connections: 8 };
  let small, smallPort;
  before(async () => {
    small = await serve(root, 0, limits);
    smallPort = small.address().port;
  });
  after(() => small.close());

  // A client that sends a header line every 100 ms and never ends its headers; resolves when the
  // server closes it, with the time that took.
  const slowClient = () => {
    const socket = net.connect(smallPort, "127.0.0.1");
    const started = Date.now();
    socket.on("error", () => {});
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    const drip = setInterval(() => socket.writable && socket.write(`X-Slow: ${Date.now()}\r\n`), 100);
    return new Promise((resolve) => socket.on("close", () => { clearInterval(drip); resolve(Date.now() - started); }));
  };
  const timedGet = (pathname) => new Promise((resolve, reject) => {
    const request = http.get({ host: "127.0.0.1", port: smallPort, path: pathname, agent: false }, (response) => {
      response.resume();
      response.on("end", () => resolve(response.statusCode));
    });
    request.on("error", reject);
    request.setTimeout(3000, () => request.destroy(new Error("no answer in 3 s")));
  });

  it("a client that never ends its headers is closed once its time is up", async () => {
    const held = await slowClient();
    assert.ok(held >= limits.timeoutMs - 50 && held < limits.timeoutMs + 2000, `held ${held} ms`);
  });

  it("more slow clients than the server keeps connections for do not block a normal request", async () => {
    const slow = Array.from({ length: 3 * limits.connections }, slowClient);
    await new Promise((resolve) => setTimeout(resolve, 150));
    const started = Date.now();
    assert.equal(await timedGet("/index.html"), 200);
    assert.ok(Date.now() - started < limits.timeoutMs, "answered before the slow clients' time was up");
    await Promise.all(slow);
  });
});

describe("the command line", () => {
  const run = (...args) => spawnSync(process.execPath, [SERVER, ...args], { encoding: "utf8", timeout: 10000 });
  const oneLine = (text) => text.trim().split("\n").length === 1;

  for (const port of ["abc", "-1", "65536", "99999", "80.5", "1e3", "0x50", ""]) {
    it(`port ${JSON.stringify(port)}: one line, status 2`, () => {
      const result = run(root, port);
      assert.equal(result.status, 2, result.stderr);
      assert.ok(oneLine(result.stderr) && result.stderr.includes("bad port"), result.stderr);
    });
  }

  it("a port in use: one line, status 1", () => {
    const result = run(root, String(port));
    assert.equal(result.status, 1, result.stderr);
    assert.ok(oneLine(result.stderr) && result.stderr.includes(`127.0.0.1:${port}`) && result.stderr.includes("in use"), result.stderr);
  });

  it("a folder with no page: the usage, status 2", () => {
    for (const args of [[], [outside], [path.join(root, "missing")], [root, "8000", "extra"]]) {
      const result = run(...args);
      assert.equal(result.status, 2, result.stderr);
      assert.ok(oneLine(result.stderr) && result.stderr.includes("usage"), result.stderr);
    }
  });
});
