// The browser test: the browser build in headless chromium, as a phone in landscape with a touch
// screen. Run by tools/web/test.sh (./test --web), which builds both builds and installs this
// folder's npm packages:
//
//   node phone_test.js --site build/web --atelier build/release/atelier --out DIR
//
// It serves the site on localhost, opens it with a fresh profile under the browser's own autoplay
// policy and plays by touch: the first touch, with nothing asked of the page before it, must start
// the sound and bring full screen; then play, the unlock by a rewarded video, the sneaker card, the
// first station, a hold on the pencil until the outline is traced (with a second finger on the
// settings button, which must be ignored). The canvas is then compared with the desktop build's
// picture of the same moment (tests/web/first_station.script). A reload must find the first-run
// marker kept; the browser's back and Escape must be the game's Back, back after back, without
// the history growing; a hidden page must stop the game clock; "Yes" on the exit question must
// end on a thank-you screen whose button plays again, after which back leaves the page. The
// canvas must follow the visual viewport; every scene of the build must start from the packaged
// content without an error. Then the bad cases: storage that refuses, no WebAssembly, no WebGL.
// A first visit on fast 4G with the CPU slowed must show the loading screen and its bar, within
// the download's budget (the first frame's time and the files' sizes are printed); the rest of
// the content, which comes after the first frame, must be waited for on the loading screen and a
// failed download told and tried again; the server's
// encodings and --host are checked; a new release on the server is what the next visit starts
// and keeps (not a server holding parts of two; a connection too slow to ask starts the kept build
// whole), and a visit with the server gone plays the first station.
// Last, the bot plays both lines through every station by touch, a page each. Figures go to
// DIR/figures.json.
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { PNG } = require("pngjs");
const puppeteer = require("puppeteer-core");
const { parseArgs, findChromium, serve, buildScenes } = require("./browser_support");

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

// The fresh profiles of the browsers launched, removed once they are closed.
const profiles = [];

async function launch(extraArgs = []) {
  // The browser's own autoplay policy: sound only after a gesture, as on a phone.
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", ...extraArgs];
  // Chromium's sandbox cannot run as root; anyone else keeps it.
  if (typeof process.geteuid === "function" && process.geteuid() === 0) args.push("--no-sandbox");
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "atelier-chromium-"));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir });
  profiles.push(userDataDir);
  return browser;
}

// A page of the game with its log collected; `setup` runs before the page's own scripts. `from`,
// when given, is a page opened first, for the browser's back to return to. What the page prints
// is collected too (`said`): until the first touch, that is all a test may learn of it.
async function openGame(browser, url, setup, from, view = kPhone) {
  const page = await browser.newPage();
  await page.setViewport(view);
  const errors = [];
  const said = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => said.push(m.text()));
  if (setup) await page.evaluateOnNewDocument(setup);
  if (from) await page.goto(from, { waitUntil: "load" });
  await page.goto(url, { waitUntil: "load" });
  return { page, errors, said };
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

// The page puts its history entry on top at a gesture, when its main thread gets to the touch: a
// back before that (the sound opening, say, holds the thread for a moment) leaves the page.
async function backArmed(page) {
  await until("the page's history entry on top after a gesture", () => page.evaluate(() => !!(history.state && history.state.atelierBack)), 5000);
}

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
// It also notes the sound's states and the touches' ends on the page's clock.
function listenToTheSpeaker() {
  const sound = window.atelierSound = { states: [], touchEnds: [] };
  window.addEventListener("touchend", () => sound.touchEnds.push(performance.now()), true);
  const Context = window.AudioContext;
  window.AudioContext = window.webkitAudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      sound.states.push([performance.now(), this.state]);
      this.addEventListener("statechange", () => sound.states.push([performance.now(), this.state]));
    }
  };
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

// Where a first visit's first touch lands (the privacy panel's agreeing button), learnt on a page
// of its own: the page of the first touch may not be asked anything before it.
async function whereTheFirstTouchLands(browser, url) {
  const context = await browser.createBrowserContext();
  const { page } = await openGame(context, url);
  await firstFrame(page);
  await until("the privacy panel", () => game.active(page, "MenuCanvas/PrivacyPanel"));
  const agree = await game.where(page, "MenuCanvas/PrivacyPanel/Card/Agree");
  await context.close();
  return agree;
}

// The first touch of a first visit, as a phone's browser sees it: nothing is evaluated in the page
// before it (DevTools would count that as a gesture), so the test waits for what the page prints.
// The touch must start the sound at once, and ask for full screen and the landscape lock.
async function theFirstTouch(page, said, agree, figures) {
  const printed = (text) => until(`the page to print '${text}'`, async () => said.some((l) => l.includes(text)), 60000);
  await printed("atelier: first frame");
  await printed("AUDIO: mixer open");
  await sleep(500);
  step("the first touch, on the privacy panel's agreeing button");
  await page.touchscreen.tap(agree.x, agree.y);
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.atelierPage.firstFrameMs));
  assert.equal(await game.scene(page), "MainMenu");
  await until("the privacy panel to close", async () => !(await game.active(page, "MenuCanvas/PrivacyPanel")));
  const sound = () => page.evaluate(() => window.atelierSound);
  await until("the sound to start with the first touch", async () => {
    const s = (await sound()).states;
    return s.length > 0 && s[s.length - 1][1] === "running";
  }, 3000);
  const { states, touchEnds } = await sound();
  assert.equal(states[0][1], "suspended", "the sound was not held until a gesture: the test's browser does not keep the autoplay policy");
  assert.equal(touchEnds.length, 1, "more than one touch before the sound started");
  const started = states.find(([, state]) => state === "running")[0];
  assert.ok(started >= touchEnds[0], "the sound started before the first touch ended");
  // What reaches the speaker: the music the menu started before the touch is heard now.
  await until("the music to be heard after the first touch", async () => (await loudness(page)) > kAudible, 5000);
  figures.musicRms = +(await loudness(page)).toFixed(4);

  // Full screen, and the landscape lock where the browser has one (a desktop browser refuses it).
  await until("full screen to be asked for", () => page.evaluate(() => window.atelierPage.fullScreen !== null), 3000);
  const screenState = await page.evaluate(() => ({ full: window.atelierPage.fullScreen, element: document.fullscreenElement !== null }));
  assert.deepEqual(screenState, { full: "on", element: true }, "the first touch did not bring the page to full screen");
  await until("the landscape lock to be asked for", () => page.evaluate(() => window.atelierPage.landscapeLock !== null), 3000);
  figures.landscapeLock = await page.evaluate(() => window.atelierPage.landscapeLock);
  step(`first frame after ${figures.firstFrameMs} ms; sound ${Math.round(started - touchEnds[0])} ms after the first touch; ` +
    `full screen; landscape lock: ${figures.landscapeLock}`);
}

async function playIntoTheFirstStation(page, figures, out) {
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

// The canvas covers what the player sees and no more: a visual viewport smaller than the page's,
// as a toolbar or a keyboard makes it on a phone. The stand-in here is the page zoomed in, which
// its viewport settings forbid on a phone: the view is a desktop's of the phone's size.
async function theVisibleViewport(browser, url) {
  const context = await browser.createBrowserContext();
  const { page } = await openGame(context, url, null, null, { ...kPhone, isMobile: false });
  await firstFrame(page);
  const canvasAndView = () => page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    const v = window.visualViewport;
    return { canvas: [r.left, r.top, r.width, r.height].map(Math.round), view: [v.offsetLeft, v.offsetTop, v.width, v.height].map(Math.round) };
  });
  const cdp = await page.createCDPSession();
  for (const scale of [2, 1]) {
    await cdp.send("Emulation.setPageScaleFactor", { pageScaleFactor: scale });
    await until(`the canvas to follow the visual viewport at scale ${scale}`, async () => {
      const { canvas, view } = await canvasAndView();
      return view[2] === Math.round(kPhone.width / scale) && JSON.stringify(canvas) === JSON.stringify(view);
    }, 3000).catch(async (e) => { throw new Error(`${e.message}: ${JSON.stringify(await canvasAndView())}`); });
  }
  await context.close();
}

// A first visit on a phone's network: fast 4G, with the CPU slowed four times, no cache. The
// loading screen shows from the page's first bytes and its bar moves with the download; the
// files come compressed, within the download's budget. The first frame's time is printed.
// Where the browser refuses to decode the pictures, the SVG loader draws them all, and the two
// draw the same menu: the first frames of two fresh pages, one of them refused, are compared.
async function theLoaderStandsIn(url, figures, out) {
  const refuse = () => { HTMLImageElement.prototype.decode = function () { return Promise.reject(new Error("refused by the test")); }; };
  const drawn = [];
  // Each in a fresh profile: both open on the first run's privacy panel.
  for (const [name, setup] of [["browser", null], ["loader", refuse]]) {
    const browser = await launch();
    try {
      const { page, errors } = await openGame(browser, url, setup);
      await firstFrame(page);
      await sleep(1500);  // the loading screen faded out
      const counts = await page.evaluate(() => window.atelierPage.pictures);
      drawn.push({ name, counts, picture: await canvasPicture(page, path.join(out, `web-menu-by-${name}.png`)) });
      assert.deepEqual(errors, [], `the page drawn by the ${name} threw`);
    } finally {
      await browser.close();
    }
  }
  const [byBrowser, byLoader] = drawn;
  assert.ok(byBrowser.counts.drawn > 0 && byBrowser.counts.drawn === byBrowser.counts.asked, `the browser did not draw the pictures: ${JSON.stringify(byBrowser.counts)}`);
  assert.ok(byLoader.counts.asked > 0 && byLoader.counts.drawn === 0 && byLoader.counts.decoded === 0,
    `the pictures refused to the browser were still taken from it: ${JSON.stringify(byLoader.counts)}`);
  figures.menuByLoaderDifferentShare = +compare(byBrowser.picture, byLoader.picture).toFixed(4);
  step(`the menu drawn by the browser and by the SVG loader: ${(figures.menuByLoaderDifferentShare * 100).toFixed(2)}% of pixels differ`);
  assert.ok(figures.menuByLoaderDifferentShare <= kMaxDifferentShare, "the browser's pictures are not the SVG loader's");
}

async function firstVisitOnAPhone(url, figures, out) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(kPhone);
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    const fast4g = puppeteer.PredefinedNetworkConditions["Fast 4G"];
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: fast4g.latency,
      downloadThroughput: fast4g.download, uploadThroughput: fast4g.upload });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    const responses = new Map();
    const finished = new Map();
    cdp.on("Network.responseReceived", (e) => responses.set(e.requestId, e.response));
    cdp.on("Network.loadingFinished", (e) => finished.set(e.requestId, e.encodedDataLength));
    await page.goto(url, { waitUntil: "domcontentloaded" });
    const looks = [];
    for (;;) {
      looks.push(await page.evaluate(() => ({
        shown: getComputedStyle(document.getElementById("loading")).display !== "none",
        loaded: window.atelierPage.loaded, firstFrame: window.atelierPage.firstFrameMs })));
      const look = looks[looks.length - 1];
      if (look.firstFrame !== null) break;
      // A picture of the loading screen halfway, for whoever reads the run.
      if (look.loaded > 0.4 && !looks.some((l, i) => i < looks.length - 1 && l.loaded > 0.4)) {
        await page.screenshot({ path: path.join(out, "web-loading.png") });
      }
      assert.ok(looks.length < 240, "no first frame within a minute on fast 4G");
      // Seldom: every look takes the page's (slowed) main thread for a moment.
      await sleep(250);
    }
    // Every picture of the first frame was drawn by the browser from the data as it came in.
    const drawnBy = await page.evaluate(() => window.atelierPage.pictures);
    assert.ok(drawnBy.asked > 0 && drawnBy.drawn === drawnBy.asked && drawnBy.refused.length === 0,
      `the first frame's pictures were not all drawn by the page: ${JSON.stringify(drawnBy)}`);
    figures.firstFramePictures = drawnBy;
    step(`the first frame's ${drawnBy.drawn} pictures drawn by the browser, decoded ${Math.round(drawnBy.decodedMs)} ms after the page opened`);
    const steps = await page.evaluate(() => window.atelierPage.loadedSteps);
    // The game draws on the context the page made on its canvas while the files came in: it
    // must have asked for one just like it.
    const context = await page.evaluate(() => ({ asked: window.atelierPage.gameContext, made: window.atelierPage.contextAttributes }));
    assert.deepEqual(context.asked, { kind: "webgl", ...context.made }, "the game asks for another WebGL context than the one the page made for it");
    assert.ok(looks[0].shown && looks[0].firstFrame === null, "no loading screen when the page's first bytes are in");
    assert.ok(looks.filter((l) => l.firstFrame === null).every((l) => l.shown), "the loading screen went before the first frame");
    // At least a few steps on the way: how many depends on how the network hands the bytes over.
    assert.ok(steps.filter((v) => v < 1).length >= 4 && steps.every((v, i) => i === 0 || v > steps[i - 1]) && steps[steps.length - 1] === 1,
      `the loading bar did not move steadily to its end: ${JSON.stringify(steps)}`);
    // The rest of the content and the sounds are asked for once the game is drawn.
    const required = ["index.html", "atelier.js", "atelier.wasm", "atelier.data", "atelier.content", "atelier.sounds"];
    const done = () => new Set([...responses].filter(([id]) => finished.has(id)).map(([, r]) => new URL(r.url).pathname.split("/").pop() || "index.html"));
    await until("the files after the first frame", async () => required.every((n) => done().has(n)), 20000).catch(() => {});
    const files = {};
    for (const [id, response] of responses) {
      // The page's own pictures, read out of the data, are no download.
      if (!finished.has(id) || response.url.startsWith("blob:")) continue;
      const name = new URL(response.url).pathname.split("/").pop() || "index.html";
      const header = Object.keys(response.headers).find((h) => h.toLowerCase() === "content-encoding");
      files[name] = { bytes: finished.get(id), encoding: header ? response.headers[header] : "identity" };
    }
    for (const name of required) {
      assert.ok(files[name], `${name} was not downloaded`);
      assert.ok(["br", "gzip"].includes(files[name].encoding), `${name} came uncompressed`);
    }
    const total = Object.values(files).reduce((n, f) => n + f.bytes, 0);
    figures.throttledFirstFrameMs = Math.round(looks[looks.length - 1].firstFrame);
    figures.downloadBytes = total;
    figures.downloads = files;
    step(`fast 4G, CPU slowed 4x: first frame after ${figures.throttledFirstFrameMs} ms; ${total} bytes downloaded ` +
      Object.entries(files).map(([n, f]) => `${n} ${f.bytes} (${f.encoding})`).join(", "));
    assert.ok(total <= 1500000, `the first visit downloads ${total} bytes, over 1.5 MB`);
  } finally {
    await browser.close();
  }
}

// The rest of the content comes after the first frame: a first try that fails tells the player
// and goes back to the menu; the game asks for it again, and the loading screen holds at its full
// bar until it is in, then opens the selection.
async function theRestOfTheContentComesLater(url) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(kPhone);
    // The page's own requests, each seen here (a worker would answer them from its copy).
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    let asked = 0;
    let release = null;
    const released = new Promise((resolve) => { release = resolve; });
    page.on("request", (request) => {
      if (new URL(request.url()).pathname.endsWith("/atelier.content")) {
        ++asked;
        if (asked === 1) return request.respond({ status: 503, contentType: "text/plain", body: "busy" });
        return released.then(() => request.continue());
      }
      return request.continue();
    });
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(url, { waitUntil: "load" });
    await firstFrame(page);
    await until("the privacy panel", () => game.active(page, "MenuCanvas/PrivacyPanel"));
    await tap(page, "MenuCanvas/PrivacyPanel/Card/Agree");
    const said = (text) => game.log(page).then((lines) => lines.some((l) => l.includes(text)));
    await until("the failed download to be told to the game", () => said("APP: the rest of the content could not be downloaded: atelier.content: 503"), 10000);

    step("the rest of the content failed to come: the loading screen tells the player and goes back to the menu");
    await tap(page, "MenuCanvas/Play");
    await until("the loading screen", async () => (await game.scene(page)) === "LoadingScene", 5000);
    await until("the way back to the menu", async () => (await game.scene(page)) === "MainMenu", 15000);
    assert.ok(await game.active(page, "SoundManager/Canvas/LoadFailure"), "no notice that the files could not be downloaded");
    assert.ok(await said("SCENE: cannot load scene 'Selection': its files could not be downloaded (atelier.content: 503"),
      "the log does not say why the selection did not open");
    await until("the game to ask for the rest again", async () => asked === 2, 5000);

    step("asked for again and still coming: the loading screen holds at its full bar");
    await until("the notice to go", async () => !(await game.active(page, "SoundManager/Canvas/LoadFailure")), 10000);
    await tap(page, "MenuCanvas/Play");
    await until("the loading screen", async () => (await game.scene(page)) === "LoadingScene", 5000);
    await sleep(7500);
    assert.equal(await game.scene(page), "LoadingScene", "the loading screen went on before the files were in");
    assert.ok(!(await said("cannot read")), "a file was read before it was in");
    release();
    await until("the selection once the files are in", async () => (await game.scene(page)) === "Selection", 10000);
    assert.ok(await said("APP: the rest of the content is in"));
    assert.ok(!(await said("cannot read")), `a file could not be read: ${(await game.log(page)).filter((l) => l.includes("cannot read")).join("; ")}`);
    assert.deepEqual(errors, [], "the page raised errors");
  } finally {
    await browser.close();
  }
}

function httpGet(url, headers = {}) {
  return new Promise((resolve, reject) => {
    require("node:http").get(url, { headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

// The server: each file in the encoding the browser accepts (brotli first), unpacking to the very
// file; a copy in the cache is checked for a round trip, not downloaded again; --host serves the
// local network and says where a phone finds the game.
async function theServer(site, url, figures) {
  const zlib = require("node:zlib");
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };
  for (const [file, accept, encoding] of [
    ["atelier.wasm", "gzip, deflate, br", "br"],
    ["atelier.wasm", "gzip, deflate", "gzip"],
    ["atelier.data", "br;q=0, gzip", "gzip"],
    ["atelier.js", undefined, "identity"],
    ["", "gzip", "gzip"],
    ["icon-192.png", "br, gzip", "identity"],
  ]) {
    const res = await httpGet(url + file, accept ? { "Accept-Encoding": accept } : {});
    const what = `${file || "/"} with Accept-Encoding '${accept}'`;
    assert.equal(res.status, 200, what);
    assert.equal(res.headers["content-encoding"] || "identity", encoding, what);
    assert.ok(decode[encoding](res.body).equals(fs.readFileSync(path.join(site, file || "index.html"))), `${what} does not unpack to the file`);
  }
  const first = await httpGet(`${url}atelier.wasm`, { "Accept-Encoding": "br" });
  const again = await httpGet(`${url}atelier.wasm`, { "Accept-Encoding": "br", "If-Modified-Since": first.headers["last-modified"] });
  assert.equal(again.status, 304, "an unchanged file is sent again");
  assert.equal((await httpGet(`${url}no-such-file.js`)).status, 404);

  const lan = await serve(site, ["--host", "0.0.0.0"]);
  try {
    const m = /On a phone on the same network, open (http:\/\/[\d.]+:\d+\/)/.exec(lan.said);
    step(`--host 0.0.0.0 says: ${lan.said.trim().replace(/\n/g, " / ")}`);
    assert.ok(m || /no address on a local network/.test(lan.said), `--host 0.0.0.0 does not say where a phone finds the game: ${lan.said}`);
    for (const where of [lan.url, m && m[1]].filter(Boolean)) {
      const res = await httpGet(where);
      assert.equal(res.status, 200, `nothing served at ${where}`);
    }
    figures.phoneAddress = m ? m[1] : null;
  } finally {
    lan.stop();
  }
}

// A release of the game for the kept-build test: a copy of the built site whose page and
// atelier.js say `name`, finished as the build finishes a site (so its version is its own).
function release(site, root, name) {
  const dir = path.join(root, name);
  fs.mkdirSync(dir);
  for (const file of fs.readdirSync(site, { withFileTypes: true })) {
    if (file.isFile() && !file.name.startsWith(".")) {
      fs.cpSync(path.join(site, file.name), path.join(dir, file.name), { preserveTimestamps: true });
    }
  }
  const pageDir = path.join(root, `${name}-page`);
  fs.cpSync(path.join(__dirname, "../../app/web"), pageDir, { recursive: true });
  const index = path.join(pageDir, "index.html");
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("</body>", `<script>window.atelierReleasePage = "${name}";</script>\n</body>`));
  fs.appendFileSync(path.join(dir, "atelier.js"), `\nwindow.atelierReleaseScript = "${name}";\n`);
  const finish = childProcess.spawnSync("python3", [path.join(__dirname, "../../tools/web/finish_site.py"), "--site", dir,
    "--page", pageDir, "--content", path.join(__dirname, "../../content")], { encoding: "utf8" });
  assert.equal(finish.status, 0, `finish_site.py on release ${name}: ${finish.stderr}`);
  return { dir, version: JSON.parse(fs.readFileSync(path.join(dir, "version.json"), "utf8")).version };
}

// The server as the page reaches it, through a connection that can be made to barely carry
// anything: while `slow` is set, the build's version takes longer than the worker waits for it and
// the worker's own file cannot be had (so the browser keeps the worker it has).
function throughAProxy(target) {
  const http = require("node:http");
  const state = { slow: false };
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const forward = () => {
      const upstream = http.request(new URL(req.url, target), { method: req.method, headers: req.headers }, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
      });
      upstream.on("error", () => res.destroy());
      req.pipe(upstream);
    };
    const name = new URL(req.url, target).pathname;
    if (state.slow && name.endsWith("/version.json")) {
      setTimeout(forward, 5000);
    } else if (state.slow && name.endsWith("/sw.js")) {
      res.writeHead(503);
      res.end();
    } else {
      forward();
    }
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    state,
    stop: () => {
      server.close();
      for (const socket of sockets) socket.destroy();
    },
  })));
}

// Asks the browser to look for a new worker now, and waits for the one it found to be taken on or
// refused ("activated" or "redundant"), or says there was none.
function updateTheWorker(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing || registration.waiting;
    if (!worker) return "no new worker";
    return new Promise((resolve) => {
      const settled = () => { if (worker.state === "activated" || worker.state === "redundant") resolve(worker.state); };
      worker.addEventListener("statechange", settled);
      settled();
    });
  });
}

// Installable and kept: the manifest and its icons; after a first visit, a new release on the
// server is what the next visit with the network starts (its page and its files together), and
// it replaces the kept build whole, while a server holding parts of two releases is not kept and
// a connection too slow to ask the server starts the kept build (its files with it); with the
// server gone, a visit starts the kept build and plays its first station.
async function theKeptBuild(site, figures, out) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "atelier-releases-"));
  const a = release(site, root, "a");
  const b = release(site, root, "b");
  // Release b with a's atelier.js: a server caught halfway through putting b in place.
  const torn = { dir: path.join(root, "torn") };
  fs.cpSync(b.dir, torn.dir, { recursive: true, preserveTimestamps: true });
  for (const suffix of ["", ".gz", ".br"]) {
    fs.cpSync(path.join(a.dir, `atelier.js${suffix}`), path.join(torn.dir, `atelier.js${suffix}`), { preserveTimestamps: true });
  }
  // What the server serves: a link to one release, swapped at once for another.
  const live = path.join(root, "live");
  const publish = (dir) => {
    fs.symlinkSync(dir, `${live}.next`);
    fs.renameSync(`${live}.next`, live);
  };
  publish(a.dir);
  const server = await serve(live);  // a server of its own: it is stopped halfway
  const own = await throughAProxy(server.url);
  const browser = await launch();
  try {
    const { page, errors } = await openGame(browser, own.url);
    const running = async () => {
      await firstFrame(page);
      return page.evaluate(() => `page ${window.atelierReleasePage}, atelier.js ${window.atelierReleaseScript}`);
    };
    const kept = () => page.evaluate(() => caches.keys());
    assert.equal(await running(), "page a, atelier.js a");
    await until("the service worker to keep the game", () => page.evaluate(() => navigator.serviceWorker.controller !== null), 30000);
    assert.deepEqual(await kept(), [`shoe-atelier-${a.version}`]);
    const manifest = JSON.parse((await httpGet(`${own.url}manifest.webmanifest`)).body.toString("utf8"));
    assert.equal(manifest.name, "Shoe Atelier");
    assert.equal(manifest.orientation, "landscape");
    assert.match(manifest.theme_color, /^#[0-9A-Fa-f]{6}$/);
    for (const icon of manifest.icons) {
      const png = PNG.sync.read((await httpGet(own.url + icon.src)).body);
      assert.equal(`${png.width}x${png.height}`, icon.sizes, `icon ${icon.src}`);
    }
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, [], "the browser would not install the game");
    await cdp.detach();

    step("a new release behind a connection too slow for it: the kept build starts, whole");
    publish(b.dir);
    own.state.slow = true;
    await page.reload({ waitUntil: "load" });
    assert.equal(await running(), "page a, atelier.js a", "a visit on a slow connection did not start the kept build whole");
    own.state.slow = false;

    step("a release caught halfway on the server: the page comes from it, and it is not kept");
    publish(torn.dir);
    await page.reload({ waitUntil: "load" });
    assert.equal(await running(), "page b, atelier.js a", "the visit did not start what the server holds");
    assert.equal(await updateTheWorker(page), "redundant", "the worker of a release caught halfway was taken on");
    assert.deepEqual(await kept(), [`shoe-atelier-${a.version}`], "the kept build changed");

    step("a new release: one reload starts it, and it is kept in place of the old one");
    publish(b.dir);
    await page.reload({ waitUntil: "load" });
    assert.equal(await running(), "page b, atelier.js b", "the first visit after a new release did not start it");
    const taken = await updateTheWorker(page);
    await until("the new release to be kept alone", async () => (await kept()).join() === `shoe-atelier-${b.version}`, 30000);
    step(`the new release's worker: ${taken}; kept: ${(await kept()).join(", ")}`);

    step("the network cut: the next visit");
    own.stop();
    server.stop();
    await until("the server to be gone", () => httpGet(own.url).then(() => false, () => true), 5000);
    await page.reload({ waitUntil: "load" });
    assert.equal(await running(), "page b, atelier.js b", "the visit without the network did not start the kept release");
    // The first visit stored its first-run marker: no privacy panel now.
    await sleep(500);
    assert.equal(await game.active(page, "MenuCanvas/PrivacyPanel"), false);
    const offline = path.join(out, "offline");
    fs.mkdirSync(offline, { recursive: true });
    await playIntoTheFirstStation(page, {}, offline);
    assert.equal(await game.scene(page), "JoggerSole");
    assert.deepEqual(errors, [], "the page raised errors");
  } finally {
    own.stop();
    server.stop();
    await browser.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

async function main() {
  const args = parseArgs(process.argv, "phone_test.js", ["site", "atelier", "out"]);
  fs.mkdirSync(args.out, { recursive: true });
  const figures = {};
  const server = await serve(args.site);
  try {
    const desktop = desktopPicture(args.atelier, args.out);
    const browser = await launch();
    try {
      const agree = await whereTheFirstTouchLands(browser, server.url);
      // A page before the game's, for the browser's back to return to.
      const before = `${server.url}manifest.webmanifest`;
      const { page, errors, said } = await openGame(browser, server.url, listenToTheSpeaker, before);
      await theFirstTouch(page, said, agree, figures);
      const historyLength = await page.evaluate(() => history.length);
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

      // The browser's back and Escape are the Back key: the menu asks before quitting. The back
      // is the game's again and again, and the page's history does not grow with it.
      await tap(page, "MenuCanvas/Play").catch(() => {});  // a gesture on the reloaded page
      await until("the selection", async () => (await game.scene(page)) === "Selection", 15000);
      const backInScene = async (scene) => {
        const framesBefore = (await game.stats(page)).frames;
        await page.goBack();
        await until("frames after the back", async () => (await game.stats(page)).frames > framesBefore + 5, 3000);
        assert.equal(await game.scene(page), scene, `the browser's back left ${scene}`);
        assert.equal(page.url(), server.url, `the browser's back in ${scene} left the game's page`);
      };
      // Outside the menu the Back key opens the settings panel and closes it again.
      const panel = "SoundManager/Canvas/Panel";
      for (let i = 0; i < 3; ++i) {
        const open = await game.active(page, panel);
        await backInScene("Selection");
        await until(`the settings panel to ${open ? "close" : "open"} at the browser's back`, async () => (await game.active(page, panel)) === !open, 3000);
      }
      await page.reload({ waitUntil: "load" });
      await firstFrame(page);
      await sleep(500);
      await page.touchscreen.tap(5, 5);  // the reloaded page's first gesture
      await backArmed(page);
      await page.goBack();
      await until("the exit question after the browser's back", () => game.active(page, "MenuCanvas/ExitPopUp/ExitPopBg"), 3000);
      await tap(page, "MenuCanvas/ExitPopUp/ExitPopBg/No");
      await until("the exit question to close", async () => !(await game.active(page, "MenuCanvas/ExitPopUp/ExitPopBg")), 3000);
      await page.goBack();
      await until("the exit question after a second back", () => game.active(page, "MenuCanvas/ExitPopUp/ExitPopBg"), 3000);
      await tap(page, "MenuCanvas/ExitPopUp/ExitPopBg/No");
      await until("the exit question to close", async () => !(await game.active(page, "MenuCanvas/ExitPopUp/ExitPopBg")), 3000);
      assert.equal(await page.evaluate(() => history.length), historyLength, "the page's history grew with the backs");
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

      // "Yes" on the exit question: a screen that thanks the player, and a button to play again.
      step("quitting by the exit question");
      await tap(page, "MenuCanvas/ExitPopUp/ExitPopBg/Yes");
      const farewellShown = () => page.$eval("#farewell", (f) => getComputedStyle(f).display !== "none");
      await until("the thank-you screen", farewellShown, 3000);
      const endedAt = (await game.stats(page)).frames;
      await sleep(300);
      assert.equal((await game.stats(page)).frames, endedAt, "frames ran on after the player quit");
      assert.match(await page.$eval("#farewell", (f) => f.textContent), /Thank you for playing/);
      await canvasPicture(page, path.join(args.out, "web-farewell.png")).catch(() => {});
      const again = await page.$eval("#again", (b) => { const r = b.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; });
      // The button reloads the page: the look for the first frame is made on the new page only.
      await Promise.all([page.waitForNavigation({ waitUntil: "load", timeout: 30000 }), page.touchscreen.tap(again.x, again.y)]);
      await until("the game again after 'Play again'", () => page.evaluate(() => !!window.atelierPage && window.atelierPage.firstFrameMs !== null).catch(() => false), 30000);
      assert.equal(await farewellShown(), false, "the thank-you screen stayed after 'Play again'");
      // Quit again; then the browser's back leaves the page for the one before it.
      await sleep(500);
      await page.touchscreen.tap(5, 5);
      await backArmed(page);
      await page.goBack();
      await until("the exit question after the browser's back", () => game.active(page, "MenuCanvas/ExitPopUp/ExitPopBg"), 3000);
      await tap(page, "MenuCanvas/ExitPopUp/ExitPopBg/Yes");
      await until("the thank-you screen", farewellShown, 3000);
      await sleep(300);
      await page.goBack();
      await until("the browser's back to leave the page", async () => page.url() === before, 5000)
        .catch((e) => { throw new Error(`${e.message}: still at ${page.url()}`); });
      assert.deepEqual(errors, [], "the page raised errors");
      await page.close();

      await theVisibleViewport(browser, server.url);

      // Every scene of the build starts on the page from its packaged content, with no error.
      const scenes = buildScenes();
      step(`starting each of the ${scenes.length} scenes`);
      for (const name of scenes) {
        const context = await browser.createBrowserContext();
        const { page: one, errors: raised } = await openGame(context, `${server.url}?scene=${encodeURIComponent(name)}`);
        await firstFrame(one);
        await until(`scene ${name}`, async () => (await game.scene(one)) === name, 10000);
        await sleep(500);
        // The log's errors come in red; a font engine that cannot start is a warning, and would
        // leave every text undrawn.
        const bad = (await game.log(one)).filter((line) => line.includes("\u001b[31m") || line.includes("texts are not drawn"));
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
      await until("the privacy panel to close", async () => !(await game.active(full, "MenuCanvas/PrivacyPanel")));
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

    await firstVisitOnAPhone(server.url, figures, args.out);
    await theRestOfTheContentComesLater(server.url);
    await theLoaderStandsIn(server.url, figures, args.out);
    await theServer(args.site, server.url, figures);
    await theKeptBuild(args.site, figures, args.out);
    await playEveryStationByTouch(server.url, figures, args.out);
  } finally {
    server.stop();
    for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }

  for (const [name, file] of [["wasm", "atelier.wasm"], ["js", "atelier.js"], ["data", "atelier.data"], ["content", "atelier.content"], ["html", "index.html"]]) {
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
