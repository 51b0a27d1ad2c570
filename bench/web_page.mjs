// The page's figures in headless Chromium (software GL), served from this
// machine: the time from opening the address to the first frame of the
// menu, on a browser that has never seen the page, and the frame rate of a
// level on a phone held sideways at a pixel ratio of 1 and of 3
// (2532 x 1170, an iPhone's), with the page's own pixel-ratio cap.
// Usage: node bench/web_page.mjs SITE [LOADS] [LEVEL]
// A benchmark, not a test: it prints figures and checks nothing.
import path from "node:path";
import { createRequire } from "node:module";
import { serve } from "../web/tests/serve.mjs";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

const site = path.resolve(process.argv[2] || "build-web/site");
const loads = Number(process.argv[3] || 5);
const level = Number(process.argv[4] || 10);
const server = await serve(site);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});
const phone = (ratio) => ({ viewport: { width: 844, height: 390 }, deviceScaleFactor: ratio,
                            hasTouch: true, isMobile: true });
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Milliseconds from the start of the navigation to the first animation
// frame after the game shows the menu, and to the moments before it.
async function loadOnce() {
  const context = await browser.newContext(phone(1));
  const page = await context.newPage();
  // The game's log line for its first frame, timed where it is written.
  await page.addInitScript(() => {
    const warn = console.warn;
    console.warn = (...args) => {
      if (String(args[0]).includes("First frame")) window.firstFrameAt = performance.now();
      warn(...args);
    };
  });
  await page.goto(`${address}?arg=--verbose`, { waitUntil: "commit" });
  const times = await page.evaluate(() => new Promise((resolve) => {
    const marks = {};
    const poll = () => {
      const now = performance.now();
      if (!marks.running && typeof Module !== "undefined" && Module.calledRun) marks.running = now;
      if (marks.running && Module.check("scene Menu") === "") {
        marks.menu = now;
        marks["first frame"] = window.firstFrameAt;
        const resources = performance.getEntriesByType("resource");
        for (const name of ["furrow_web.wasm", "furrow_web.data", "furrow_web.js"]) {
          const r = resources.find((e) => e.name.endsWith(name));
          if (r) marks[name] = r.responseEnd;
        }
        resolve(marks);
        return;
      }
      requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  }));
  await context.close();
  return times;
}

// Animation frames a second over a few seconds of a level, after it settled.
async function frameRate(ratio) {
  const context = await browser.newContext(phone(ratio));
  const page = await context.newPage();
  await page.goto(`${address}?arg=--level&arg=${level}&arg=--no-ads`);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun &&
                                    Module.check("scene GamePlay") === "", null,
                             { timeout: 60000 });
  await page.waitForTimeout(3000);
  const result = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const count = () => {
      frames++;
      if (performance.now() - start < 5000) requestAnimationFrame(count);
      else resolve({ fps: frames / ((performance.now() - start) / 1000),
                     size: `${Module.canvas.width}x${Module.canvas.height}` });
    };
    requestAnimationFrame(count);
  }));
  await context.close();
  return result;
}

const runs = [];
for (let i = 0; i < loads; i++) runs.push(await loadOnce());
const column = (key) => median(runs.map((r) => r[key]).filter((v) => v !== undefined));
console.log(`load, median of ${loads} first visits (ms from navigation start):`);
for (const key of ["furrow_web.js", "furrow_web.data", "furrow_web.wasm", "running", "first frame",
                   "menu"])
  console.log(`  ${key.padEnd(16)} ${column(key).toFixed(0)}`);
for (const ratio of [1, 3]) {
  const { fps, size } = await frameRate(ratio);
  console.log(`level ${level}, 844x390 at pixel ratio ${ratio}: canvas ${size}, ` +
              `${fps.toFixed(1)} frames a second`);
}
await browser.close();
server.close();
