// Shared fixture for the page tests: the real front-end files on a loopback port, Debian's
// Chromium driven headless, and a recording stand-in for the shell's bridge.
import { after, before } from "node:test";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const SRC_DIR = fileURLToPath(new URL("../../src/", import.meta.url));

const CONTENT_TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
};

// Serves SRC_DIR at the root of the origin, "/" as index.html, query and fragment ignored.
// Every request path is recorded so tests can see what the page fetched.
export async function serveFrontEnd() {
  const requests = [];
  const server = createServer(async (req, res) => {
    requests.push(req.url);
    try {
      const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      const file = resolve(SRC_DIR, "." + (path === "/" ? "/index.html" : path));
      const type = CONTENT_TYPES[extname(file)];
      if (!file.startsWith(SRC_DIR) || !type) throw new Error("outside the front end");
      const body = await readFile(file);
      res.writeHead(200, { "content-type": type, "cache-control": "no-store" }).end(body);
    } catch {
      res.writeHead(404, { "content-type": "text/plain" }).end("not found");
    }
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () => new Promise((ok) => server.close(ok)),
  };
}

export const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// One browser per test file, with a throw-away profile.
export async function launchBrowser() {
  const profile = await mkdtemp(join(tmpdir(), "vintrel-web-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width: 1280, height: 800 },
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// Stand-in for the shell's global object. It records every call and leaves each promise pending
// until the test settles it, so the test decides the order and the outcome of replies. `invoke`
// uses no `this`, as the page takes it off the object.
function installBridge() {
  const calls = [];
  const pending = [];
  window.__bridgeLog = { calls, pending };
  window.__CASEMENT__ = {
    invoke(command, args) {
      calls.push({ command, args: structuredClone(args) });
      return new Promise((resolve, reject) => pending.push({ resolve, reject }));
    },
  };
}

// Opens the page; with `bridge` false the page gets no global object at all.
export async function openPage(context, origin, { bridge = true, path = "/", colorScheme = "light" } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.emulateMedia({ colorScheme });
  if (bridge) await page.addInitScript(installBridge);
  await page.goto(origin + path, { waitUntil: "load" });
  return { page, errors };
}

export const calls = (page) => page.evaluate(() => window.__bridgeLog.calls);

export const waitForCalls = (page, n) =>
  page.waitForFunction((n) => window.__bridgeLog.calls.length >= n, n);

export const settle = (page, index, value, { reject = false } = {}) =>
  page.evaluate(
    ([i, v, r]) => {
      const p = window.__bridgeLog.pending[i];
      if (r) p.reject(v);
      else p.resolve(v);
    },
    [index, value, reject],
  );

export const greetingFor = (name) => `Hello, ${name}! You've been greeted from C++!`;

export const message = (page) => page.locator("#greet-msg");

// The served front end and the browser for one test file: started before its tests, closed after.
export function useFrontEnd() {
  const front = {};
  before(async () => {
    front.server = await serveFrontEnd();
    front.browser = await launchBrowser();
  });
  after(async () => {
    await front.browser?.close();
    await front.server?.close();
  });
  return front;
}
