// The front-end files are served byte for byte, so their line ends are part of what ships (and of
// the script's content digest): a checkout or editor that rewrites them changes the product.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { test } from "node:test";
import { SRC_DIR } from "./harness.mjs";

const CRLF_FILES = ["index.html", "main.js", "styles.css", "assets/shell.svg"];

test("text files end every line with CR LF", async (t) => {
  for (const name of CRLF_FILES) {
    await t.test(name, async () => {
      const text = await readFile(join(SRC_DIR, name), "utf8");
      assert.ok(text.endsWith("\r\n"), "last line ends with CR LF");
      assert.equal(text.match(/\r(?!\n)|(?<!\r)\n/g), null, "no bare CR or LF");
    });
  }
});

test("javascript.svg is one line with no line end", async () => {
  const text = await readFile(join(SRC_DIR, "assets/javascript.svg"), "utf8");
  assert.ok(text.length > 0);
  assert.equal(/[\r\n]/.test(text), false);
});
