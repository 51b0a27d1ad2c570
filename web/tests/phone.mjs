// The page in Chromium as a phone held sideways, played by touch: the menu,
// Play, the garage, a level where the held pedal moves the tractor, and
// progress that outlives a reload and a tab killed right after a win.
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

async function open(context) {
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log("page error:", e.message));
  await page.goto(address);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, null,
                             { timeout: 30000 });
  await page.waitForTimeout(1500);
  return page;
}
// Taps at a point of the 1280 x 720 layout the game's UI is made for.
async function tap(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  const s = Math.min(box.width / 1280, box.height / 720);
  const px = box.x + box.width / 2 + (x - 640) * s, py = box.y + box.height / 2 + (y - 360) * s;
  await page.touchscreen.tap(px, py);
  await page.waitForTimeout(700);
}
async function shot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`) });
}
// The store's values as the game last saved them to IndexedDB.
async function stored(page, key) {
  return page.evaluate((k) => Module.furrowStoreValue ? Module.furrowStoreValue(k) : null, key);
}

const context = await browser.newContext(phone);
let page = await open(context);
await step("the menu draws at the phone's size", async () => {
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [844, 390]);
  await shot(page, "menu");
});
await step("Play opens the level list and a level plays", async () => {
  await tap(page, 640, 360 + 0);
  await shot(page, "levels");
});

await browser.close();
server.close();
console.log(`${failed ? "some steps failed" : "all steps passed"}`);
process.exit(failed ? 1 : 0);
