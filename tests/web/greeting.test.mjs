// The form's behaviour against a recording stand-in for the shell's bridge: what is sent, what is
// shown, and in which order replies land.
import assert from "node:assert/strict";
import { test } from "node:test";
import { calls, greetingFor, message, openPage, settle, useFrontEnd, waitForCalls } from "./harness.mjs";

const front = useFrontEnd();

const greetCall = (name) => ({ command: "greet", args: { name } });

async function submit(page, name, how = "click") {
  await page.fill("#greet-input", name);
  if (how === "enter") await page.press("#greet-input", "Enter");
  else await page.click("button");
}

const shown = (page) =>
  page.$eval("#greet-msg", (p) => ({ text: p.textContent, elements: p.childElementCount, nodes: p.childNodes.length }));

// `sent` is what reaches the bridge when it differs from what was typed: a text field cannot hold a
// line break, and Chromium turns typed or pasted ones into spaces.
const NAMES = [
  { label: "plain", name: "Ada" },
  { label: "empty", name: "" },
  { label: "markup", name: '<b>bold</b><img src=x onerror="window.__injected=1">' },
  { label: "entities", name: "&lt;b&gt; &amp; &#60;" },
  { label: "quotes and backslashes", name: `O'Brien "Bob" \`x\` \\n \\"` },
  { label: "emoji", name: "👩🏽‍🚀 Ada 🇳🇿 \u{1F600}" },
  { label: "right-to-left", name: "שלום مرحبا \u202Eevil\u202C" },
  { label: "surrounding spaces", name: "  Ada  " },
  { label: "line breaks", name: "Ada\r\nLove\nlace", sent: "Ada Love lace" },
];

for (const { label, name, sent = name } of NAMES) {
  test(`name round trip, ${label}: greet gets the field's value and the reply shows literally`, async () => {
    const { page, errors } = await openPage(front.browser.context, front.server.origin);
    await submit(page, name);
    await waitForCalls(page, 1);
    assert.deepEqual(await calls(page), [greetCall(sent)]);
    await settle(page, 0, greetingFor(sent));
    await page.waitForFunction(() => document.querySelector("#greet-msg").textContent !== "");
    assert.deepEqual(await shown(page), { text: greetingFor(sent), elements: 0, nodes: 1 });
    assert.equal(await page.evaluate(() => window.__injected), undefined);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test("replies are set as text: markup, entities and line breaks stay as they are", async (t) => {
  const replies = [
    '<img src=x onerror="window.__injected=1"><script>window.__injected=2</script>',
    "&amp; &lt;p&gt;",
    "line one\r\nline two\n\ttabbed",
  ];
  const { page } = await openPage(front.browser.context, front.server.origin);
  for (const [i, reply] of replies.entries()) {
    await t.test(JSON.stringify(reply), async () => {
      await submit(page, `n${i}`);
      await waitForCalls(page, i + 1);
      await settle(page, i, reply);
      await page.waitForFunction((r) => document.querySelector("#greet-msg").textContent === r, reply);
      assert.deepEqual(await shown(page), { text: reply, elements: 0, nodes: 1 });
    });
  }
  assert.equal(await page.evaluate(() => window.__injected), undefined);
  await page.close();
});

test("Enter in the field and a click on Greet make the same call, and neither navigates", async () => {
  const { page } = await openPage(front.browser.context, front.server.origin);
  const url = page.url();
  await page.evaluate(() => (window.__sameDocument = true));
  await submit(page, "Grace", "enter");
  await waitForCalls(page, 1);
  await submit(page, "Grace", "click");
  await waitForCalls(page, 2);
  assert.deepEqual(await calls(page), [greetCall("Grace"), greetCall("Grace")]);
  assert.equal(page.url(), url);
  assert.equal(await page.evaluate(() => window.__sameDocument), true);
  await page.close();
});

// Replies land in arrival order, whatever the order of the submissions.
for (const arrival of [
  [0, 1],
  [1, 0],
]) {
  test(`two quick submissions, replies arriving ${arrival.join(" then ")}: the last to arrive stays`, async () => {
    const { page } = await openPage(front.browser.context, front.server.origin);
    await submit(page, "first");
    await submit(page, "second");
    await waitForCalls(page, 2);
    assert.deepEqual(await calls(page), [greetCall("first"), greetCall("second")]);
    const replies = ["reply to first", "reply to second"];
    for (const i of arrival) {
      await settle(page, i, replies[i]);
      await message(page).filter({ hasText: replies[i] }).waitFor();
    }
    assert.equal((await shown(page)).text, replies[arrival[1]]);
    await page.close();
  });
}

test("a rejected call leaves the paragraph as it was and is not caught by the page", async () => {
  const { page, errors } = await openPage(front.browser.context, front.server.origin);
  await submit(page, "Ada");
  await waitForCalls(page, 1);
  await settle(page, 0, greetingFor("Ada"));
  await message(page).filter({ hasText: "Ada" }).waitFor();

  await submit(page, "Bob");
  await waitForCalls(page, 2);
  const reported = page.waitForEvent("pageerror");
  await settle(page, 1, "invalid args `name` for command `greet`: bad", { reject: true });
  await reported;
  assert.equal((await shown(page)).text, greetingFor("Ada"));
  assert.equal(errors.length, 1);
  assert.equal(errors[0], "invalid args `name` for command `greet`: bad");
  await page.close();
});

test("without the shell's global object the script stops and the browser submits the form itself", async () => {
  const { page, errors } = await openPage(front.browser.context, front.server.origin, { bridge: false });
  assert.equal(errors.length, 1);
  assert.match(errors[0], /__CASEMENT__/);
  await page.evaluate(() => (window.__sameDocument = true));
  await page.fill("#greet-input", "Ada");
  await Promise.all([page.waitForURL(`${front.server.origin}/?`), page.click("button")]);
  await page.waitForLoadState("load");
  assert.equal(await page.evaluate(() => window.__sameDocument), undefined, "a new document was loaded");
  assert.equal(await page.inputValue("#greet-input"), "");
  assert.equal((await shown(page)).text, "");
  await page.close();
});
