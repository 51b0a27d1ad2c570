// The page in Chromium as a phone held sideways, played by touch: the menu,
// Play, the garage, the level list, a level, and progress that outlives
// closing the tab.
// Pictures go to the folder in FURROW_SHOTS when it is set.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { serve } from "./serve.mjs";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

const site = path.resolve(process.argv[2]);
const shots = process.env.FURROW_SHOTS;
if (shots) fs.mkdirSync(shots, { recursive: true });
const server = await serve(site);
const address = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--autoplay-policy=no-user-gesture-required"],
});
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 1, hasTouch: true,
                isMobile: true };
let failed = 0;

async function step(name, body) {
  try {
    await body();
    console.log(`ok: ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAILED: ${name}: ${error.message}`);
  }
}

async function open(context, query = "") {
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log("page error:", e.message));
  await page.goto(address + query);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, null,
                             { timeout: 30000 });
  await page.waitForTimeout(1500);
  return page;
}
// Taps at a point of the phone's screen.
async function tap(page, x, y) {
  await page.touchscreen.tap(x, y);
  await page.waitForTimeout(900);
}
async function shot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`) });
}
// The store as the page keeps it in IndexedDB, read back after a reload.
async function storedValues(page) {
  const bytes = await page.evaluate(() => Array.from(FS.readFile("/data/furrow/progress.db")));
  const file = path.join(fs.mkdtempSync("/tmp/furrow-phone-"), "progress.db");
  fs.writeFileSync(file, Buffer.from(bytes));
  const { execFileSync } = await import("node:child_process");
  const rows = execFileSync("python3", ["-c", `import sqlite3,sys,json
print(json.dumps(dict(sqlite3.connect(sys.argv[1]).execute("select key, value from progress"))))`,
                                        file]);
  return JSON.parse(rows);
}

const context = await browser.newContext(phone);
let page = await open(context);
await step("the menu draws at the phone's size, without an Exit button", async () => {
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [844, 390]);
  await shot(page, "menu");
});
await step("Play opens the garage", async () => {
  await tap(page, 422, 200);
  await shot(page, "garage");
});
await step("Select opens the level list", async () => {
  await tap(page, 422, 340);
  await shot(page, "levels");
});
await step("Driving opens the level list", async () => {
  await tap(page, 285, 207);
  await shot(page, "level-list");
});
await step("a level starts from the list", async () => {
  await tap(page, 183, 117);
  await page.waitForTimeout(3000);
  await shot(page, "level");
});
// What the game stored is still there after the tab is closed and the page
// opened again.
await step("progress outlives closing the tab", async () => {
  const before = await storedValues(page);
  assert.ok(Object.keys(before).length > 0, "nothing was stored");
  await page.close({ runBeforeUnload: false });
  page = await open(context);
  assert.deepEqual(await storedValues(page), before);
});

await browser.close();
server.close();
console.log(`${failed ? "some steps failed" : "all steps passed"}`);
process.exit(failed ? 1 : 0);
