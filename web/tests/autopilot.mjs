// The autopilot plays every level in the desktop build and in wasm; the two
// must end each level the same way, and with every object standing at the
// same place to the bit (the run's digest).
// Usage: autopilot.mjs NATIVE_FURROW FURROW_JS CONTENT
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);
const [native, wasm, content] = process.argv.slice(2);
const kLevels = 23;

// The outcome line and the digest line.
async function result(command, args) {
  const { stdout } = await run(command, [...args, "--headless", "--store", ":memory:",
                                         "--content", content, "--autoplay", "--digest"],
                               { maxBuffer: 1 << 24 });
  return stdout.trim().split("\n").slice(-2).join(", ");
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
