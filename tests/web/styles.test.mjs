// Computed styles of the greeting page in the light and the dark scheme, at rest and in the
// hover, press and focus states, and the layout they give.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openPage, useFrontEnd } from "./harness.mjs";

const front = useFrontEnd();

// "#rrggbb" / "#rrggbbaa" or a computed "rgb()/rgba()" text -> [r, g, b, alpha 0..255]
function rgba(text) {
  const hex = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(text);
  if (hex) {
    const n = hex[1].match(/../g).map((h) => parseInt(h, 16));
    return [...n, hex[2] ? parseInt(hex[2], 16) : 255];
  }
  const fn = /^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$/.exec(text);
  assert.ok(fn, `not a colour: ${text}`);
  return [+fn[1], +fn[2], +fn[3], fn[4] === undefined ? 255 : Math.round(+fn[4] * 255)];
}

const isColour = (property) => /color$/.test(property);

function assertStyle(actual, expected, what) {
  if (isColour(what.property)) assert.deepEqual(rgba(actual), rgba(expected), `${what.selector} ${what.property}`);
  else assert.equal(actual, expected, `${what.selector} ${what.property}`);
}

const FONT = "Inter, Avenir, Helvetica, Arial, sans-serif";

// [selector, property, light, dark]; dark omitted where the scheme does not change it.
const AT_REST = [
  ["html", "color", "#0f0f0f", "#f6f6f6"],
  ["html", "background-color", "#f6f6f6", "#2f2f2f"],
  ["html", "font-family", FONT],
  ["html", "font-size", "16px"],
  ["html", "line-height", "24px"],
  ["html", "font-weight", "400"],
  ["html", "font-synthesis-weight", "none"],
  ["html", "text-rendering", "optimizelegibility"],
  ["html", "-webkit-font-smoothing", "antialiased"],
  [".container", "display", "flex"],
  [".container", "flex-direction", "column"],
  [".container", "justify-content", "center"],
  [".container", "text-align", "center"],
  [".container", "margin-top", "0px"],
  [".container", "padding-top", "80px"], // 10vh of an 800px viewport
  [".logo.shell", "height", "96px"],
  [".logo.vanilla", "height", "96px"],
  [".logo.shell", "padding", "24px"],
  [".logo.vanilla", "padding", "24px"],
  [".logo.shell", "will-change", "filter"],
  [".logo.shell", "transition-property", "all"],
  [".logo.shell", "transition-duration", "0.75s"],
  [".logo.shell", "filter", "none"],
  [".row", "display", "flex"],
  [".row", "justify-content", "center"],
  ["#greet-form", "display", "flex"],
  ["a", "color", "#646cff"],
  ["a", "font-weight", "500"],
  ["a", "text-decoration-line", "none"],
  ["h1", "text-align", "center"],
  ["#greet-input", "border-radius", "8px"],
  ["button", "border-radius", "8px"],
  ["#greet-input", "border", "1px solid rgba(0, 0, 0, 0)"],
  ["button", "border", "1px solid rgba(0, 0, 0, 0)"],
  ["#greet-input", "padding", "9.6px 19.2px"],
  ["button", "padding", "9.6px 19.2px"],
  ["#greet-input", "font-size", "16px"],
  ["button", "font-weight", "500"],
  ["#greet-input", "font-family", FONT],
  ["button", "font-family", FONT],
  ["#greet-input", "color", "#0f0f0f", "#ffffff"],
  ["button", "color", "#0f0f0f", "#ffffff"],
  ["#greet-input", "background-color", "#ffffff", "#0f0f0f98"],
  ["button", "background-color", "#ffffff", "#0f0f0f98"],
  ["button", "transition-property", "border-color"],
  ["button", "transition-duration", "0.25s"],
  ["#greet-input", "box-shadow", "rgba(0, 0, 0, 0.2) 0px 2px 2px 0px"],
  ["button", "cursor", "pointer"],
  ["#greet-input", "margin-right", "5px"],
  ["button", "margin-right", "0px"],
];

// [state, selector, property, light, dark]
const IN_STATE = [
  ["hover", "a", "color", "#535bf2", "#24c8db"],
  ["hover", ".logo.shell", "filter", "drop-shadow(rgb(36, 200, 219) 0px 0px 32px)"],
  ["hover", ".logo.vanilla", "filter", "drop-shadow(rgb(255, 226, 28) 0px 0px 32px)"],
  ["hover", "button", "border-top-color", "#396cd8"],
  ["active", "button", "border-top-color", "#396cd8"],
  ["active", "button", "background-color", "#e8e8e8", "#0f0f0f69"],
  ["focus", "#greet-input", "outline-style", "none"],
  ["focus", "button", "outline-style", "none"],
];

const read = (page, selector, property) =>
  page.$eval(selector, (e, p) => getComputedStyle(e).getPropertyValue(p), property);

// Transitions report in-between values until they finish.
const settled = (page, selector) =>
  page.$eval(selector, (e) => Promise.all(e.getAnimations().map((a) => a.finished)));

async function enter(page, state, selector) {
  await page.mouse.move(0, 0);
  await page.mouse.up();
  // focused as from the keyboard, which is when the engine would draw its focus ring
  if (state === "focus") return page.$eval(selector, (e) => e.focus({ focusVisible: true }));
  await page.hover(selector);
  if (state === "active") await page.mouse.down();
  await settled(page, selector);
}

test("style sheet: nineteen rules in order, the last four in one dark-scheme block", async () => {
  const { page } = await openPage(front.browser.context, front.server.origin);
  const rules = await page.evaluate(() =>
    [...document.styleSheets[0].cssRules].map((r) =>
      r.media ? { media: r.media.mediaText, rules: [...r.cssRules].map((x) => x.selectorText) } : r.selectorText,
    ),
  );
  assert.deepEqual(rules, [
    ".logo.vanilla:hover",
    ":root",
    ".container",
    ".logo",
    ".logo.shell:hover",
    ".row",
    "a",
    "a:hover",
    "h1",
    "input, button",
    "button",
    "button:hover",
    "button:active",
    "input, button",
    "#greet-input",
    { media: "(prefers-color-scheme: dark)", rules: [":root", "a:hover", "input, button", "button:active"] },
  ]);
  await page.close();
});

for (const scheme of ["light", "dark"]) {
  test(`${scheme} scheme: styles at rest`, async () => {
    const { page } = await openPage(front.browser.context, front.server.origin, { colorScheme: scheme });
    for (const [selector, property, light, dark = light] of AT_REST) {
      assertStyle(await read(page, selector, property), scheme === "light" ? light : dark, { selector, property });
    }
    await page.close();
  });

  test(`${scheme} scheme: hover, press and focus`, async () => {
    const { page } = await openPage(front.browser.context, front.server.origin, { colorScheme: scheme });
    for (const [state, selector, property, light, dark = light] of IN_STATE) {
      await enter(page, state, selector);
      assertStyle(await read(page, selector, property), scheme === "light" ? light : dark, {
        selector: `${selector}:${state}`,
        property,
      });
    }
    await page.mouse.move(0, 0);
    await page.mouse.up();
    await page.close();
  });
}

test("switching to the dark scheme restyles the loaded page without a reload", async () => {
  const { page } = await openPage(front.browser.context, front.server.origin, { colorScheme: "light" });
  await page.evaluate(() => (window.__sameDocument = true));
  await page.emulateMedia({ colorScheme: "dark" });
  assert.deepEqual(rgba(await read(page, "html", "background-color")), rgba("#2f2f2f"));
  assert.deepEqual(rgba(await read(page, "button", "background-color")), rgba("#0f0f0f98"));
  assert.equal(await page.evaluate(() => window.__sameDocument), true);
  await page.close();
});

test("layout: one centred column, logos side by side, field and button 5px apart", async () => {
  const { page } = await openPage(front.browser.context, front.server.origin);
  await page.waitForFunction(() => [...document.images].every((i) => i.complete));
  const boxes = await page.evaluate(() => {
    const rect = (sel) => document.querySelector(sel).getBoundingClientRect().toJSON();
    const textRect = (sel) => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelector(sel));
      return range.getBoundingClientRect().toJSON();
    };
    return {
      viewport: innerWidth,
      heading: textRect("h1"),
      shell: rect(".logo.shell"),
      script: rect(".logo.vanilla"),
      hint: textRect("main > p"),
      input: rect("#greet-input"),
      button: rect("button"),
      message: rect("#greet-msg"),
    };
  });
  const mid = boxes.viewport / 2;
  const centred = (left, right, what) => assert.ok(Math.abs((left + right) / 2 - mid) <= 1, `${what} centred`);
  centred(boxes.heading.left, boxes.heading.right, "heading");
  centred(boxes.shell.left, boxes.script.right, "logo row");
  centred(boxes.hint.left, boxes.hint.right, "hint");
  centred(boxes.input.left, boxes.button.right, "form row");

  // 96px of image inside 24px of padding on every side; the shell logo keeps its 206:231 shape
  assert.equal(boxes.shell.height, 144);
  assert.equal(boxes.script.height, 144);
  assert.ok(Math.abs(boxes.shell.width - (48 + (96 * 206) / 231)) < 0.5, `shell logo width ${boxes.shell.width}`);
  assert.equal(boxes.script.width, 144);
  assert.equal(boxes.shell.top, boxes.script.top, "logos side by side");
  assert.ok(boxes.shell.right <= boxes.script.left);

  assert.equal(boxes.button.left - boxes.input.right, 5);
  assert.equal(boxes.input.top, boxes.button.top);

  const order = [boxes.heading, boxes.shell, boxes.hint, boxes.input, boxes.message];
  for (let i = 1; i < order.length; i++) assert.ok(order[i - 1].bottom <= order[i].top, `row ${i} below row ${i - 1}`);
  assert.ok(boxes.heading.top >= 80, "column starts a tenth of the viewport down");
  await page.close();
});
