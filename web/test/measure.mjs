// Figures of the page: node web/test/measure.mjs SITE OUTDIR
// The weight of every file (raw and gzip-compressed), the time from
// navigation to the first screen in headless Chromium (fresh profile state
// each time), and the main thread's busy time over 10-second stretches: the
// turns' paced pauses (from 100 ms after each screen is drawn to its
// prompt), and a wait for a key. Prints a table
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
  // pauses and screens up to the next prompt. The stretch of a paced pause
  // runs from 100 ms after the turn's screen is drawn to the next prompt;
  // the stretches are summed. Typing the command is counted apart. The page
  // tells the measuring side of each piece of output as it comes, so that
  // nothing asks the page over and over whether it has come.
  let heard = "";
  let heardAt = 0;
  let wake = null;
  await game.page.exposeFunction("citadelMeasureHeard", (t, at) => {
    heard += t.replace(/\r\n/g, "\n");
    heardAt = at;
    if (wake) wake();
  });
  await game.page.evaluate(() => {
    const decoder = new TextDecoder();
    window.addEventListener("citadel-output", (e) => window.citadelMeasureHeard(decoder.decode(e.detail), performance.now()));
  });
  // Until the output holds wanted: the page's clock when the piece that
  // completed it came.
  async function hear(wanted) {
    while (!heard.includes(wanted)) await new Promise((r) => (wake = r));
    wake = null;
    heard = heard.slice(heard.indexOf(wanted) + wanted.length);
    return heardAt;
  }
  let paused = { busy: 0, wall: 0 };
  let typing = { busy: 0, commands: 0 };
  while (paused.wall * 1000 < stretchMs) {
    heard = "";
    const start = await thread.now();
    await game.type("take rope");
    await game.press("Enter");
    await hear("I see nothing to pick up\n");
    const answered = await thread.now();
    const drawnAt = await hear("\x1b[H\x1b[2J");
    const pageNow = await game.page.evaluate(() => performance.now());
    await new Promise((r) => setTimeout(r, Math.max(0, drawnAt + 100 - pageNow)));
    const settled = await thread.now();
    await hear(prompt);
    const prompted = await thread.now();
    typing = { busy: typing.busy + answered.busy - start.busy, commands: typing.commands + 1 };
    paused = { busy: paused.busy + prompted.busy - settled.busy, wall: paused.wall + prompted.wall - settled.wall };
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
console.log(`main thread busy, paced pauses (100 ms after each screen to its prompt): ${figures.pauses.busyMs.toFixed(1)} ms of ${figures.pauses.wallSeconds.toFixed(2)} s = ${figures.pauses.percent.toFixed(2)}%`);
console.log(`main thread busy, typing "take rope" and Enter: ${figures.typingMsPerCommand.toFixed(1)} ms a command`);
writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
