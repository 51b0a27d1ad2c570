// Frames a second of the page in headless Chromium's software GL
// (SwiftShader) at a phone's size, a benchmark rather than a test: a level
// played by the autopilot, animation frames counted in the page over a fixed
// time, and how long the game's own frame took in them (the wasm and the GL
// calls it hands on, not the GPU process drawing them).
//   node web/tests/fps.mjs build-web/site [LEVEL] [WIDTHxHEIGHT] [SECONDS] [-- game args]
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { serve } from "./serve.mjs";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

const [siteArg, levelArg = "10", sizeArg = "844x390", secondsArg = "10", ...rest] =
  process.argv.slice(2);
const extra = rest[0] === "--" ? rest.slice(1) : rest;
const site = path.resolve(siteArg);
const [width, height] = sizeArg.split("x").map(Number);
const seconds = Number(secondsArg);
if (!fs.existsSync(path.join(site, "index.html"))) {
  console.error(`no page in ${site}: build the web version first`);
  process.exit(2);
}

const server = await serve(site);
const args = ["--level", levelArg, "--autoplay", ...extra];
const query = "?" + args.map((a) => "arg=" + encodeURIComponent(a)).join("&");
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--autoplay-policy=no-user-gesture-required"],
});
const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1,
                                           hasTouch: true, isMobile: true });
const page = await context.newPage();
// Times every animation-frame callback of the game's.
await page.addInitScript(() => {
  const raw = window.requestAnimationFrame.bind(window);
  window.rawAnimationFrame = raw;
  window.gameFrameMs = [];
  window.requestAnimationFrame = (callback) => raw((now) => {
    const start = performance.now();
    callback(now);
    window.gameFrameMs.push(performance.now() - start);
  });
});
page.on("pageerror", (e) => console.log("page error:", e.message));
await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, null,
                           { timeout: 30000 });
// Past the level's start, the shader compiles and the intro's first cut.
await page.waitForTimeout(4000);

const result = await page.evaluate(async (ms) => {
  const before = window.gameFrameMs.length;
  const times = [];
  let last = performance.now();
  const end = last + ms;
  await new Promise((done) => {
    const tick = (now) => {
      times.push(now - last);
      last = now;
      if (now < end) window.rawAnimationFrame(tick);
      else done();
    };
    window.rawAnimationFrame(tick);
  });
  const cpu = window.gameFrameMs.slice(before);
  const gl = Module.canvas.getContext("webgl2");
  const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
  return { times, cpu, size: [Module.canvas.width, Module.canvas.height],
           renderer: info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "?" };
}, seconds * 1000);

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : 0;
};
const frame = median(result.times.slice(1));
console.log(`level ${levelArg} at ${result.size.join("x")} on ${result.renderer}`);
console.log(`${(result.times.length / seconds).toFixed(1)} frames a second ` +
            `(median frame ${frame.toFixed(1)} ms); the game's frame ` +
            `${median(result.cpu).toFixed(2)} ms of it (median of ${result.cpu.length})`);
await browser.close();
server.close();
