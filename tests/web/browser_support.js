// What the browser tests share: their command line, the installed chromium, the local server and
// the build's scene list.
"use strict";

const childProcess = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");

// --name value pairs; every name in `needs` is required. `program` names the test in messages.
function parseArgs(argv, program, needs) {
  const args = {};
  for (let i = 2; i < argv.length; i += 2) {
    if (!argv[i].startsWith("--") || i + 1 >= argv.length) throw new Error(`${program}: bad argument '${argv[i]}'`);
    args[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of needs) {
    if (!args[need]) throw new Error(`${program}: --${need} is required`);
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

// tools/web/serve.py on a free port of 127.0.0.1 (`extra`: more of its options).
function serve(site, extra = []) {
  return new Promise((resolve, reject) => {
    const server = childProcess.spawn("python3", [path.join(__dirname, "../../tools/web/serve.py"), site, "--port", "0", ...extra],
      { stdio: ["ignore", "pipe", "inherit"] });
    server.once("error", reject);
    // Whatever ends this process ends the server too.
    process.once("exit", () => server.kill());
    let said = "";
    server.stdout.on("data", (chunk) => {
      said += String(chunk);
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      // With --host, the phone's line comes after this machine's.
      if (m && (!extra.length || /phone|no address/.test(said))) resolve({ url: m[0], said, stop: () => server.kill() });
    });
    server.once("exit", (code) => reject(new Error(`the server stopped (${code}) before saying where it is`)));
  });
}

// The build's scenes, in the order of its list.
function buildScenes() {
  return JSON.parse(fs.readFileSync(path.join(__dirname, "../../content/scenes/build.json"), "utf8").replace(/^\s*\/\/.*$/gm, "")).scenes;
}

module.exports = { parseArgs, findChromium, serve, buildScenes };
