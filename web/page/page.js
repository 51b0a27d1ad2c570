// The page around the game: the canvas at the screen's pixel ratio, full
// screen and sound from the first touch, progress kept in IndexedDB, and a
// service worker for playing offline.
"use strict";

// The picture is drawn at most this many pixels: a phone's full pixel ratio
// would cost more frames than it shows detail. 800 000 is 1315 x 608 on a
// 2532 x 1170 screen, where a software renderer still keeps 30 frames a
// second; 1.4 million did not (bench/web_page.mjs).
const kMostPixels = 800000;
const canvas = document.getElementById("canvas");

// SDL sizes the canvas by the window's size times devicePixelRatio; it reads
// the ratio we allow.
const screenRatio = window.devicePixelRatio || 1;
function allowedRatio() {
  const w = canvas.clientWidth || window.innerWidth, h = canvas.clientHeight || window.innerHeight;
  return Math.max(1, Math.min(screenRatio, Math.sqrt(kMostPixels / Math.max(1, w * h))));
}
Object.defineProperty(window, "devicePixelRatio", { get: allowedRatio, configurable: true });

// Full screen, landscape, on the first touch; browsers allow it only then.
function goFullScreen() {
  const root = document.documentElement;
  if (document.fullscreenElement || !root.requestFullscreen) return;
  root.requestFullscreen({ navigationUI: "hide" })
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
    .catch(() => {});
}
window.addEventListener("pointerup", goFullScreen, { once: true });

// Progress lives in /data, which IndexedDB keeps. A save asked for while one
// runs is done right after it, so the last commit always reaches the disk.
const kDataDir = "/data";
let saving = false, saveAgain = false;
function saveProgress() {
  if (typeof FS === "undefined") return;
  if (saving) { saveAgain = true; return; }
  saving = true;
  FS.syncfs(false, (error) => {
    saving = false;
    if (error) console.warn("Progress could not be kept:", error);
    if (saveAgain) { saveAgain = false; saveProgress(); }
  });
}
document.addEventListener("visibilitychange", () => {
  if (document.visibilityState === "hidden") saveProgress();
});
window.addEventListener("pagehide", saveProgress);

const progress = document.getElementById("progress");
// Developers and the page's test may add arguments: ?arg=--level&arg=3
const gameArguments = ["--content", "/content",
                       ...new URLSearchParams(location.search).getAll("arg")];
var Module = {
  canvas,
  saveProgress,
  // True while a copy of the progress to IndexedDB has not finished.
  savingProgress: () => saving || saveAgain,
  preRun: [() => {
    ENV.XDG_DATA_HOME = kDataDir;
    FS.mkdir(kDataDir);
    FS.mount(IDBFS, {}, kDataDir);
    addRunDependency("progress");
    FS.syncfs(true, (error) => {
      if (error) console.warn("Progress could not be read:", error);
      removeRunDependency("progress");
    });
  }],
  onRuntimeInitialized() {
    document.getElementById("loading").remove();
    callMain(gameArguments);
  },
  setStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (m) progress.value = Number(m[1]) / Number(m[2]);
  },
  // What a script's condition finds in play: "" when it holds (docs/scripts.md).
  check: (condition) => Module.ccall("furrow_check", "string", ["string"], [condition]),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").catch(() => {});
}
