// The browser test: the browser build in headless chromium, as a phone in landscape with a touch
// screen. Run by tools/web/test.sh (./test --web), which builds both builds and installs this
// folder's npm packages:
//
//   node phone_test.js --site build/web --atelier build/release/atelier --out DIR
//
// It serves the site on localhost, opens it with a fresh profile and plays by touch: the first
// frame, the privacy panel, play, the unlock by a rewarded video, the sneaker card, the first
// station, a hold on the pencil until the outline is traced (with a second finger on the settings
// button, which must be ignored). The canvas is then compared with the desktop build's picture of
// the same moment (tests/web/first_station.script). A reload must find the first-run marker kept;
// the browser's back and Escape must be the game's Back; a hidden page must stop the game clock;
// every scene of the build must start from the packaged content without an error.
// Then the bad cases: storage that refuses, no WebAssembly, no WebGL. Last, the bot plays both
// lines through every station by touch, a page each. Figures go to DIR/figures.json.
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { PNG } = require("pngjs");
const puppeteer = require("puppeteer-core");

// A phone held sideways: 844 x 390 page units at two device pixels each.
const kPhone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
// Two pictures of the same moment match when at most kMaxDifferentShare of their pixels differ by
// more than kChannelSlack in some colour channel. The slack absorbs the two GL stacks' filtering and
// text edges (desktop OpenGL on Mesa against WebGL on SwiftShader); the share absorbs what moves on
// its own clock: the station's bobbing arrow is at another phase on the page's wall clock than in
// the desktop run's fixed steps. Measured here: 0.04% to 0.16% of pixels differ at the same moment
// (with the arrow's phase), while the same station before its outline is traced differs by 3.3%,
// which the test also requires to fail the comparison. Both shares are printed on every run.
const kChannelSlack = 48;
const kMaxDifferentShare = 0.01;
// Sound at the speaker louder than this RMS is heard (the menu's music plays at about 0.03 on the
// desktop; silence is 0).
const kAudible = 0.002;

function parseArgs(argv) {
  const args = {};
  for (let i = 2; i < argv.length; i += 2) {
    if (!argv[i].startsWith("--") || i + 1 >= argv.length) throw new Error(`phone_test.js: bad argument '${argv[i]}'`);
    args[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of ["site", "atelier", "out"]) {
    if (!args[need]) throw new Error(`phone_test.js: --${need} is required`);
  }
  return args;
}

// Chromium from a setting or the PATH; never one that a tool downloads.
function findChromium() {
  const named = process.env.ATELIER_CHROMIUM;
  if (named) {
    if (!fs.existsSync(named)) throw new Error(`ATELIER_CHROMIUM=${named}: no such file`);
    return named;
  }
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no chromium on the PATH (tools/web/install_deps.sh installs it; ATELIER_CHROMIUM names another)");
}

// The fresh profiles of the browsers launched, removed once they are closed.
const profiles = [];

async function launch(extraArgs = []) {
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--autoplay-policy=user-gesture-required", ...extraArgs];
  // Chromium's sandbox cannot run as root; anyone else keeps it.
  if (typeof process.geteuid === "function" && process.geteuid() === 0) args.push("--no-sandbox");
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "atelier-chromium-"));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir });
  profiles.push(userDataDir);
  return browser;
}

function serve(site) {
  return new Promise((resolve, reject) => {
    const server = childProcess.spawn("python3", [path.join(__dirname, "../../tools/web/serve.py"), site, "--port", "0"],
      { stdio: ["ignore", "pipe", "inherit"] });
    server.once("error", reject);
    // Whatever ends this process ends the server too.
    process.once("exit", () => server.kill());
    server.stdout.on("data", (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(chunk));
      if (m) resolve({ url: m[0], stop: () => server.kill() });
    });
    server.once("exit", (code) => reject(new Error(`the server stopped (${code}) before saying where it is`)));
  });
}

// A page of the game with its log collected; `setup` runs before the page's own scripts.
async function openGame(browser, url, setup) {
  const page = await browser.newPage();
  await page.setViewport(kPhone);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(url, { waitUntil: "load" });
  return { page, errors };
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.atelierPage.firstFrameMs !== null || window.atelierPage.refused, { timeout: 60000 });
  const refused = await page.evaluate(() => window.atelierPage.refused || null);
  assert.equal(refused, null, `the page refused to start: ${refused}`);
  return page.evaluate(() => window.atelierPage.firstFrameMs);
}

// What the game says of itself, through the functions the build exports.
const game = {
  scene: (page) => page.evaluate(() => Module.UTF8ToString(Module._atelier_scene())),
  active: (page, objectPath) => page.evaluate((p) => Module.ccall("atelier_active", "number", ["string"], [p]) === 1, objectPath),
  exists: (page, objectPath) => game.where(page, objectPath).then(() => true, () => false),
  // The object's point in page units, where a finger touches it.
  where: (page, objectPath) => page.evaluate((p) => {
    const out = Module._malloc(8);
    const found = Module.ccall("atelier_locate", "number", ["string", "number"], [p, out]);
    const x = Module.HEAPF32[out >> 2], y = Module.HEAPF32[(out >> 2) + 1];
    Module._free(out);
    if (!found) throw new Error(`no object ${p}`);
    const canvas = document.getElementById("canvas");
    const scale = canvas.width / canvas.clientWidth;
    return { x: x / scale, y: y / scale };
  }, objectPath),
  stats: (page) => page.evaluate(() => {
    const out = Module._malloc(24);
    Module._atelier_frame_stats(out);
    const s = { frames: Module.HEAPF64[out >> 3], lastMs: Module.HEAPF64[(out >> 3) + 1], sumMs: Module.HEAPF64[(out >> 3) + 2] };
    Module._free(out);
    return s;
  }),
  log: (page) => page.evaluate(() => window.atelierPage.log.slice()),
};

function step(text) {
  console.log(`browser test: ${text}`);
}

async function until(what, condition, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function tap(page, objectPath) {
  const p = await game.where(page, objectPath);
  await page.touchscreen.tap(p.x, p.y);
  await sleep(150);
}

// The canvas as the player sees it, in device pixels.
async function canvasPicture(page, file) {
  const canvas = await page.$("#canvas");
  await canvas.screenshot({ path: file });
  return PNG.sync.read(fs.readFileSync(file));
}

function compare(a, b) {
  assert.equal(`${a.width}x${a.height}`, `${b.width}x${b.height}`, "the two pictures differ in size");
  let different = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const d = Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]), Math.abs(a.data[i + 2] - b.data[i + 2]));
    if (d > kChannelSlack) ++different;
  }
  return different / (a.width * a.height);
}

function desktopPicture(atelier, out) {
  const settings = path.join(out, "desktop-settings.txt");
  fs.rmSync(settings, { force: true });
  const size = `${kPhone.width * kPhone.deviceScaleFactor}x${kPhone.height * kPhone.deviceScaleFactor}`;
  const run = childProcess.spawnSync(path.resolve(atelier), ["--script", path.join(__dirname, "first_station.script"),
    "--settings", settings, "--seed", "1", "--mute", "--window", size], { cwd: out, encoding: "utf8", env: { ...process.env, SDL_VIDEODRIVER: "offscreen" } });
  assert.equal(run.status, 0, `the desktop build's run of first_station.script failed:\n${run.stderr}`);
  return PNG.sync.read(fs.readFileSync(path.join(out, "first_station.png")));
}

// Runs before the page's scripts: whatever the game connects to the speaker is also connected to
// an analyser, so that the test hears what a player would.
function listenToTheSpeaker() {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      window.atelierSpeaker = analyser;
    }
    return connect.call(this, target, ...rest);
  };
}

// The loudest of a few looks at the speaker over half a second: the RMS of its last 2048 samples
// (full scale is 1). A look that finds the same samples as the one before counts as silence: a
// suspended context leaves the analyser holding the last sound it passed.
async function loudness(page) {
  return page.evaluate(async () => {
    const analyser = window.atelierSpeaker;
    if (!analyser) return 0;
    let previous = null, loudest = 0;
    for (let i = 0; i < 6; ++i) {
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      if (previous && samples.some((v, k) => v !== previous[k])) {
        let sum = 0;
        for (const v of samples) sum += v * v;
        loudest = Math.max(loudest, Math.sqrt(sum / samples.length));
      }
      previous = samples;
      await new Promise((r) => setTimeout(r, 100));
    }
    return loudest;
  });
}

async function playIntoTheFirstStation(page, figures, out) {
  figures.firstFrameMs = Math.round(await firstFrame(page));
  assert.equal(await game.scene(page), "MainMenu");
  const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
  // Headless chromium lets any page start sound; a phone's browser keeps it suspended until the
  // first touch, as it is made here.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await until("the sound to be suspended", async () => (await audio()) === "suspended", 3000);
  assert.ok((await loudness(page)) <= kAudible, "sound is heard before the first touch");
  await until("the privacy panel", () => game.active(page, "MenuCanvas/PrivacyPanel"));

  step(`first frame after ${Math.round(figures.firstFrameMs)} ms; agreeing in the privacy panel`);
  await tap(page, "MenuCanvas/PrivacyPanel/Card/Agree");
  await until("the privacy panel to close", async () => !(await game.active(page, "MenuCanvas/PrivacyPanel")));
  await until("the sound to start with the first touch", async () => (await audio()) === "running", 3000);
  // What reaches the speaker: the music the menu started before the touch is heard now.
  await until("the music to be heard after the first touch", async () => (await loudness(page)) > kAudible, 5000);
  figures.musicRms = +(await loudness(page)).toFixed(4);

  step("play");
  await tap(page, "MenuCanvas/Play");
  await until("the selection", async () => (await game.scene(page)) === "Selection", 15000);
  await tap(page, "Canvas/SneakerCard/Lock");
  await until("the offer", () => game.active(page, "Canvas/OfferPopUp"));
  await tap(page, "Canvas/OfferPopUp/Panel/Watch");
  await until("the unlock", async () => !(await game.active(page, "Canvas/SneakerCard/Lock")), 15000);
  await until("the rewarded video to close", async () => (await game.log(page)).includes("RewardedAdClosed event received"), 15000);
  await sleep(1000);
  step("the sneaker card");
  await tap(page, "Canvas/SneakerCard");
  await until("the first station", async () => (await game.scene(page)) === "JoggerSole", 20000);
  await until("the pencil's start", () => game.exists(page, "Tools/TraceStart"), 5000);
  await sleep(3000);

  // The frame cost on the station, over two seconds of it.
  const before = await game.stats(page);
  const started = Date.now();
  await sleep(2000);
  const after = await game.stats(page);
  figures.stationFrameMs = +((after.sumMs - before.sumMs) / (after.frames - before.frames)).toFixed(2);
  figures.stationFramesPerSecond = +((after.frames - before.frames) / ((Date.now() - started) / 1000)).toFixed(1);
  const untraced = await canvasPicture(page, path.join(out, "web-before-trace.png"));

  step("holding on the pencil's start");
  // Hold on the pencil's start; a second finger on the settings button is not a second pointer.
  const start = await game.where(page, "Tools/TraceStart");
  const finger = await page.touchscreen.touchStart(start.x, start.y);
  await sleep(300);
  const settings = await game.where(page, "SoundManager/Canvas/SettingsBtn");
  const second = await page.touchscreen.touchStart(settings.x, settings.y);
  await sleep(200);
  await second.end();
  await until("the outline to be traced", () => game.active(page, "Tools/CutStart"), 60000);
  await finger.end();
  assert.equal(await game.active(page, "SoundManager/Canvas/Panel"), false, "the second finger opened the settings panel");
  await sleep(3000);
  return untraced;
}

// The bot plays a whole line on a page of its own, its finger a touch event on the canvas each
// time (?autoplay=LINE): the page's whole way in, from the canvas's listeners to the one pointer.
// Both lines play at once, each in a fresh profile, on the page's own clock.
async function playEveryStationByTouch(url, figures, out) {
  const scenes = buildScenes();
  const stations = scenes.filter((name) => !["MainMenu", "Selection", "LoadingScene", "AdsTest"].includes(name));
  const browser = await launch();
  try {
    const playLine = async (line) => {
      const context = await browser.createBrowserContext();
      const { page, errors } = await openGame(context, `${url}?autoplay=${line}`);
      await firstFrame(page);
      const started = Date.now();
      const framesBefore = (await game.stats(page)).frames;
      let shown = 0, pictures = 0, pictureDue = null;
      for (;;) {
        const { log, result } = await page.evaluate(() => ({ log: window.atelierPage.log.slice(), result: window.atelierPage.autoplayResult }));
        for (; shown < log.length; ++shown) {
          const m = /AUTOPLAY: scene '(\w+)'/.exec(log[shown]);
          if (m && stations.includes(m[1])) {
            step(`${line} line by touch: ${m[1]} after ${Math.round((Date.now() - started) / 1000)} s`);
            pictureDue = { at: Date.now() + 4000, name: `${line}-${String(++pictures).padStart(2, "0")}-${m[1]}.png` };
          }
        }
        // A picture of each station a few seconds in, for whoever reads the run.
        if (pictureDue && Date.now() >= pictureDue.at) {
          await canvasPicture(page, path.join(out, pictureDue.name));
          pictureDue = null;
        }
        if (result !== null) {
          const seconds = (Date.now() - started) / 1000;
          const frames = (await game.stats(page)).frames - framesBefore;
          const played = [];
          for (const l of log) {
            const m = /AUTOPLAY: scene '(\w+)'/.exec(l);
            if (m && stations.includes(m[1]) && !played.includes(m[1])) played.push(m[1]);
          }
          const bad = log.filter((l) => l.includes("\u001b[31m"));
          assert.equal(result, 0, `the ${line} line by touch did not end well:\n${log.slice(-15).join("\n")}`);
          assert.deepEqual(bad, [], `the ${line} line logged errors`);
          assert.deepEqual(errors, [], `the ${line} line raised page errors`);
          assert.ok(log.some((l) => l.includes(`the ${line} line is played to the end of what exists`)));
          assert.equal(await game.scene(page), "Selection", `the ${line} line does not end back at the Selection`);
          figures[`${line}LineSeconds`] = Math.round(seconds);
          figures[`${line}LineFramesPerSecond`] = +(frames / seconds).toFixed(1);
          await context.close();
          return played;
        }
        await sleep(500);
      }
    };
    step(`both lines by touch, at once (${stations.length} stations)`);
    const timeout = new Promise((_, reject) => setTimeout(() => reject(new Error("the lines by touch took over 12 minutes")), 12 * 60 * 1000).unref());
    const played = await Promise.race([Promise.all([playLine("sneaker"), playLine("heel")]), timeout]);
    // Each station once, in the order of the build, whichever line it is on.
    assert.deepEqual([...played[0], ...played[1]], stations, "the two lines by touch did not pass every station in order");
  } finally {
    await browser.close();
  }
}

// The build's scenes, in the order of its list.
function buildScenes() {
  return JSON.parse(fs.readFileSync(path.join(__dirname, "../../content/scenes/build.json"), "utf8").replace(/^\s*\/\/.*$/gm, "")).scenes;
}

async function main() {
  const args = parseArgs(process.argv);
  fs.mkdirSync(args.out, { recursive: true });
  const figures = {};
  const server = await serve(args.site);
  try {
    const desktop = desktopPicture(args.atelier, args.out);
    const browser = await launch();
    try {
      const { page, errors } = await openGame(browser, server.url, listenToTheSpeaker);
      const untraced = await playIntoTheFirstStation(page, figures, args.out);
      const traced = await canvasPicture(page, path.join(args.out, "web-first-station.png"));
      figures.differentShare = +compare(traced, desktop).toFixed(4);
      figures.untracedDifferentShare = +compare(untraced, desktop).toFixed(4);
      console.log(`pictures: ${(figures.differentShare * 100).toFixed(2)}% of pixels differ from the desktop's ` +
        `(at most ${kMaxDifferentShare * 100}%); before the trace ${(figures.untracedDifferentShare * 100).toFixed(2)}%`);
      assert.ok(figures.differentShare <= kMaxDifferentShare, "the page's picture of the station is not the desktop's");
      assert.ok(figures.untracedDifferentShare > kMaxDifferentShare, "the comparison cannot tell the station before the trace from after it");

      step("reloading");
      // The next visit: the first-run marker was kept, so the privacy panel stays shut.
      const stored = await page.evaluate(() => localStorage.getItem("shoe-atelier.settings"));
      assert.match(stored || "", /AdsPopUp = 1/);
      await page.reload({ waitUntil: "load" });
      await firstFrame(page);
      await sleep(500);
      assert.equal(await game.scene(page), "MainMenu");
      assert.equal(await game.active(page, "MenuCanvas/PrivacyPanel"), false, "the privacy panel opened again: the first-run marker was lost");
      assert.ok((await game.log(page)).every((line) => !line.includes("first run")), "the reloaded page did not read its settings back");

      // The browser's back and Escape are the Back key: the menu asks before quitting.
      await page.goBack();
      await until("the exit question after the browser's back", () => game.active(page, "MenuCanvas/ExitPopUp/ExitPopBg"), 3000);
      await tap(page, "MenuCanvas/ExitPopUp/ExitPopBg/No");
      await until("the exit question to close", async () => !(await game.active(page, "MenuCanvas/ExitPopUp/ExitPopBg")), 3000);
      await page.keyboard.press("Escape");
      await until("the exit question after Escape", () => game.active(page, "MenuCanvas/ExitPopUp/ExitPopBg"), 3000);

      // Hidden, the game clock stands still: no frame is stepped until the page is shown again.
      const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
      await setHidden(true);
      const hiddenAt = (await game.stats(page)).frames;
      await sleep(500);
      assert.equal((await game.stats(page)).frames, hiddenAt, "frames were stepped while the page was hidden");
      await setHidden(false);
      await until("frames again once shown", async () => (await game.stats(page)).frames > hiddenAt + 5, 3000);
      // Upright, a hint asks to turn the phone; turned back, the canvas fills the screen again.
      const turnShown = () => page.$eval("#turn", (t) => getComputedStyle(t).display !== "none");
      await page.setViewport({ ...kPhone, width: kPhone.height, height: kPhone.width, isLandscape: false });
      assert.equal(await turnShown(), true, "no turn-your-phone hint upright");
      await page.setViewport(kPhone);
      assert.equal(await turnShown(), false, "the hint stays in landscape");
      await until("the canvas to fill the screen again", () => page.evaluate((w, h) => {
        const c = document.getElementById("canvas");
        return c.width === w && c.height === h;
      }, kPhone.width * kPhone.deviceScaleFactor, kPhone.height * kPhone.deviceScaleFactor), 3000);
      assert.deepEqual(errors, [], "the page raised errors");
      await page.close();

      // Every scene of the build starts on the page from its packaged content, with no error.
      const scenes = buildScenes();
      step(`starting each of the ${scenes.length} scenes`);
      for (const name of scenes) {
        const context = await browser.createBrowserContext();
        const { page: one, errors: raised } = await openGame(context, `${server.url}?scene=${encodeURIComponent(name)}`);
        await firstFrame(one);
        await until(`scene ${name}`, async () => (await game.scene(one)) === name, 10000);
        await sleep(500);
        // The log's errors come in red.
        const bad = (await game.log(one)).filter((line) => line.includes("\u001b[31m"));
        assert.deepEqual(bad, [], `scene ${name} logged errors`);
        assert.deepEqual(raised, [], `scene ${name} raised page errors`);
        await context.close();
      }

      step("storage that refuses");
      // Storage that refuses: the game runs on and the log says so once.
      const refusing = await browser.createBrowserContext();
      const { page: full } = await openGame(refusing, server.url, () => {
        Storage.prototype.setItem = function () { throw new DOMException("the quota is used up", "QuotaExceededError"); };
      });
      await firstFrame(full);
      await until("the privacy panel", () => game.active(full, "MenuCanvas/PrivacyPanel"));
      await tap(full, "MenuCanvas/PrivacyPanel/Card/Agree");
      await tap(full, "MenuCanvas/Play");
      await until("the selection with storage full", async () => (await game.scene(full)) === "Selection", 15000);
      const notKept = (await game.log(full)).filter((line) => line.includes("settings will not be kept"));
      assert.equal(notKept.length, 1, `the log should say once that settings are not kept:\n${notKept.join("\n")}`);
      assert.match(notKept[0], /QuotaExceededError/);
      await refusing.close();
    } finally {
      await browser.close();
    }

    // A browser without WebAssembly, and one without WebGL: a plain message, not a blank canvas.
    const withoutWebGl = () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
      };
    };
    const lacking = await launch();
    try {
      for (const [setup, needs] of [[() => { delete window.WebAssembly; }, "WebAssembly"], [withoutWebGl, "WebGL"]]) {
        const context = await lacking.createBrowserContext();
        const { page } = await openGame(context, server.url, setup);
        await page.waitForFunction(() => window.atelierPage.refused, { timeout: 10000 });
        const message = await page.$eval("#message", (m) => ({ text: m.textContent, shown: getComputedStyle(m).display !== "none" }));
        assert.ok(message.shown && message.text.includes(needs), `without ${needs} the page says: '${message.text}'`);
        assert.equal(await page.evaluate(() => typeof window.Module), "undefined", `without ${needs} the game was loaded all the same`);
        await context.close();
      }
    } finally {
      await lacking.close();
    }

    await playEveryStationByTouch(server.url, figures, args.out);
  } finally {
    server.stop();
    for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }

  for (const [name, file] of [["wasm", "atelier.wasm"], ["js", "atelier.js"], ["data", "atelier.data"], ["html", "index.html"]]) {
    const bytes = fs.readFileSync(path.join(args.site, file));
    figures[`${name}Bytes`] = bytes.length;
    figures[`${name}GzipBytes`] = require("node:zlib").gzipSync(bytes, { level: 9 }).length;
  }
  fs.writeFileSync(path.join(args.out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(`browser test passed; figures in ${path.join(args.out, "figures.json")}:\n${JSON.stringify(figures, null, 2)}`);
}

main().catch((e) => {
  console.error(`browser test FAILED: ${e.stack || e}`);
  process.exit(1);
});
