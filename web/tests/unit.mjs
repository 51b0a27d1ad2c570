// Runs one shard of the wasm unit tests under Node, with the tests that
// cannot run there left out by name; each is listed with its reason.
// Usage: unit.mjs furrow_tests.js node-skips.txt SHARD SHARDS
import { spawnSync } from "node:child_process";
import fs from "node:fs";

const [tests, skipsFile, shard, shards] = process.argv.slice(2);
const skips = fs.readFileSync(skipsFile, "utf8").split("\n")
  .map((line) => line.trim()).filter((line) => line && !line.startsWith("#") && !line.startsWith("script/"))
  .map((line) => { const [name, ...why] = line.split(/\s+#\s*/); return [name.trim(), why.join(" ")]; });
if (shard === "0")
  for (const [name, why] of skips) console.log(`skipped in Node: ${name} (${why})`);
const filter = "-" + skips.map(([name]) => name).join(":");
const run = spawnSync(process.execPath, ["--no-experimental-fetch", "--stack-size=8000", tests,
                                         `--gtest_filter=${filter}`], {
  stdio: "inherit",
  env: { ...process.env, GTEST_TOTAL_SHARDS: shards, GTEST_SHARD_INDEX: shard },
});
process.exit(run.status ?? 1);
