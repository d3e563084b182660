// What the groups of checks of the page share: the failed check, the
// sizes they play at, the groups themselves (each is one game in a page of
// its own, or a group that serves and opens its own pages), axe-core, the
// moves of the native winning game, and the game's text on the screen.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

export class CheckFailed extends Error {}
export function expect(condition, message) {
  if (!condition) throw new CheckFailed(message);
}

export const prompt = "What do you want to do? ";
// The page's screen clear: the game's, and what scrolled off the top erased.
export const pageClear = "\x1b[H\x1b[2J\x1b[3J";

export const text = (pieces) => pieces.map((p) => p.text).join("").replace(/\r\n/g, "\n");
// The piece in which needle appears (pieces are whole writes of the game).
export const pieceWith = (pieces, needle) => pieces.find((p) => p.text.replace(/\r\n/g, "\n").includes(needle));
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A phone held upright or turned, and desktop windows.
export const phone = (width, height) => ({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
export const desktop = (width, height, deviceScaleFactor = 1) => ({ width, height, deviceScaleFactor });
// The two sizes that every fault is checked at.
export const sizes = [
  { name: "a phone, 390x844", viewport: phone(390, 844) },
  { name: "a desktop, 1280x800", viewport: desktop(1280, 800) },
];

// The groups in the order they run: group() plays steps in one game on the
// site at address, in a window of viewport, with init run in the page before
// its scripts; apart() gets the browser, the site, the address it is
// served at and a check() of its own, and opens (or serves) what it needs.
export const groups = [];
export function group(name, address, steps, viewport, init = null) {
  groups.push({ name, address, steps, viewport, init });
}
export function apart(name, run) {
  groups.push({ name, run });
}

const axeSource = readFileSync(path.join(here, "../node_modules/axe-core/axe.min.js"), "utf8");

// axe-core's rules on the page as it is now: the violations, described.
export async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join("; ")})`);
  });
}
export async function expectAxeClean(page, where) {
  const found = await axeViolations(page);
  expect(found.length === 0, `${where}: ${found.join("\n")}`);
}

// The moves of the native winning game (a key press, then lines), its seed,
// and its transcript.
export function winningGame() {
  const file = readFileSync(path.join(here, "../../tests/transcripts/win.in"), "utf8");
  const lines = file.split("\n").filter((l) => l !== "" && !l.startsWith("#"));
  const seedLine = file.split("\n").find((l) => l.startsWith("#seed "));
  const transcript = readFileSync(path.join(here, "../../tests/transcripts/win.out"), "utf8");
  return { seed: Number(seedLine ? seedLine.slice(6) : 1), moves: lines, transcript };
}

// The game's text from its transcript: what a terminal shows of it, typed
// lines and all, without the marks of its pauses, clears, keys and exit.
export const transcriptText = (transcript) =>
  transcript.replace(/\{exit \d+\}\n$/, "").replace(/\{(clear|wait|pause \d+|discard[^}]*|key[^}]*)\}/g, "");

// Play moves in the page: at each question of the game the next move, a key
// for a key wait, else a line and Enter. Resolves to the questions met.
const questions = [
  { ask: "(press any key)", key: true },
  { ask: "play again?(y/n)", key: true },
  { ask: prompt, key: false },
  { ask: "with (2)? ", key: false },
];
export async function play(g, moves) {
  const asked = [];
  let from = 0; // the output after the last move: the next question is in it
  for (const [i, move] of moves.entries()) {
    const question = await awaitQuestion(g, i === 0 ? -1 : from).catch((e) => {
      throw new CheckFailed(`no question before move ${i + 1} (${move}): ${e.message}`);
    });
    asked.push(question.ask);
    from = g.mark = (await g.output()).length;
    await g.type(move);
    if (!question.key) await g.press("Enter");
  }
  return asked;
}

// The question that the game asks once the output since from ends with one
// (-1: the output as it is now may), after a move or a reload.
export async function awaitQuestion(g, from = g.mark) {
  const handle = await g.page.waitForFunction(
    (from, asks) => {
      if (window.__out.length <= from) return 0;
      const seen = window.__out.slice(-4).map((p) => p.text).join("").replace(/\r\n/g, "\n");
      return asks.findIndex((a) => seen.endsWith(a) || seen.endsWith(a + "\n")) + 1;
    },
    { timeout: 15000, polling: 10 },
    from,
    questions.map((q) => q.ask),
  );
  return questions[(await handle.jsonValue()) - 1];
}

// The file that act makes the browser download, as text, and its name,
// which must match named.
export async function savedFile(g, act, named = /^torvak-[\d-]+\.txt$/) {
  const dir = mkdtempSync(path.join(tmpdir(), "torvak-saved-"));
  try {
    const session = await g.page.browser().target().createCDPSession();
    const context = g.page.browserContext().id;
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir, ...(context ? { browserContextId: context } : {}) });
    await act();
    // The file once it has a name of its own and its size holds.
    let last = null;
    for (let i = 0; i < 100; i++) {
      const names = readdirSync(dir).filter((n) => !n.endsWith(".crdownload"));
      if (names.length > 0) {
        expect(named.test(names[0]), `the file is called ${names[0]}`);
        const text = readFileSync(path.join(dir, names[0]), "utf8");
        if (text !== "" && text === last) return text;
        last = text;
      }
      await sleep(50);
    }
    if (last !== null) return last;
    throw new CheckFailed("nothing was downloaded");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Whether the rows from row k on show the game's line, with every break
// between two rows between two words; the row after it, or -1.
function shownFrom(rows, k, line) {
  let rest = line.trimEnd();
  while (k < rows.length) {
    const row = rows[k++];
    if (row === rest) return k;
    if (row === "" || !rest.startsWith(row)) return -1;
    rest = rest.slice(row.length);
    if (!rest.startsWith(" ")) return -1; // a word cut in two
    rest = rest.replace(/^ +/, "");
  }
  return -1;
}

// Whether the rows show the game's lines, one after the other from some row
// on, each whole or broken between words only: a description of the first
// line that is not, or "".
export function unbrokenLines(rows, lines) {
  for (let start = 0; start < rows.length; start++) {
    let k = start;
    let failed = null;
    for (const line of lines) {
      const next = shownFrom(rows, k, line);
      if (next < 0) {
        failed = line;
        break;
      }
      k = next;
    }
    if (failed === null) return "";
    if (failed !== lines[0]) return `${JSON.stringify(failed)} is not on the screen whole:\n${rows.join("\n")}`;
  }
  return `${JSON.stringify(lines[0])} is not on the screen:\n${rows.join("\n")}`;
}

// Wait until the rows show the lines whole or broken between words (the
// terminal draws on its next frames), or fail with what they show.
export async function expectUnbroken(g, lines, where) {
  let why = "";
  for (let i = 0; i < 40; i++) {
    why = unbrokenLines(await g.rows(), lines);
    if (why === "") return;
    await sleep(50);
  }
  throw new CheckFailed(`${where}: ${why}`);
}

// The game's lines of the screen now, as it wrote them, from the last entry
// of the log for screen readers, which keeps them as they are: the text
// since the last cleared screen, up to the prompt.
export async function screenLines(g) {
  const entry = await g.page.evaluate(() => {
    const entries = document.querySelectorAll("#log p");
    return entries.length ? entries[entries.length - 1].textContent : "";
  });
  const lines = entry.split("\n");
  if (lines[lines.length - 1].trim() === prompt.trim()) lines.pop();
  return lines;
}

// The terminal's fit: its columns, rows and font size.
export const fitted = (g) =>
  g.page.evaluate(() => {
    const box = document.getElementById("terminal");
    return {
      columns: Number(box.dataset.columns),
      rows: document.querySelectorAll("#terminal .xterm-rows > div").length,
      font: Number(box.dataset.fontSize),
    };
  });

// What the page keeps of its games, wherever it keeps them (stores.js): every
// name and value that begins with "torvak-game", in the page's database and
// in local storage, sorted by name. A database that the page has not made
// is left unmade.
export const keptValues = (page) =>
  page.evaluate(async () => {
    const values = {};
    try {
      for (const k of Object.keys(localStorage)) if (k.startsWith("torvak-game")) values[k] = localStorage.getItem(k);
    } catch {
      // no local storage
    }
    const db = await new Promise((resolve) => {
      try {
        const open = indexedDB.open("torvak");
        open.onupgradeneeded = () => open.transaction.abort();
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => resolve(null);
      } catch {
        resolve(null);
      }
    });
    if (db && db.objectStoreNames.contains("kept")) {
      const store = db.transaction("kept").objectStore("kept");
      const got = (request) => new Promise((resolve) => (request.onsuccess = () => resolve(request.result)));
      const [names, texts] = await Promise.all([got(store.getAllKeys()), got(store.getAll())]);
      names.forEach((k, i) => {
        if (String(k).startsWith("torvak-game")) values[k] = texts[i];
      });
    }
    if (db) db.close();
    return Object.fromEntries(Object.entries(values).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
  });

// The journal that the index under key names, joined from its pieces, as
// the page keeps it (console/page_journal.h); "" where there is none.
export function journalOf(values, key = "torvak-game /") {
  const index = values[key];
  if (!index) return "";
  const [generation, pieces] = index.split(" ");
  let text = "";
  for (let k = 0; k < Number(pieces); k++) text += values[`${key} ${generation}.${k}`];
  return text;
}

// A journal as the page keeps it under key: its pieces of whole lines, at
// most 16 KB each, and the index that counts them.
export function keptInPieces(journal, key = "torvak-game /") {
  const values = {};
  let pieces = 0;
  for (let at = 0; at < journal.length; pieces++) {
    let end = journal.lastIndexOf("\n", at + 16 * 1024 - 1) + 1;
    if (end <= at) end = journal.length;
    values[`${key} 1.${pieces}`] = journal.slice(at, end);
    at = end;
  }
  values[key] = "1 " + pieces;
  return { values, pieces };
}

// Replace what the page keeps of its games with values, in the store the
// page keeps them in (in local storage, with where: "local storage").
export const keepValues = (page, values, where = null) =>
  page.evaluate(async (values, where) => {
    for (const k of Object.keys(localStorage)) if (k.startsWith("torvak-game")) localStorage.removeItem(k);
    const into = where ?? document.getElementById("keeping").dataset.store;
    if (!window.indexedDB) {
      if (into === "IndexedDB") throw new Error("the page has no database");
      for (const [k, v] of Object.entries(values)) localStorage.setItem(k, v);
      return;
    }
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open("torvak", 1);
      open.onupgradeneeded = () => open.result.createObjectStore("kept");
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    await new Promise((resolve, reject) => {
      const t = db.transaction("kept", "readwrite");
      const store = t.objectStore("kept");
      store.getAllKeys().onsuccess = (e) => {
        for (const k of e.target.result) if (String(k).startsWith("torvak-game")) store.delete(k);
        if (into === "IndexedDB") for (const [k, v] of Object.entries(values)) store.put(v, k);
      };
      t.oncomplete = resolve;
      t.onabort = () => reject(t.error);
    });
    db.close();
    if (into !== "IndexedDB") for (const [k, v] of Object.entries(values)) localStorage.setItem(k, v);
  }, values, where);

// Whether the page keeps an answer through the browser killed (SIGKILL)
// after ms milliseconds: a young game on url (the welcome's key and a
// first command, "d", whose answer is room 17) in Chromium on a profile of
// its own, the browser killed ms after the page shows the answer, started
// again on the same profile, and the page opened again: the answer is kept
// when the page goes on at room 17's prompt. launch is browser.mjs's; init
// runs in the page before its scripts (the store it keeps in).
export async function keptThroughKill({ launch, GamePage, url, ms, init = null }) {
  const profile = mkdtempSync(path.join(tmpdir(), "torvak-killed-"));
  let chromium = null;
  try {
    chromium = await launch({ profile });
    let g = await GamePage.open(chromium.browser, url, desktop(900, 700), init);
    await play(g, ["x", "d"]);
    await awaitQuestion(g);
    await sleep(ms);
    const browser = chromium.browser.process();
    const gone = new Promise((resolve) => browser.once("exit", resolve));
    browser.kill("SIGKILL");
    await gone;
    chromium = await launch({ profile });
    g = await GamePage.open(chromium.browser, url, desktop(900, 700), init);
    g.mark = 0;
    await awaitQuestion(g, -1);
    const shown = (await g.output()).map((p) => p.text).join("");
    return shown.includes("You stumble on the ladder's rotten rungs");
  } finally {
    if (chromium) await chromium.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}
