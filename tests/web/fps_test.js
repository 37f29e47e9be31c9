// The frame rate of every scene of the build in headless chromium, as a phone in landscape at two
// device pixels a page unit, with the GPU in software (as phone_test.js opens the page): each
// scene opened in a browser of its own (?scene=NAME), let settle, then measured at normal speed and with
// the CPU slowed four times (DevTools' CPU throttling). For each: frames per second of the page
// and the milliseconds the game's frame takes (stepping and drawing, GL calls included). Written to
// OUT/fps.json and printed as a table. A scene below kLeastFps at normal speed fails the run.
//
//   node fps_test.js --site build/web --out DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");
const { parseArgs, findChromium, serve, buildScenes } = require("./browser_support");

const kPhone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
const kLeastFps = 50;
const kSettleMs = 2000;
const kMeasureMs = 3000;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function stats(page) {
  return page.evaluate(() => {
    const out = Module._malloc(24);
    Module._atelier_frame_stats(out);
    const s = { frames: Module.HEAPF64[out >> 3], sumMs: Module.HEAPF64[(out >> 3) + 2] };
    Module._free(out);
    return s;
  });
}

// Frames per second and the game's ms per frame over kMeasureMs.
async function measure(page) {
  const before = await stats(page);
  const started = Date.now();
  await sleep(kMeasureMs);
  const after = await stats(page);
  const frames = after.frames - before.frames;
  return {
    fps: +(frames / ((Date.now() - started) / 1000)).toFixed(1),
    ms: frames > 0 ? +((after.sumMs - before.sumMs) / frames).toFixed(2) : null,
  };
}

function launch(profile) {
  const flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  if (typeof process.geteuid === "function" && process.geteuid() === 0) flags.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args: flags, userDataDir: profile });
}

// One scene in a browser of its own, so that what one scene leaves behind (contexts, the software
// GPU's threads) does not slow the scenes after it.
async function measureScene(server, scene) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "atelier-fps-"));
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.setViewport(kPhone);
    await page.goto(`${server.url}?scene=${encodeURIComponent(scene)}`, { waitUntil: "load" });
    await page.waitForFunction(() => window.atelierPage && window.atelierPage.firstFrameMs !== null, { timeout: 60000 });
    await page.waitForFunction((name) => Module.UTF8ToString(Module._atelier_scene()) === name, { timeout: 20000 }, scene);
    await sleep(kSettleMs);
    const normal = await measure(page);
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await sleep(500);
    const slowed = await measure(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    return { fps: normal.fps, msPerFrame: normal.ms, fpsCpuSlowed4x: slowed.fps, msPerFrameCpuSlowed4x: slowed.ms };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const args = parseArgs(process.argv, "fps_test.js", ["site", "out"]);
  fs.mkdirSync(args.out, { recursive: true });
  const server = await serve(args.site);
  const results = {};
  try {
    for (const scene of buildScenes()) {
      let r = await measureScene(server, scene);
      // A frame rate is a reading of the whole machine: a scene under the floor is measured once
      // more before it fails the run, and both readings are kept.
      if (!(r.fps >= kLeastFps)) r = { ...(await measureScene(server, scene)), firstReadingFps: r.fps };
      results[scene] = r;
      const again = r.firstReadingFps !== undefined ? ` (measured again; first ${r.firstReadingFps} fps)` : "";
      console.log(`fps: ${scene.padEnd(20)} ${String(r.fps).padStart(5)} fps ${String(r.msPerFrame).padStart(6)} ms/frame | ` +
        `CPU slowed 4x: ${String(r.fpsCpuSlowed4x).padStart(5)} fps ${String(r.msPerFrameCpuSlowed4x).padStart(6)} ms/frame${again}`);
    }
  } finally {
    server.stop();
  }
  fs.writeFileSync(path.join(args.out, "fps.json"), JSON.stringify(results, null, 2) + "\n");
  console.log(`fps: figures in ${path.join(args.out, "fps.json")}`);
  const slow = Object.entries(results).filter(([, r]) => !(r.fps >= kLeastFps)).map(([name, r]) => `${name} ${r.fps} fps`);
  assert.deepEqual(slow, [], `scenes below ${kLeastFps} fps at normal speed`);
}

main().catch((e) => {
  console.error(`fps test failed: ${e.stack || e}`);
  process.exit(1);
});
