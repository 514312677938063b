// The greeting page's document and images as the browser sees them.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openPage, useFrontEnd } from "./harness.mjs";

const front = useFrontEnd();

// Element tree as plain data: tag, attributes, and text for elements without element children.
function treeOf(el) {
  const node = { tag: el.localName, attrs: Object.fromEntries([...el.attributes].map((a) => [a.name, a.value])) };
  if (el.children.length === 0) node.text = el.textContent;
  else node.children = [...el.children].map(treeOf);
  return node;
}

const el = (tag, attrs, content) =>
  Array.isArray(content) ? { tag, attrs, children: content } : { tag, attrs, text: content ?? "" };

const EXPECTED_HEAD = [
  el("meta", { charset: "UTF-8" }),
  el("link", { rel: "stylesheet", href: "styles.css" }),
  el("meta", { name: "viewport", content: "width=device-width, initial-scale=1.0" }),
  el("title", {}, "Casement App"),
  el("script", { type: "module", src: "/main.js", defer: "" }),
];

const EXPECTED_BODY = [
  el("main", { class: "container" }, [
    el("h1", {}, "Welcome to Casement"),
    el("div", { class: "row" }, [
      el("a", { href: "https://casement.example.org/", target: "_blank" }, [
        el("img", { src: "/assets/shell.svg", class: "logo shell", alt: "Casement logo" }),
      ]),
      el("a", { href: "https://developer.mozilla.org/en-US/docs/Web/JavaScript", target: "_blank" }, [
        el("img", { src: "/assets/javascript.svg", class: "logo vanilla", alt: "JavaScript logo" }),
      ]),
    ]),
    el("p", {}, "Click on the Casement logo to learn more about the framework"),
    el("form", { class: "row", id: "greet-form" }, [
      el("input", { id: "greet-input", placeholder: "Enter a name..." }),
      el("button", { type: "submit" }, "Greet"),
    ]),
    el("p", { id: "greet-msg" }),
  ]),
];

test("document: head in order, body tree, texts and attributes", async () => {
  const { page, errors } = await openPage(front.browser.context, front.server.origin);
  const doc = await page.evaluate(`(() => {
    const treeOf = ${treeOf};
    return {
      doctype: document.doctype?.name,
      lang: document.documentElement.getAttribute("lang"),
      rootChildren: [...document.documentElement.children].map((e) => e.localName),
      head: [...document.head.children].map(treeOf),
      body: [...document.body.children].map(treeOf),
      inlineStyles: document.querySelectorAll("style, [style]").length,
    };
  })()`);
  assert.equal(doc.doctype, "html");
  assert.equal(doc.lang, "en");
  assert.deepEqual(doc.rootChildren, ["head", "body"]);
  assert.deepEqual(doc.head, EXPECTED_HEAD);
  assert.deepEqual(doc.body, EXPECTED_BODY);
  assert.equal(doc.inlineStyles, 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test("served at the root, the page fetches exactly its five files and both images decode", async () => {
  front.server.requests.length = 0;
  const { page } = await openPage(front.browser.context, front.server.origin, { path: "/" });
  await page.waitForFunction(() => [...document.images].every((i) => i.complete));
  const images = await page.$$eval("img", (imgs) => imgs.map((i) => [i.naturalWidth, i.naturalHeight]));
  assert.deepEqual(images, [
    [206, 231],
    [32, 32],
  ]);
  const styled = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
  assert.equal(styled, "rgb(246, 246, 246)", "style sheet resolved relative to the page");
  const fetched = front.server.requests.filter((u) => u !== "/favicon.ico").sort();
  assert.deepEqual(fetched, ["/", "/assets/javascript.svg", "/assets/shell.svg", "/main.js", "/styles.css"]);
  await page.close();
});

test("shell logo: size, colours, and the cyan half is the amber half turned about the centre", async () => {
  const page = await front.browser.context.newPage();
  await page.goto(front.server.origin + "/assets/shell.svg");
  const svg = await page.evaluate(() => {
    const root = document.documentElement;
    const box = (e) => {
      const b = e.getBBox();
      return { left: b.x, top: b.y, right: b.x + b.width, bottom: b.y + b.height };
    };
    const [amberRing, cyanRing] = document.querySelectorAll("path");
    const inFill = (shape, x, y) => shape.isPointInFill(new DOMPoint(x, y));
    const disc = document.querySelector("circle");
    const dot = document.querySelector("ellipse");
    return {
      root: ["width", "height", "viewBox", "fill"].map((a) => root.getAttribute(a)),
      shapes: [...root.children].map((e) => [e.localName, e.getAttribute("fill")]),
      disc: ["cx", "cy", "r"].map((a) => disc.getAttribute(a)),
      dot: ["cx", "cy", "rx", "ry", "transform"].map((a) => dot.getAttribute(a)),
      fillRules: [amberRing, cyanRing].map((p) => getComputedStyle(p).fillRule),
      amber: box(amberRing),
      cyan: box(cyanRing),
      // the disc sits in the ring's hollow; the ring is solid over the top and open to the lower left
      amberHollowAtDisc: inFill(amberRing, 121.143, 84),
      amberSolidAtTop: inFill(amberRing, 121.143, 84 - 71),
      amberOpenLowerLeft: inFill(amberRing, 121.143 - 50, 84 + 50),
      cyanHollowAtDot: inFill(cyanRing, 84.1426, 147),
      cyanSolidAtBottom: inFill(cyanRing, 84.1426, 147 + 71),
      cyanOpenUpperRight: inFill(cyanRing, 84.1426 + 50, 147 - 50),
      amberWedge: inFill(amberRing, (42 + 63 + 65) / 3, (74 + 77 + 66) / 3),
    };
  });
  assert.deepEqual(svg.root, ["206", "231", "0 0 206 231", null]);
  assert.deepEqual(svg.shapes, [
    ["circle", "#FFC131"],
    ["ellipse", "#24C8DB"],
    ["path", "#FFC131"],
    ["path", "#24C8DB"],
  ]);
  assert.deepEqual(svg.disc, ["121.143", "84", "22"]);
  assert.deepEqual(svg.dot, ["84.1426", "147", "22", "22", "rotate(180 84.1426 147)"]);
  assert.deepEqual(svg.fillRules, ["evenodd", "evenodd"]);

  const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) <= 1, `${what}: ${actual} vs ${expected}`);
  near(svg.amber.top, 0, "amber ring touches the top");
  near(svg.amber.right, 206, "amber ring touches the right");
  near(svg.cyan.bottom, 231, "cyan ring touches the bottom");
  near(svg.cyan.left, 0, "cyan ring touches the left");
  near(svg.cyan.left, 206 - svg.amber.right, "turned left edge");
  near(svg.cyan.right, 206 - svg.amber.left, "turned right edge");
  near(svg.cyan.top, 231 - svg.amber.bottom, "turned top edge");
  near(svg.cyan.bottom, 231 - svg.amber.top, "turned bottom edge");
  assert.deepEqual(
    [svg.amberHollowAtDisc, svg.amberSolidAtTop, svg.amberOpenLowerLeft, svg.amberWedge],
    [false, true, false, true],
  );
  assert.deepEqual([svg.cyanHollowAtDot, svg.cyanSolidAtBottom, svg.cyanOpenUpperRight], [false, true, false]);
  await page.close();
});

test("script logo: badge attributes, full yellow square, black letters in the lower right quarter", async () => {
  const page = await front.browser.context.newPage();
  await page.goto(front.server.origin + "/assets/javascript.svg");
  const svg = await page.evaluate(() => {
    const root = document.documentElement;
    const [square, letters] = document.querySelectorAll("path");
    const b = (e) => {
      const r = e.getBBox();
      return [r.x, r.y, r.x + r.width, r.y + r.height];
    };
    return {
      root: ["width", "height", "viewBox", "preserveAspectRatio", "role", "aria-hidden", "class"].map((a) =>
        root.getAttribute(a),
      ),
      count: root.children.length,
      square: [square.getAttribute("fill"), b(square)],
      letters: [letters.getAttribute("fill"), getComputedStyle(letters).fill, b(letters)],
    };
  });
  assert.deepEqual(svg.root, ["32", "32", "0 0 256 256", "xMidYMid meet", "img", "true", "iconify iconify--logos"]);
  assert.equal(svg.count, 2);
  assert.deepEqual(svg.square, ["#F7DF1E", [0, 0, 256, 256]]);
  const [fillAttr, fill, [left, top, right, bottom]] = svg.letters;
  assert.equal(fillAttr, null);
  assert.equal(fill, "rgb(0, 0, 0)");
  assert.ok(left >= 128 && top >= 128 && right <= 256 && bottom <= 256, `letters at ${svg.letters[2]}`);
  await page.close();
});
