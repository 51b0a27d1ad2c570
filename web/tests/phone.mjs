// The page in Chromium as a phone held sideways, played by touch: the menu,
// Play, the garage, the level list, a level where the held pedal moves the
// tractor, progress that outlives closing the tab, play offline, and a win
// that outlives the browser killed right after it.
// Each step asks the game what it shows through Module.check, which answers
// a script's condition (docs/scripts.md): "" when it holds.
// Pictures go to the folder in FURROW_SHOTS when it is set.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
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
const executablePath = process.env.CHROMIUM || "/usr/bin/chromium";
const gpuArgs = ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--autoplay-policy=no-user-gesture-required"];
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
  return page;
}
const check = (page, condition) => page.evaluate((c) => Module.check(c), condition);
// Waits until the game shows what the condition says; fails with what it showed.
async function until(page, condition, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const found = await check(page, condition);
    if (found === "") return;
    if (Date.now() > end) throw new Error(`${condition}: ${found} after ${seconds} s`);
    await page.waitForTimeout(50);
  }
}
// Taps at a point of the phone's screen, then lets the game see it.
async function tap(page, x, y) {
  await page.touchscreen.tap(x, y);
  await page.waitForTimeout(300);
}
async function shot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`) });
}
// The on-screen speed, from the HUD's speedometer: "12 km/h".
async function speedKmh(page) {
  const found = await check(page, "text Speedometer.label -");
  const m = /got "(\d+) km\/h"/.exec(found);
  if (!m) throw new Error(`no speed on screen: ${found}`);
  return Number(m[1]);
}

const context = await chromium.launch({ executablePath, args: gpuArgs })
  .then((browser) => browser.newContext(phone));
let page = await open(context);
await step("the menu draws at the phone's size, without an Exit button", async () => {
  await until(page, "active Canvas/MainMenu");
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [844, 390]);
  await until(page, "inactive Canvas/MainMenu/Exit");
  await shot(page, "menu");
});
await step("Play opens the garage", async () => {
  await tap(page, 422, 200);
  await until(page, "active Canvas/TruckSelection");
  await until(page, "camera Garage/GarageCamera");
  await shot(page, "garage");
});
await step("Select opens the modes", async () => {
  await tap(page, 422, 345);
  await until(page, "active Canvas/Mode_Selection");
  await until(page, "store Truck_No 0");
  await shot(page, "modes");
});
await step("Driving opens the level list", async () => {
  await tap(page, 285, 207);
  await until(page, "active Canvas/Level_Selection");
  await shot(page, "level-list");
});
await step("level 1 starts from the list", async () => {
  await tap(page, 183, 117);
  await until(page, "store Levelno 1");
  await until(page, "scene GamePlay", 20);
  await shot(page, "level");
});
await step("the advert closes by its cross", async () => {
  await until(page, "active HouseAds.InterstitialPanel");
  await tap(page, 603, 110);
  await until(page, "inactive HouseAds.InterstitialPanel");
});
await step("the engine button starts the engine", async () => {
  // It comes up once the camera has shown the way.
  await until(page, "active GameManager.Eng_Btn", 20);
  await tap(page, 422, 330);
  await until(page, "field GameManager.engine_Bool true");
});
// The pedal held down by a finger of its own, as a player holds it.
await step("the pedal held moves the tractor", async () => {
  assert.equal(await speedKmh(page), 0);
  const cdp = await context.newCDPSession(page);
  const finger = { x: 790, y: 335, id: 1 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [finger] });
  await page.waitForTimeout(2000);
  const held = await speedKmh(page);
  await shot(page, "driving");
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  assert.ok(held >= 3, `the tractor went ${held} km/h with the pedal held`);
});
// What the game stored is still there after the tab is closed and the page
// opened again.
await step("progress outlives closing the tab", async () => {
  await until(page, "store Levelno 1");
  await page.close({ runBeforeUnload: false });
  page = await open(context);
  await until(page, "store Levelno 1");
  await until(page, "store Truck_No 0");
});
// The service worker installs only once it has kept every file, icons too.
await step("the page plays offline after the first visit", async () => {
  const installed = await page.evaluate(() => Promise.race([
    navigator.serviceWorker.ready.then(() => true),
    new Promise((resolve) => setTimeout(() => resolve(false), 20000))]));
  assert.ok(installed, "the service worker did not install");
  await context.setOffline(true);
  try {
    await page.reload();
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, null,
                               { timeout: 30000 });
    await until(page, "active Canvas/MainMenu");
    await until(page, "store Levelno 1");
  } finally {
    await context.setOffline(false);
  }
});
await context.browser().close();

// Chromium started by hand on a profile of its own, so that it can be killed
// as a crash or the system would, with no chance to save anything.
async function startChromium(profile) {
  // Chromium refuses to run as root inside its sandbox.
  const sandbox = process.getuid() === 0 ? ["--no-sandbox"] : [];
  const browser = spawn(executablePath, ["--headless=new", "--remote-debugging-port=0",
                                         `--user-data-dir=${profile}`, ...sandbox, ...gpuArgs,
                                         "about:blank"],
                        { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const endpoint = await new Promise((resolve, reject) => {
    let text = "";
    browser.stderr.on("data", (data) => {
      text += data;
      const m = /DevTools listening on (ws:\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
    browser.on("exit", () => reject(new Error(`Chromium ended: ${text}`)));
  });
  const ended = new Promise((resolve) => browser.on("exit", resolve));
  const cdp = await chromium.connectOverCDP(endpoint);
  // A browser reached this way outlives its connection: it ends by the kill.
  const kill = async () => {
    if (browser.exitCode === null && browser.signalCode === null)
      process.kill(-browser.pid, "SIGKILL");
    await ended;
  };
  return { context: cdp.contexts()[0], kill };
}
await step("a win outlives the browser killed right after it", async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "furrow-profile-"));
  let browser;
  try {
    browser = await startChromium(profile);
    page = await open(browser.context, "?arg=--level&arg=2&arg=--autoplay");
    await until(page, "store LevelUnlocked3 0");
    await until(page, "active Canvas_Panels/WinPanel", 240);
    // The win's copy to IndexedDB is under way; a kill before it is done
    // loses it whatever the page does, so the kill comes as it ends.
    await page.waitForFunction(() => !Module.savingProgress(), null, { polling: 5, timeout: 10000 });
    await browser.kill();

    browser = await startChromium(profile);
    page = await open(browser.context);
    await until(page, "active Canvas/MainMenu");
    await until(page, "store LevelUnlocked3 1");
  } finally {
    if (browser) await browser.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

server.close();
console.log(`${failed ? "some steps failed" : "all steps passed"}`);
process.exit(failed ? 1 : 0);
