// The autopilot plays every level in the desktop build and in wasm; the two
// must end each level the same way, to the tenth of a second.
// Usage: autopilot.mjs NATIVE_FURROW FURROW_JS CONTENT
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);
const [native, wasm, content] = process.argv.slice(2);
const kLevels = 23;
// Known to end apart: level 17's long farming run drifts by about a second
// between the two builds' maths libraries. Listed so that any new
// difference fails, and shown on every run until it is gone.
const kKnownApart = new Set([17]);

async function result(command, args) {
  const { stdout } = await run(command, [...args, "--headless", "--store", ":memory:",
                                         "--content", content, "--autoplay"],
                               { maxBuffer: 1 << 24 });
  return stdout.trim().split("\n").pop();
}

let differ = 0;
const levels = Array.from({ length: kLevels }, (_, i) => i + 1);
await Promise.all(levels.map(async (level) => {
  const args = ["--level", String(level)];
  const [desktop, web] = await Promise.all([
    result(native, args),
    result(process.execPath, ["--no-experimental-fetch", wasm, ...args]),
  ]);
  const same = desktop === web;
  const known = !same && kKnownApart.has(level);
  if (!same && !known) differ++;
  const verdict = same ? "same" : known ? "apart (known)" : "DIFFERENT";
  console.log(`level ${level}: ${verdict}: desktop "${desktop}", wasm "${web}"`);
}));
console.log(`${kLevels - differ} passed, ${differ} failed`);
process.exit(differ ? 1 : 0);
