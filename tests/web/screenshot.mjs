// Writes light.png and dark.png of the greeting page, after one greeting, into the directory
// given as the first argument.
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { greetingFor, launchBrowser, openPage, serveFrontEnd, settle, waitForCalls } from "./harness.mjs";

const outDir = process.argv[2];
if (!outDir) {
  console.error("usage: node screenshot.mjs <output-directory>");
  process.exit(2);
}
await mkdir(outDir, { recursive: true });

const server = await serveFrontEnd();
const browser = await launchBrowser();
try {
  for (const colorScheme of ["light", "dark"]) {
    const { page } = await openPage(browser.context, server.origin, { colorScheme });
    await page.fill("#greet-input", "Ada");
    await page.click("button");
    await waitForCalls(page, 1);
    await settle(page, 0, greetingFor("Ada"));
    await page.locator("#greet-msg").filter({ hasText: "Ada" }).waitFor();
    // no hover state in the picture: move away and let the border fade out
    await page.mouse.move(0, 0);
    await page.$eval("button", (b) => Promise.all(b.getAnimations().map((a) => a.finished)));
    const file = join(outDir, `${colorScheme}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
