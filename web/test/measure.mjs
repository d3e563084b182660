// Figures of the page: node web/test/measure.mjs SITE OUTDIR
// The weight of every file (raw and gzip-compressed), the time from
// navigation to the first screen in headless Chromium (fresh profile state
// each time), and the main thread's busy time over 10-second stretches: the
// turns' paced pauses (from 100 ms after each screen is drawn to its
// prompt), together and one by one with the major garbage collections in
// them, and a wait for a key, from traces of the renderer; what keeping a
// long game in the page's storage costs for each answer, in each store; and
// how often an answer outlives the browser killed after it. Prints a table
// and writes OUTDIR/figures.json, with the traces beside it
// (trace-key-wait.json, trace-pauses.json).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { serve, launch, siteWeight, GamePage } from "./browser.mjs";
import { keepValues, keptThroughKill, keptInPieces, sleep } from "./checks.mjs";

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
      window.addEventListener("torvak-output", () => {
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

// The main thread's busy time within stretches of the page's own clock,
// from a trace of Chromium's renderer: the stretches are marked in the page
// with console.timeStamp (which costs next to nothing), and the busy time
// is the sum of the top-level tasks of the renderer's main thread that
// begin inside them. Asking the page for figures while it waits would cost
// more than the waiting does, so nothing is asked until the trace is done.
// For each stretch: its busy time, its length, and the time of the major
// garbage collections within it (seconds).
function busyIn(tracePath, pairs) {
  const trace = JSON.parse(readFileSync(tracePath, "utf8"));
  const events = trace.traceEvents || trace;
  const marks = events.filter((e) => e.name === "TimeStamp" && e.args?.data?.message?.startsWith("torvak-"));
  if (marks.length === 0) throw new Error("no marks in the trace");
  const { pid, tid } = marks[0];
  const windows = pairs(marks.map((e) => ({ ts: e.ts, what: e.args.data.message.slice("torvak-".length) })));
  const onMain = (name) => events.filter((e) => e.pid === pid && e.tid === tid && e.ph === "X" && e.name === name);
  const tasks = onMain("ThreadControllerImpl::RunTask");
  const collections = onMain("MajorGC");
  return windows.map(([from, to]) => {
    const within = (list) => list.filter((e) => e.ts >= from && e.ts < to).reduce((sum, e) => sum + e.dur, 0) / 1e6;
    return { busy: within(tasks), wall: (to - from) / 1e6, gc: within(collections) };
  });
}

// The stretches together, and the busiest of them.
function share(stretches) {
  const busy = stretches.reduce((sum, s) => sum + s.busy, 0);
  const wall = stretches.reduce((sum, s) => sum + s.wall, 0);
  const worst = stretches.reduce((a, b) => (b.busy / b.wall > a.busy / a.wall ? b : a));
  return {
    busyMs: busy * 1000,
    wallSeconds: wall,
    stretches: stretches.length,
    percent: (100 * busy) / wall,
    busiestPercent: (100 * worst.busy) / worst.wall,
    busiestGcMs: worst.gc * 1000,
    majorGcMs: stretches.reduce((sum, s) => sum + s.gc, 0) * 1000,
    each: stretches.map((s) => +((100 * s.busy) / s.wall).toFixed(3)),
  };
}
const traceCategories = ["toplevel", "devtools.timeline"];

// Keeping a long game: the journal of a game of longAnswers commands, made
// by the native program (TORVAK_NATIVE), in the page's storage in pieces as
// the page keeps it; the time from navigation to the game's screen once the
// page has gone on with it, and then, for each of the next answers, the
// storage's time to keep it (each write transaction of the database from
// its start to its completion, or local storage's setItem calls); against
// that, what setting the whole journal again for each answer would take.
// The stores: the database as the page keeps it (strict durability), the
// database with relaxed durability, and local storage (a page without a
// database).
const longAnswers = 10000;
const answersTimed = 100;
const stores = {
  strict: { where: "IndexedDB", init: null },
  relaxed: {
    where: "IndexedDB",
    init: () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (names, mode, options) {
        return transaction.call(this, names, mode, options ? { ...options, durability: "relaxed" } : options);
      };
    },
  },
  local: { where: "local storage", init: () => Object.defineProperty(window, "indexedDB", { get: () => undefined }) },
};
// Installed in the page: the storage's time for each write, in
// window.__keptMs, and when the page showed the game's first prompt.
function timeTheStorage(prompt) {
  window.__keptMs = [];
  window.__shownAt = null;
  if (window.indexedDB) {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode, options) {
      const t = transaction.call(this, names, mode, options);
      if (mode === "readwrite") {
        const from = performance.now();
        t.addEventListener("complete", () => window.__keptMs.push(performance.now() - from));
      }
      return t;
    };
  }
  const set = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    const from = performance.now();
    try {
      return set.call(this, key, value);
    } finally {
      if (key.startsWith("torvak-game")) window.__keptMs.push(performance.now() - from);
    }
  };
  // From each Enter to the next prompt: what the player waits.
  window.__answerMs = [];
  let entered = null;
  window.addEventListener("keydown", (e) => e.key === "Enter" && (entered = performance.now()), true);
  window.addEventListener("torvak-output", (e) => {
    if (!e.detail.includes(prompt)) return;
    if (window.__shownAt === null) window.__shownAt = performance.now();
    if (entered !== null) window.__answerMs.push(performance.now() - entered);
    entered = null;
  });
}
function longJournal() {
  const native = path.resolve(process.env.TORVAK_NATIVE || "build/torvak");
  const moves = ["x", "d", ...Array(longAnswers - 2).fill("take rope")].join("\n") + "\n";
  const dir = mkdtempSync(path.join(tmpdir(), "torvak-measure-"));
  try {
    execFileSync(native, ["--seed", "1", "--pace", "0", "--record", "long.journal"], { cwd: dir, input: moves, stdio: ["pipe", "ignore", "ignore"] });
    return readFileSync(path.join(dir, "long.journal"), "utf8");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
async function keepingALongGame(browser, url, journal, { where, init }) {
  const { values, pieces } = keptInPieces(journal);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 900, height: 700 });
  if (init) await page.evaluateOnNewDocument(init);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => document.getElementById("keeping").dataset.store !== undefined, { timeout: 10000 });
  await keepValues(page, values, where);
  await page.evaluateOnNewDocument(timeTheStorage, prompt);
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => window.__shownAt !== null, { timeout: 60000 });
  const goneOnMs = await page.evaluate(() => window.__shownAt);
  const kept = await page.evaluate(() => document.getElementById("keeping").dataset.store);
  if (kept !== where) throw new Error(`the page keeps its game in ${kept}, not ${where}`);
  const perAnswer = [];
  for (let i = 0; i < answersTimed; i++) {
    const before = await page.evaluate(() => window.__keptMs.length);
    await page.keyboard.type("take rope");
    await page.keyboard.press("Enter");
    await page.waitForFunction((before) => window.__keptMs.length > before, { timeout: 10000 }, before);
    await page.waitForFunction(() => document.querySelector("#terminal textarea").getAttribute("aria-label") === "Command", { timeout: 10000 });
    perAnswer.push(await page.evaluate((before) => window.__keptMs.slice(before).reduce((a, b) => a + b, 0), before));
  }
  const answered = await page.evaluate(() => window.__answerMs.slice());
  // The whole journal set again for each answer, in the same store.
  const whole = await page.evaluate(async (journal, times, where) => {
    const line = "line command take rope 762fa4c1\n";
    let text = journal;
    const ms = [];
    const db = where === "IndexedDB" ? await new Promise((resolve) => {
      const open = indexedDB.open("torvak", 1);
      open.onsuccess = () => resolve(open.result);
    }) : null;
    for (let i = 0; i < times; i++) {
      text += line;
      const from = performance.now();
      if (db) {
        await new Promise((resolve) => {
          const t = db.transaction("kept", "readwrite", { durability: "strict" });
          t.objectStore("kept").put(text, "torvak-measure");
          t.oncomplete = resolve;
        });
      } else {
        localStorage.setItem("torvak-measure", text);
      }
      ms.push(performance.now() - from);
    }
    if (db) db.close();
    else localStorage.removeItem("torvak-measure");
    return ms;
  }, journal, answersTimed, where);
  await context.close();
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const mean = (list) => list.reduce((a, b) => a + b, 0) / list.length;
  return {
    answers: longAnswers,
    journalBytes: journal.length,
    pieces,
    goneOnMs,
    append: { medianMs: median(perAnswer), meanMs: mean(perAnswer), maxMs: Math.max(...perAnswer) },
    answer: { medianMs: median(answered), meanMs: mean(answered), maxMs: Math.max(...answered) },
    whole: { medianMs: median(whole), meanMs: mean(whole), maxMs: Math.max(...whole) },
  };
}

// A move taken back and a saved place gone to after a long game: the kept
// game of longAnswers answers gone on with, then Undo pressed undoTimes
// times, and /restore typed of a place saved of it restoreTimes times, each
// timed from the press (or the Enter) to the prompt drawn again after the
// screen's clear: what the player waits for. In the page's own store.
const undoTimes = 11, restoreTimes = 5;
function timeThePlaces(prompt) {
  window.__placeMs = [];
  let from = null, cleared = false;
  window.addEventListener("click", (e) => e.target.id === "undo" && (from = performance.now()), true);
  window.addEventListener("keydown", (e) => e.key === "Enter" && (from = performance.now()), true);
  window.addEventListener("torvak-output", (e) => {
    if (from === null) return;
    if (e.detail.includes("\x1b[2J")) cleared = true;
    if (cleared && e.detail.includes(prompt)) {
      window.__placeMs.push(performance.now() - from);
      from = null;
      cleared = false;
    }
  });
}
async function placesAfterALongGame(browser, url, journal) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 900, height: 700 });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => document.getElementById("keeping").dataset.store !== undefined, { timeout: 10000 });
  await keepValues(page, keptInPieces(journal).values);
  await page.evaluateOnNewDocument(timeThePlaces, prompt);
  await page.reload({ waitUntil: "load" });
  await page.waitForFunction(() => !document.getElementById("undo").disabled, { timeout: 60000 });
  await sleep(500);
  const count = () => page.evaluate(() => window.__placeMs.length);
  for (let i = 0; i < undoTimes; i++) {
    const before = await count();
    await page.click("#undo");
    await page.waitForFunction((before) => window.__placeMs.length > before, { timeout: 30000 }, before);
    await sleep(100);
  }
  const undone = await page.evaluate(() => window.__placeMs.slice());
  await page.focus("#terminal textarea");
  await page.keyboard.type("/save long");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("log").textContent.includes("Saved as long."), { timeout: 30000 });
  await page.evaluate(() => (window.__placeMs = []));
  for (let i = 0; i < restoreTimes; i++) {
    const before = await count();
    await page.keyboard.type("/restore long");
    await page.keyboard.press("Enter");
    await page.waitForFunction((before) => window.__placeMs.length > before, { timeout: 30000 }, before);
    await sleep(100);
  }
  const restored = await page.evaluate(() => window.__placeMs.slice());
  await context.close();
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  return {
    answers: longAnswers,
    journalBytes: journal.length,
    undo: { medianMs: median(undone), minMs: Math.min(...undone), maxMs: Math.max(...undone) },
    restore: { medianMs: median(restored), minMs: Math.min(...restored), maxMs: Math.max(...restored) },
  };
}

// The browser killed (SIGKILL) at each of these delays after a young
// game's first answer, killTrials times for each store: how often the
// browser started again on the same profile went on after the answer.
const killDelays = [100, 500, 1000, 5000];
const killTrials = 3;
async function killedAfterAnswers(url) {
  const kept = {};
  for (const [name, { init }] of Object.entries(stores)) {
    kept[name] = {};
    for (const ms of killDelays) {
      let n = 0;
      for (let i = 0; i < killTrials; i++) if (await keptThroughKill({ launch, GamePage, url, ms, init })) n++;
      kept[name][ms] = n;
    }
  }
  return kept;
}

const server = await serve(site);
const chromium = await launch();
const figures = { weight: siteWeight(site) };
try {
  figures.firstScreenMs = await firstScreens(chromium.browser, server.url + "?seed=1");

  // The page as a player has it: nothing records its output but the marks
  // below. Marks in the trace for every piece of output: a cleared screen,
  // a prompt, anything else; and the page tells the measuring side of each
  // piece as it comes, so that nothing asks the page over and over.
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 900, height: 700 });
  let heard = "";
  let wake = null;
  await page.exposeFunction("torvakMeasureHeard", (t) => {
    heard += t.replace(/\r\n/g, "\n");
    if (wake) wake();
  });
  await page.evaluateOnNewDocument((prompt) => {
    window.addEventListener("torvak-output", (e) => {
      const t = e.detail;
      console.timeStamp(t.includes("\x1b[H\x1b[2J") ? "torvak-screen" : t.includes(prompt) ? "torvak-prompt" : "torvak-out");
      window.torvakMeasureHeard(t);
    });
  }, prompt);
  async function hear(wanted) {
    while (!heard.includes(wanted)) await new Promise((r) => (wake = r));
    wake = null;
    heard = heard.slice(heard.indexOf(wanted) + wanted.length);
  }
  await page.goto(server.url + "?seed=1", { waitUntil: "load" });
  await hear("(press any key)");
  const game = { page, type: (t) => page.keyboard.type(t), press: (k) => page.keyboard.press(k) };

  // Waiting at the welcome's key wait: nothing to do but wait.
  const waitTrace = path.join(outDir, "trace-key-wait.json");
  await game.page.tracing.start({ path: waitTrace, categories: traceCategories });
  await game.page.evaluate(() => console.timeStamp("torvak-from"));
  await new Promise((r) => setTimeout(r, stretchMs));
  await game.page.evaluate(() => console.timeStamp("torvak-to"));
  await game.page.tracing.stop();
  figures.keyWait = share(
    busyIn(waitTrace, (marks) => [[marks.find((m) => m.what === "from").ts + 1, marks.find((m) => m.what === "to").ts]]),
  );

  await game.type("x");
  await hear(prompt);
  await game.type("d"); // down the ladder, out of the wood and its key wait
  await game.press("Enter");
  await hear(prompt);
  // Turns at the normal pace: a command at each prompt, then the game's
  // pauses and screens up to the next prompt. A paced pause is the stretch
  // from 100 ms after the turn's screen is drawn to the next prompt, some
  // 900 ms; 12 turns make more than 10 s of them.
  const pauseTrace = path.join(outDir, "trace-pauses.json");
  await game.page.tracing.start({ path: pauseTrace, categories: traceCategories });
  for (let turn = 0; turn < 12; turn++) {
    await game.type("take rope");
    await game.press("Enter");
    await hear(prompt);
  }
  await game.page.tracing.stop();
  figures.pauses = share(
    busyIn(pauseTrace, (marks) => {
      const windows = [];
      marks.forEach((m, i) => {
        if (m.what !== "screen") return;
        const next = marks.slice(i + 1).find((n) => n.what === "prompt");
        if (next) windows.push([m.ts + 100000, next.ts]);
      });
      return windows;
    }),
  );
  await game.page.close();
  const journal = longJournal();
  figures.keeping = {};
  for (const [name, store] of Object.entries(stores)) {
    figures.keeping[name] = await keepingALongGame(chromium.browser, server.url + "?seed=1&pace=0", journal, store);
  }
  figures.places = await placesAfterALongGame(chromium.browser, server.url + "?seed=1&pace=0", journal);
  figures.killed = await killedAfterAnswers(server.url + "?seed=1&pace=0");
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
const w = figures.keyWait, p = figures.pauses;
console.log(`main thread busy, waiting for a key: ${w.busyMs.toFixed(1)} ms of ${w.wallSeconds.toFixed(2)} s = ${w.percent.toFixed(2)}% (target <= 0.5%)`);
console.log(`main thread busy, paced pauses (100 ms after each screen to its prompt, ${p.stretches} of them): ${p.busyMs.toFixed(1)} ms of ${p.wallSeconds.toFixed(2)} s = ${p.percent.toFixed(2)}%; ` +
  `the busiest pause ${p.busiestPercent.toFixed(2)}% (target <= 0.5% in each), with ${p.busiestGcMs.toFixed(1)} ms of major garbage collection; ${p.majorGcMs.toFixed(1)} ms of it in all the pauses`);
console.log(`each pause: ${p.each.map((x) => x.toFixed(2)).join(" ")} %`);
const times = (t) => `median ${t.medianMs.toFixed(2)} ms, mean ${t.meanMs.toFixed(2)} ms, at most ${t.maxMs.toFixed(2)} ms`;
for (const [name, k] of Object.entries(figures.keeping)) {
  console.log(`${name}: a kept game of ${k.answers} answers (${k.journalBytes} bytes, ${k.pieces} pieces): its screen ${k.goneOnMs.toFixed(0)} ms after navigation; ` +
    `the storage's time for each of ${answersTimed} answers after it: ${times(k.append)}; from Enter to the next prompt: ${times(k.answer)}; ` +
    `setting the whole journal again for each: ${times(k.whole)}`);
}
{
  const pl = figures.places;
  const span = (t) => `median ${t.medianMs.toFixed(1)} ms (${t.minMs.toFixed(1)} to ${t.maxMs.toFixed(1)} ms)`;
  console.log(`a kept game of ${pl.answers} answers (${pl.journalBytes} bytes): Undo, ${undoTimes} times, to the prompt drawn again: ${span(pl.undo)}; ` +
    `/restore of a place of it, ${restoreTimes} times: ${span(pl.restore)} (target <= 200 ms)`);
}
for (const [name, kept] of Object.entries(figures.killed)) {
  console.log(`${name}: the browser killed after a young game's first answer, the answer kept: ` +
    killDelays.map((ms) => `${kept[ms]} of ${killTrials} at ${ms / 1000} s`).join(", "));
}
writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
