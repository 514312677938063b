// The WebView2 transport and gate (shell/js/webview2_*.js) in Chromium, the engine family of the
// Windows target, composed as the Win32 backend composes them (shell/src/win32/document_scripts.cpp)
// and run in every frame before the page's scripts, with a recording stand-in for the engine's
// chrome.webview channel.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { launchBrowser } from "./harness.mjs";

const JS = (name) => readFile(fileURLToPath(new URL(`../../shell/js/${name}`, import.meta.url)), "utf8");
const CREATED = "casement:document-created";
// As the shell passes them: the most a call's name and arguments may take, and the failure.
const CALL_LIMIT = 80 * 1024 * 1024;
const OVERSIZE = "the call's name and arguments are over the limit of 80 MiB";

// The engine's channel as a page sees it, plus a handle for the test.
function fakeChannel() {
  const listeners = [];
  const sent = [];
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage(message) { sent.push(message); },
    addEventListener(type, listener) { if (type === "message") listeners.push(listener); },
  };
  window.__engine = { sent, deliver: (data) => { for (const l of listeners) l({ data }); } };
}

// Two loopback origins; "/" is an empty page, "/framed?src=<url>" frames <url>.
function serve() {
  const server = createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    const inner = url.searchParams.get("src");
    const body = inner ? `<iframe src="${inner}"></iframe>` : "<p>page</p>";
    res.writeHead(200, { "content-type": "text/html" }).end(body);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

let browser, first, second, originA, originB, scripts;
before(async () => {
  [first, second] = await Promise.all([serve(), serve()]);
  originA = `http://127.0.0.1:${first.address().port}`;
  originB = `http://127.0.0.1:${second.address().port}`;
  const [transport, gate, bridge] = await Promise.all([JS("webview2_transport.js"), JS("webview2_gate.js"), JS("bridge.js")]);
  scripts = {
    transport: `(${transport})({"created":${JSON.stringify(CREATED)},"callLimit":${CALL_LIMIT},` +
               `"oversize":${JSON.stringify(OVERSIZE)}}, (${bridge}\n));`,
    gated: (local, localOrigin) =>
      `(${gate})({"local":${local},"localOrigin":${JSON.stringify(localOrigin)}}, function () {\nwindow.__ran = true;\n});`,
  };
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await new Promise((ok) => first.close(ok));
  await new Promise((ok) => second.close(ok));
});

async function open(url, ...extra) {
  const page = await browser.context.newPage();
  await page.addInitScript(fakeChannel);
  await page.addInitScript({ content: scripts.transport });
  for (const script of extra) await page.addInitScript({ content: script });
  await page.goto(url, { waitUntil: "load" });
  return page;
}

test("a document names itself first, and each answer settles the call it names", async () => {
  const page = await open(originA + "/");
  const result = await page.evaluate(async () => {
    const settled = [];
    const first = window.__CASEMENT__.invoke("greet", { name: "Ada" }).then(
      (v) => settled.push(["first", "ok", v]), (e) => settled.push(["first", "failed", e]));
    const second = window.__CASEMENT__.invoke("plugin:x|y", new Uint8Array([0, 1, 255])).then(
      (v) => settled.push(["second", "ok", v]), (e) => settled.push(["second", "failed", e]));
    const sent = window.__engine.sent.slice();
    const [a, b] = sent.slice(1).map((text) => JSON.parse(text));
    // Answered out of order, with noise the transport must ignore on the way.
    window.__engine.deliver({ id: a.id + 1 === b.id ? a.id + 2 : a.id + 1, ok: true, value: "stray" });
    window.__engine.deliver("not an answer");
    window.__engine.deliver({ id: b.id, ok: true, value: { bytes: 3 } });
    window.__engine.deliver({ id: a.id, ok: false, value: "Command greet not allowed by ACL" });
    window.__engine.deliver({ id: a.id, ok: true, value: "twice" });
    await Promise.all([first, second]);
    return { sent, settled };
  });
  assert.equal(result.sent[0], CREATED);
  assert.equal(result.sent.length, 3);
  const [a, b] = result.sent.slice(1).map((text) => JSON.parse(text));
  assert.deepEqual(Object.keys(a), ["id", "cmd", "args"]);
  assert.deepEqual([a.cmd, a.args], ["greet", { name: "Ada" }]);
  assert.deepEqual(Object.keys(b), ["id", "cmd", "bytes"]);
  assert.deepEqual([b.cmd, b.bytes], ["plugin:x|y", "AAH/"]);
  for (const id of [a.id, b.id]) assert.ok(Number.isSafeInteger(id) && id > 0, `id ${id}`);
  assert.notEqual(a.id, b.id);
  assert.deepEqual(result.settled, [
    ["second", "ok", { bytes: 3 }],
    ["first", "failed", "Command greet not allowed by ACL"],
  ]);
  await page.close();
});

test("a page that replaces built-ins later still sends well-formed calls on its own channel", async () => {
  const page = await open(originA + "/");
  const sent = await page.evaluate(() => {
    const kept = window.__engine;
    JSON.stringify = () => "{}";
    window.chrome.webview.postMessage = () => { throw new Error("taken over"); };
    window.Uint32Array = undefined;
    window.btoa = () => "x";
    String.fromCharCode = () => "x";
    window.__CASEMENT__.invoke("greet", new Uint8Array([104, 105]));
    return kept.sent.slice(1).map((text) => JSON.parse(text));
  });
  assert.equal(sent.length, 1);
  assert.deepEqual([sent[0].cmd, sent[0].bytes], ["greet", "aGk="]);
  await page.close();
});

test("a call whose units alone are over the limit fails in the page and is never posted", async () => {
  const page = await open(originA + "/");
  const result = await page.evaluate(async ([limit]) => {
    const invoke = window.__CASEMENT__.invoke;
    // Settled at once, or not at all: the stand-in engine answers nothing.
    const outcome = (call) => Promise.race([call, Promise.resolve("not settled")]).catch((reason) => reason);
    const before = window.__engine.sent.length;
    const failures = [
      // "greet" and {"name":"..."} take 16 units around the name.
      await outcome(invoke("greet", { name: "x".repeat(limit - 15) })),
      await outcome(invoke("greet", new Uint8Array(limit - 4))),
      await outcome(invoke("greet", { name: "x".repeat(limit - 16) })),
    ];
    return { failures, posted: window.__engine.sent.length - before };
  }, [CALL_LIMIT]);
  assert.deepEqual(result.failures, [OVERSIZE, OVERSIZE, "not settled"]);
  assert.equal(result.posted, 1);
  await page.close();
});

test("a gated script runs only in documents of the admitted origin framed by nothing else", async () => {
  const cases = [
    { what: "a top document of the origin", url: () => originA + "/", local: true, ran: [true] },
    { what: "the rule admits no local document", url: () => originA + "/", local: false, ran: [false] },
    { what: "a top document of another origin", url: () => originB + "/", local: true, ran: [false] },
    { what: "a frame of the origin in its own page", url: () => `${originA}/framed?src=${originA}/`, local: true, ran: [true, true] },
    { what: "a frame of the origin in another site's page", url: () => `${originB}/framed?src=${originA}/`, local: true, ran: [false, false] },
    { what: "another site's frame in a page of the origin", url: () => `${originA}/framed?src=${originB}/`, local: true, ran: [true, false] },
  ];
  for (const c of cases) {
    const page = await open(c.url(), scripts.gated(c.local, originA));
    const ran = await Promise.all(page.frames().map((frame) => frame.evaluate(() => window.__ran === true)));
    assert.deepEqual(ran, c.ran, c.what);
    await page.close();
  }
});
