// Figures of the page: node web/test/measure.mjs SITE OUTDIR
// The weight of every file (raw and gzip-compressed), the time from
// navigation to the first screen in headless Chromium (fresh profile state
// each time), and the main thread's busy time over 10-second stretches: the
// turns' pauses at the normal pace, and a wait for a key. Prints a table
// and writes OUTDIR/figures.json.
import { writeFileSync } from "node:fs";
import path from "node:path";
import { serve, launch, GamePage, siteWeight } from "./browser.mjs";

const [site = "build-web/site", outDir = "build-web"] = process.argv.slice(2);
const prompt = "What do you want to do? ";
const loads = 7;
const stretchMs = 10000;

// Milliseconds from navigation to the game's first text on the terminal, in
// a fresh browser context (nothing cached) each time.
async function firstScreens(browser, url) {
  const times = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.addEventListener("citadel-output", () => {
        if (window.__first === undefined) window.__first = performance.now();
      });
    });
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => window.__first !== undefined, { timeout: 10000 });
    times.push(await page.evaluate(() => window.__first));
    await context.close();
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], min: times[0], max: times[times.length - 1] };
}

// The main thread's busy time, from Chromium's performance metrics.
async function mainThread(page) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable", { timeDomain: "timeTicks" });
  return {
    // { busy, wall } in seconds so far.
    async now() {
      const { metrics } = await cdp.send("Performance.getMetrics");
      const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
      return { busy: m.TaskDuration, wall: m.Timestamp };
    },
    detach: () => cdp.detach(),
  };
}

const share = (busy, wall) => ({ busyMs: busy * 1000, wallSeconds: wall, percent: (100 * busy) / wall });

const server = await serve(site);
const chromium = await launch();
const figures = { weight: siteWeight(site) };
try {
  figures.firstScreenMs = await firstScreens(chromium.browser, server.url + "?seed=1");

  const game = await GamePage.open(chromium.browser, server.url + "?seed=1");
  await game.waitFor("(press any key)");
  const thread = await mainThread(game.page);
  // Waiting at the welcome's key wait: nothing to do but wait.
  const before = await thread.now();
  await new Promise((r) => setTimeout(r, stretchMs));
  const after = await thread.now();
  figures.keyWait = share(after.busy - before.busy, after.wall - before.wall);

  await game.type("x");
  await game.waitFor(prompt);
  await game.type("d"); // down the ladder, out of the wood and its key wait
  await game.press("Enter");
  await game.waitFor(prompt);
  // Turns at the normal pace: a command at each prompt, then the game's
  // pauses and screens up to the next prompt. The stretch of pauses is the
  // sum of the spans from each command's answer to the next prompt; typing
  // the command is counted apart. The page is asked only four times a second
  // whether the text has come, so that the asking costs little.
  const slow = { polling: 250 };
  let paused = { busy: 0, wall: 0 };
  let typing = { busy: 0, commands: 0 };
  while (paused.wall * 1000 < stretchMs) {
    const start = await thread.now();
    await game.type("take rope");
    await game.press("Enter");
    await game.waitFor("I see nothing to pick up\n", slow);
    const answered = await thread.now();
    await game.waitFor(prompt, slow);
    const prompted = await thread.now();
    typing = { busy: typing.busy + answered.busy - start.busy, commands: typing.commands + 1 };
    paused = { busy: paused.busy + prompted.busy - answered.busy, wall: paused.wall + prompted.wall - answered.wall };
  }
  figures.pauses = share(paused.busy, paused.wall);
  figures.typingMsPerCommand = (1000 * typing.busy) / typing.commands;
  await thread.detach();
  await game.page.close();
} finally {
  await chromium.close();
  server.stop();
}

const kb = (n) => (n / 1024).toFixed(1);
console.log("| file | bytes | gzip -9 |\n|---|---:|---:|");
for (const f of figures.weight.files) console.log(`| ${f.name} | ${f.raw} | ${f.gzip} |`);
const t = figures.weight.total;
console.log(`| all | ${t.raw} (${kb(t.raw)} KiB) | ${t.gzip} (${kb(t.gzip)} KiB) |`);
const fs = figures.firstScreenMs;
console.log(`\nfirst screen after navigation, ${loads} fresh loads: median ${fs.median.toFixed(0)} ms (${fs.min.toFixed(0)} to ${fs.max.toFixed(0)} ms)`);
console.log(`main thread busy, waiting for a key: ${figures.keyWait.busyMs.toFixed(1)} ms of ${figures.keyWait.wallSeconds.toFixed(2)} s = ${figures.keyWait.percent.toFixed(2)}%`);
console.log(`main thread busy, the turns' pauses and screens: ${figures.pauses.busyMs.toFixed(1)} ms of ${figures.pauses.wallSeconds.toFixed(2)} s = ${figures.pauses.percent.toFixed(2)}%`);
console.log(`main thread busy, typing "take rope" and Enter: ${figures.typingMsPerCommand.toFixed(1)} ms a command`);
writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
