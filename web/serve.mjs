// Serves the built site (build-web/site) on 127.0.0.1, for a look in a browser and for the browser
// test:  node web/serve.mjs build-web/site [port]
//
// A file is sent as its precompressed .br or .gz when the request's Accept-Encoding takes that
// encoding and the file lies beside it, with the plain file's Content-Type (application/wasm for
// the wasm, so that the browser compiles it while it streams in). A copy is held to what the file
// is held to (a regular file whose real place is in the site), or it is not used. Every request
// gets a status: a bad one 400, 403, 404 or 405, a failure on the way 500; none stops the server.
// A client has 10 s for its request's headers and its whole request, and the server keeps at most
// 256 connections: past that, a new one closes the one idle longest (a connection with no answer
// on its way), so slow or silent clients cannot hold the server.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".txt": "text/plain; charset=utf-8",
};

// The encodings the server has copies for, in its order of preference, with their files' suffixes.
const ENCODINGS = [
  { name: "br", suffix: ".br" },
  { name: "gzip", suffix: ".gz" },
];

// The encodings an Accept-Encoding header takes, best first: each with a weight above 0 (a listed
// name, or "*" for the ones not listed), equal weights in the server's order. An entry with a bad
// weight counts for nothing.
export function acceptedEncodings(header) {
  const weights = new Map();
  for (const entry of String(header || "").split(",")) {
    const [token, ...parameters] = entry.split(";").map((part) => part.trim().toLowerCase());
    if (!token) continue;
    let weight = 1;
    for (const parameter of parameters) {
      const q = /^q=(0(\.\d{0,3})?|1(\.0{0,3})?)$/.exec(parameter);
      if (parameter.startsWith("q=")) weight = q ? Number(q[1]) : NaN;
    }
    if (!Number.isNaN(weight)) weights.set(token, weight);
  }
  const weightOf = (name) => (weights.has(name) ? weights.get(name) : weights.get("*") ?? 0);
  return ENCODINGS.filter((e) => weightOf(e.name) > 0)
    .map((e, order) => ({ ...e, weight: weightOf(e.name), order }))
    .sort((a, b) => b.weight - a.weight || a.order - b.order);
}

export const LIMITS = { timeoutMs: 10_000, connections: 256 };

async function statFile(file) {
  try {
    const stat = await fs.promises.stat(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

// A file of the site: regular, and really inside the site's folder (a link inside it that leads
// out of it is not the site's). Its stat, "outside", or null when there is none.
async function siteFile(realRoot, file) {
  const stat = await statFile(file);
  if (!stat) return null;
  const real = await fs.promises.realpath(file);
  return real.startsWith(realRoot + path.sep) ? stat : "outside";
}

// The entity tags an If-None-Match header lists ("*" for any): each tag's opaque part, since the
// comparison for it is the weak one (W/"x" matches "x"). A header that does not parse matches none.
export function noneMatchTags(header) {
  const text = String(header ?? "").trim();
  if (text === "*") return ["*"];
  const tags = [];
  const item = /\s*(?:W\/)?("[\x21\x23-\x7e\x80-\xff]*")\s*(?:,|$)/y;
  while (item.lastIndex < text.length) {
    const start = item.lastIndex;
    const match = item.exec(text);
    if (!match) {
      if (/^[\s,]*$/.test(text.slice(start))) break;
      return [];
    }
    tags.push(match[1]);
  }
  return tags;
}

// A status with no body. (A 304 says nothing of length: a cache would take it for the file's.)
function end(response, status, headers = {}) {
  response.writeHead(status, status === 304 ? headers : { "Content-Length": 0, ...headers }).end();
}

async function answer(root, request, response) {
  // HTTP/1.1 asks for a Host header; node 20 refuses a request without one by itself, node 18 not.
  if (request.httpVersion === "1.1" && request.headers.host === undefined) return end(response, 400);
  if (request.method !== "GET" && request.method !== "HEAD") return end(response, 405, { Allow: "GET, HEAD" });
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
  } catch {
    return end(response, 400);
  }
  if (pathname.includes("\0")) return end(response, 400);
  if (pathname.endsWith("/")) pathname += "index.html";
  const file = path.join(root, pathname);
  if (!file.startsWith(root + path.sep)) return end(response, 403);
  const realRoot = await fs.promises.realpath(root);
  const stat = await siteFile(realRoot, file);
  if (!stat) return end(response, 404);
  if (stat === "outside") return end(response, 403);

  // The copies that may stand for the file: the site's own, beside it.
  const copies = new Map();
  for (const { suffix } of ENCODINGS) {
    const copy = await siteFile(realRoot, file + suffix);
    if (copy && copy !== "outside") copies.set(suffix, copy);
  }
  let sent = { file, stat, encoding: null };
  const hasCopies = copies.size > 0;
  for (const { name, suffix } of acceptedEncodings(request.headers["accept-encoding"])) {
    const copy = copies.get(suffix);
    if (copy) {
      sent = { file: file + suffix, stat: copy, encoding: name };
      break;
    }
  }
  const tag = `"${sent.stat.size.toString(16)}-${Math.floor(sent.stat.mtimeMs).toString(16)}${sent.encoding ? "-" + sent.encoding : ""}"`;
  const headers = {
    "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
    "Cache-Control": "no-cache",
    "ETag": tag,
    "Last-Modified": sent.stat.mtime.toUTCString(),
    "X-Content-Type-Options": "nosniff",
  };
  if (hasCopies) headers["Vary"] = "Accept-Encoding";
  if (sent.encoding) headers["Content-Encoding"] = sent.encoding;
  const wanted = noneMatchTags(request.headers["if-none-match"]);
  if (wanted.includes(tag) || wanted.includes("*")) {
    const { "Content-Type": _type, "Content-Encoding": _encoding, ...kept } = headers;
    return end(response, 304, kept);
  }
  response.writeHead(200, { ...headers, "Content-Length": sent.stat.size });
  if (request.method === "HEAD") return response.end();
  fs.createReadStream(sent.file)
    .on("error", () => response.destroy())
    .pipe(response);
}

// Keeps at most `limit` connections open: each new one past it closes the one idle longest (one
// with no answer on its way), or itself when every other is busy answering.
function capConnections(server, limit) {
  const open = new Map();  // socket -> answers on their way; in the order they became idle
  const idle = (socket) => {
    open.delete(socket);
    if (!socket.destroyed) open.set(socket, 0);
  };
  server.on("connection", (socket) => {
    if (open.size >= limit) {
      const oldest = [...open].find(([, busy]) => busy === 0)?.[0];
      (oldest ?? socket).destroy();
      if (!oldest) return;
    }
    open.set(socket, 0);
    socket.on("close", () => open.delete(socket));
  });
  server.on("request", (request, response) => {
    const socket = request.socket;
    if (open.has(socket)) open.set(socket, open.get(socket) + 1);
    response.on("close", () => {
      const busy = (open.get(socket) ?? 1) - 1;
      if (busy > 0) open.set(socket, busy);
      else idle(socket);
    });
  });
}

// Resolves to the listening server; port 0 takes any free port (server.address().port).
// `limits` may make the time and the connections fewer (the tests).
export function serve(root, port = 0, limits = LIMITS) {
  root = path.resolve(root);
  const { timeoutMs, connections } = { ...LIMITS, ...limits };
  const server = http.createServer(
    {
      headersTimeout: timeoutMs,
      requestTimeout: timeoutMs,
      // How often node looks for a request past its time (30 s by default).
      connectionsCheckingInterval: Math.min(1000, Math.max(10, timeoutMs / 4)),
    },
    (request, response) => {
      answer(root, request, response).catch(() => {
        if (!response.headersSent) end(response, 500);
        else response.destroy();
      });
    },
  );
  // A connection with nothing to say for the time is closed (node keeps an idle one 5 s).
  server.setTimeout(timeoutMs, (socket) => socket.destroy());
  capConnections(server, connections);
  // A request node cannot parse (a bad request line, headers too large) still gets a status.
  server.on("clientError", (error, socket) => {
    if (!socket.writable) return socket.destroy();
    const status = error.code === "HPE_HEADER_OVERFLOW" ? "431 Request Header Fields Too Large" : "400 Bad Request";
    // The socket is done with: it is destroyed once the answer is out, so that what the client
    // still sends raises no second error on it.
    socket.end(`HTTP/1.1 ${status}\r\nContent-Length: 0\r\nConnection: close\r\n\r\n`, () => socket.destroy());
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      server.off("error", reject);
      resolve(server);
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const fail = (status, message) => {
    console.error(`serve.mjs: ${message}`);
    process.exit(status);
  };
  const [root, portText = "8000", ...rest] = process.argv.slice(2);
  if (!root || rest.length || !fs.existsSync(path.join(root, "index.html"))) {
    fail(2, "usage: node web/serve.mjs DIR [PORT]  (DIR holds the built index.html: run make web)");
  }
  const port = /^\d{1,5}$/.test(portText) ? Number(portText) : NaN;
  if (!(port >= 0 && port <= 65535)) fail(2, `bad port "${portText}": give a whole number from 0 to 65535`);
  let server;
  try {
    server = await serve(root, port);
  } catch (error) {
    const why = { EADDRINUSE: "it is in use", EACCES: "that needs more rights than this user has" }[error.code];
    fail(1, `cannot listen on 127.0.0.1:${port}: ${why || error.message}`);
  }
  console.log(`Arc Weavers at http://127.0.0.1:${server.address().port}/  (Ctrl+C stops the server)`);
}
