// The autopilot plays every level in the desktop build and in wasm; the two
// must end each level the same way, to the tenth of a second.
// Usage: autopilot.mjs NATIVE_FURROW FURROW_JS CONTENT
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);
const [native, wasm, content] = process.argv.slice(2);
const kLevels = 23;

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
  if (!same) differ++;
  console.log(`level ${level}: ${same ? "same" : "DIFFERENT"}: desktop "${desktop}", wasm "${web}"`);
}));
console.log(`${kLevels - differ} passed, ${differ} failed`);
process.exit(differ ? 1 : 0);
