// Pictures of the page as a phone held sideways (844 x 390, touch), with the
// notch and the home bar of a phone in landscape kept clear: the menu, the
// garage, a parking level, a farming level (its instructions, then play) and
// the truck of level 6.
// Usage: node web/shots.mjs SITE FOLDER
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { serve } from "./tests/serve.mjs";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

const site = path.resolve(process.argv[2] || "build-web/site");
const folder = path.resolve(process.argv[3] || "shots");
fs.mkdirSync(folder, { recursive: true });
const server = await serve(site);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});
// A notched phone on its side: the notch on the left, rounded corners on
// the right, the home bar along the bottom.
const kInsets = { top: 0, left: 47, right: 47, bottom: 21 };

async function open(query = "") {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 },
                                             deviceScaleFactor: 1, hasTouch: true,
                                             isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: kInsets });
  await page.goto(address + query);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, null,
                             { timeout: 30000 });
  return page;
}
async function until(page, condition, seconds = 20) {
  await page.waitForFunction((c) => Module.check(c) === "", condition,
                             { timeout: seconds * 1000, polling: 50 });
}
async function shot(page, name) {
  const file = path.join(folder, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(file);
}
// Where the canvas sits between the insets, to tap it by its own measure.
async function tapCanvas(page, fx, fy) {
  const box = await page.locator("#canvas").boundingBox();
  await page.touchscreen.tap(box.x + box.width * fx, box.y + box.height * fy);
}

let page = await open();
await until(page, "active Canvas/MainMenu");
await page.waitForTimeout(1000);
await shot(page, "menu");
await tapCanvas(page, 0.5, 0.51);
await until(page, "active Canvas/TruckSelection");
await page.waitForTimeout(1500);
await shot(page, "garage");
await page.context().close();

// Levels straight from the address, their adverts left out, once the intro
// camera has handed over to the player.
page = await open("?arg=--level&arg=3&arg=--no-ads");
await until(page, "active GameManager.Eng_Btn", 40);
await page.waitForTimeout(500);
await shot(page, "parking-level-3");
await page.context().close();

// A farming level opens on its instructions; "Got it" hands the tractor over.
page = await open("?arg=--level&arg=16&arg=--no-ads");
await until(page, "active Canvas_Panels/messages", 40);
await page.waitForTimeout(1000);
await shot(page, "farming-level-16-instructions");
await tapCanvas(page, 0.5, 0.9);
await until(page, "active GameManager.Eng_Btn", 40);
await page.waitForTimeout(1000);
await shot(page, "farming-level-16");
await page.context().close();

// The truck takes over from the tractor at the depot; the autopilot drives there.
page = await open("?arg=--level&arg=6&arg=--no-ads&arg=--autoplay");
await until(page, "active Levels/Level6/Site/Depot/TruckCam", 240);
await page.waitForTimeout(3000);
await shot(page, "truck-level-6");
await page.context().close();

await browser.close();
server.close();
