// The game kept in the page's storage after every answer: a reload, a new
// tab, a journal cut short, storage that throws or is full, a second tab on
// the same game, New game, the escape, the recording downloaded and played
// by the native program's --replay, and a recording loaded. The unbroken
// games they are held against are the native program's, with the same
// seed and moves (its --transcript).
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { GamePage, launch } from "./browser.mjs";
import {
  CheckFailed, expect, prompt, sleep, sizes, group, apart, expectAxeClean, play, awaitQuestion, winningGame,
  transcriptText, savedFile, keptValues, keepValues, keptThroughKill, journalOf,
} from "./checks.mjs";

const win = winningGame();
const address = `?seed=${win.seed}&pace=0`;
const gameKey = "torvak-game /";

// The native program, which make web-test builds (TORVAK_NATIVE names it).
const native = path.resolve(process.env.TORVAK_NATIVE || "build/torvak");

// Run the native program in a folder of its own with files in it; its
// standard output, its exit status, and the file it wrote, when named.
function runNative(args, input, files = {}, written = null) {
  const dir = mkdtempSync(path.join(tmpdir(), "torvak-native-"));
  try {
    if (!existsSync(native)) throw new CheckFailed(`no native program at ${native} (make web-test builds it)`);
    for (const [name, text] of Object.entries(files)) writeFileSync(path.join(dir, name), text);
    let out = "", status = 0;
    try {
      out = execFileSync(native, args, { cwd: dir, input, encoding: "utf8" });
    } catch (error) {
      if (typeof error.status !== "number") throw error;
      out = error.stdout;
      status = error.status;
    }
    const file = written && existsSync(path.join(dir, written)) ? readFileSync(path.join(dir, written), "utf8") : null;
    return { out, status, file };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The text of the native game played unbroken with these moves and seed,
// as Save transcript has it: without its cleared screens, and without the
// line end with which the program finishes its last line when the input
// ends (the page's game is still under way there).
function unbroken(moves, seed = win.seed) {
  const run = runNative(["--seed", String(seed), "--pace", "0", "--transcript", "game.txt"], moves.join("\n") + "\n", {}, "game.txt");
  const text = run.file.replace(/\f\n/g, "");
  return run.status === 0 ? text.replace(/\n$/, "") : text;
}

// The native recording of these moves, as --record writes it.
function nativeRecording(moves, seed = win.seed) {
  return runNative(["--seed", String(seed), "--pace", "0", "--record", "game.journal"], moves.join("\n") + "\n", {}, "game.journal").file;
}

async function savedTranscript(g) {
  return savedFile(g, () => g.page.click("#save-transcript"));
}
function expectSameText(seen, wanted, what) {
  const at = [...wanted].findIndex((c, i) => seen[i] !== c);
  expect(seen === wanted, `${what} differs from the unbroken game at ${at < 0 ? seen.length : at}: ` +
    `${JSON.stringify(seen.slice(Math.max(0, at - 80), at + 60))}, not ${JSON.stringify(wanted.slice(Math.max(0, at - 80), at + 60))}`);
}

// What the page keeps of the game, wherever it keeps it.
const kept = (g) => keptValues(g.page);
const notices = (g) => g.page.evaluate(() => (document.getElementById("notices").hidden ? "" : document.getElementById("notices").textContent));

// The screen once the terminal has drawn it: the rows, and where the game
// waits, after a load or a move.
async function screenAt(g, from = -1) {
  const question = await awaitQuestion(g, from);
  await sleep(150);
  return { ask: question.ask, rows: (await g.rows()).join("\n").trimEnd() };
}
async function reload(g) {
  await g.page.reload({ waitUntil: "load" });
  g.mark = 0;
  return screenAt(g);
}

// ---------------------------------------------------------------------------
// A reload after some moves, in a fight's question (the attributes to pit),
// and at the winning game's later prompts: the same screen, and then the
// same game, to the escape, which takes the kept game away.
for (const size of sizes) {
  group(`a reload in the middle of a game, on ${size.name}`, address, [
    ["after some moves and in a fight's question the page goes on with the same screen, and the game plays as the unbroken one", async (g) => {
      let done = 0;
      for (const stop of [2, 3, 8, 16]) {
        await play(g, win.moves.slice(done, stop));
        const before = await screenAt(g, g.mark);
        const after = await reload(g);
        expect(after.ask === before.ask, `after move ${stop}: the game asks ${JSON.stringify(after.ask)}, not ${JSON.stringify(before.ask)}`);
        expect(after.rows === before.rows, `after move ${stop} the screen is\n${after.rows}\nnot\n${before.rows}`);
        done = stop;
      }
      g.note("reloaded at 2 prompts and 2 fights' questions");
      await play(g, win.moves.slice(done));
      await g.waitFor("BRAVO!");
      await g.page.waitForFunction(() => window.__ended.length === 1, { timeout: 5000 });
      expectSameText(await savedTranscript(g), transcriptText(win.transcript), "the transcript saved after the reloads");
    }],
    ["the escape takes the kept game away", async (g) => {
      const left = await kept(g);
      expect(Object.keys(left).length === 0, `the page keeps ${JSON.stringify(left)}`);
      const button = await g.page.evaluate(() => document.getElementById("again").textContent);
      expect(button === "Start a new adventure", `the button says ${JSON.stringify(button)}`);
      await g.page.click("#again");
      const fresh = await screenAt(g);
      expect(fresh.ask === "(press any key)" && fresh.rows.includes("Welcome to CITADEL TORVAK!"), fresh.rows);
    }],
  ], size.viewport);
}

// A database that does not take the game away at the escape (closed under
// the page, as a later version of it closes it): the page says so and why,
// and the game stays kept whole, to be played to the same end again.
group("the escape in a database that keeps the game", address, [
  ["the page says that the game cannot be taken out of its storage, and it stays whole", async (g) => {
    await play(g, win.moves);
    await g.waitFor("BRAVO!");
    await g.page.waitForFunction(() => window.__ended.length === 1, { timeout: 5000 });
    const said = await notices(g);
    expect(/cannot be taken out of the page's storage: .*\(InvalidStateError\)/.test(said), `the notice: ${JSON.stringify(said)}`);
    const recording = await savedFile(g, () => g.page.click("#save-recording"), /^torvak-[\d-]+\.journal$/);
    const left = await kept(g);
    expect(journalOf(left) === recording, `the page keeps ${JSON.stringify(Object.keys(left))}, not the game's journal`);
  }],
], undefined, () => {
  const remove = IDBObjectStore.prototype.delete;
  IDBObjectStore.prototype.delete = function (key) {
    if (key === "torvak-game /") throw new DOMException("The database is closed.", "InvalidStateError");
    return remove.call(this, key);
  };
});

// At the key waits: the question after a quit, and the next adventure's
// welcome.
group("a reload at a key wait", address, [
  ["at play again?(y/n) and at the next adventure's welcome the page goes on with the same screen and the same game", async (g) => {
    const moves = ["x", "d", "quit", "y", "x", "d"];
    let done = 0;
    for (const stop of [3, 4]) {
      await play(g, moves.slice(done, stop));
      const before = await screenAt(g, g.mark);
      const after = await reload(g);
      expect(before.ask === (stop === 3 ? "play again?(y/n)" : "(press any key)"), before.ask);
      expect(after.ask === before.ask && after.rows === before.rows, `after move ${stop} the screen is\n${after.rows}\nnot\n${before.rows}`);
      done = stop;
    }
    await play(g, moves.slice(done));
    await awaitQuestion(g);
    expectSameText(await savedTranscript(g), unbroken(moves), "the transcript");
  }],
]);

// A tab closed and a new one opened on the site.
apart("a new tab goes on with the game", async ({ browser, url, check }) => {
  let g = null;
  await check("the game in a new tab: the same screen, then the same game", async () => {
    g = await GamePage.open(browser, url + address, sizes[0].viewport);
    await play(g, ["x", "d", "e"]);
    const before = await screenAt(g, g.mark);
    await g.page.close();
    g = await GamePage.open(browser, url + address, sizes[0].viewport);
    const after = await screenAt(g);
    expect(after.ask === before.ask && after.rows === before.rows, `the new tab shows\n${after.rows}\nnot\n${before.rows}`);
    await play(g, ["1 6", "e"]);
    await awaitQuestion(g);
    expectSameText(await savedTranscript(g), unbroken(["x", "d", "e", "1 6", "e"]), "the transcript");
  });
  if (g) await g.page.close();
});

// ---------------------------------------------------------------------------
// The journal in storage cut at some bytes, as a browser that dies in the
// middle of a write might leave it (it cannot, as a value is set whole;
// the page is ready all the same): the game up to its last whole answer, or
// the journal set aside with a notice and a new game; never another game.
const fiveMoves = win.moves.slice(0, 5);
// A game of five moves played afresh, its journal changed by change and
// put back in the storage as the kept game, to be found by the next load:
// that journal.
async function keptAfterFiveMoves(g, change) {
  await keepValues(g.page, {});
  await g.page.reload({ waitUntil: "load" });
  g.mark = 0;
  await play(g, fiveMoves);
  await awaitQuestion(g);
  const values = await kept(g);
  const [generation] = values[gameKey].split(" ");
  const changed = change(journalOf(values));
  await keepValues(g.page, { [gameKey]: `${generation} 1`, [`${gameKey} ${generation}.0`]: changed });
  return changed;
}
const cuts = [
  { what: "cut inside the last record", cut: (j) => j.slice(0, j.lastIndexOf("\n", j.length - 2) + 6), goesOn: true },
  { what: "cut at the last record's line end", cut: (j) => j.slice(0, -1), goesOn: true },
  { what: "cut inside the header", cut: (j) => j.slice(0, 12), goesOn: false },
  // A new version of the page with another castle finds the game kept on
  // the old one: it does not fit.
  { what: "of another castle", cut: (j) => otherWorld(j), goesOn: false, why: /not the one the game was played on/ },
];
group("a journal cut short, or of another castle", address, cuts.map(({ what, cut, goesOn, why = /./ }) => [
  `${what}: ${goesOn ? "the game up to its last whole answer, and then the same game" : "set aside with a notice, and a new game"}`,
  async (g) => {
    const short = await keptAfterFiveMoves(g, cut);
    const after = await reload(g);
    if (goesOn) {
      expect(await notices(g) === "", `a notice: ${await notices(g)}`);
      // The last answer (the fifth move) is no longer kept: it is asked again.
      await play(g, win.moves.slice(4, 8));
      await awaitQuestion(g);
      expectSameText(await savedTranscript(g), unbroken(win.moves.slice(0, 8)), "the transcript");
      return;
    }
    const said = await notices(g);
    expect(/cannot be used/.test(said) && /set aside/.test(said) && why.test(said), `the notice: ${JSON.stringify(said)}`);
    expect(after.ask === "(press any key)" && after.rows.includes("Welcome to CITADEL TORVAK!"), after.rows);
    const now = await kept(g);
    expect(now[`${gameKey} set aside 1`] === short, `set aside: ${JSON.stringify(now)}`);
    const shown = await g.page.evaluate(() => !document.getElementById("save-aside").hidden);
    expect(shown, "no button to download the game set aside");
    const saved = await savedFile(g, () => g.page.click("#save-aside"), /^torvak-[\d-]+-set-aside\.journal$/);
    expect(saved === short, `the download holds ${JSON.stringify(saved)}`);
    await expectAxeClean(g.page, "with the notice");
  },
]));

// A kept game of another castle that cannot be set aside (the storage
// refuses the key): it stays as it was, and the new game's recording is
// that game's alone, not the old journal with the new game after it.
group("a kept game of another castle that cannot be set aside", address, [
  ["it stays, the new game is not kept, and its recording holds the new game alone", async (g) => {
    const other = await keptAfterFiveMoves(g, otherWorld);
    const after = await reload(g);
    const said = await notices(g);
    expect(/cannot be used/.test(said) && /nor can it be set aside/.test(said), `the notice: ${JSON.stringify(said)}`);
    expect(after.ask === "(press any key)" && after.rows.includes("Welcome to CITADEL TORVAK!"), after.rows);
    await play(g, win.moves.slice(0, 2));
    await awaitQuestion(g);
    expect(journalOf(await kept(g)) === other, "the kept game was changed");
    const recording = await savedFile(g, () => g.page.click("#save-recording"), /^torvak-[\d-]+\.journal$/);
    expect(!recording.includes("world 0123456789abcdef"), `the recording holds the old game: ${JSON.stringify(recording)}`);
    const replayed = runNative(["--replay", "game.journal", "--pace", "0"], "", { "game.journal": recording });
    expect(replayed.status === 0, `the native --replay: status ${replayed.status}`);
  }],
], undefined, () => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (String(key).includes(" set aside ")) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    return put.call(this, value, key);
  };
});

// ---------------------------------------------------------------------------
// Storage that throws on access (a private window, blocked cookies), a
// database that is full (its quota made tiny, as a full disk leaves it), and
// a browser without a database whose local storage is full: one notice that
// says why, and the game plays on.
const noDatabase = () => Object.defineProperty(window, "indexedDB", { get: () => undefined });
const storageFaults = [
  {
    what: "storage that throws on access",
    why: /cannot be kept.*SecurityError/,
    init: () => {
      const refuse = {
        get() {
          throw new DOMException("The page may not use its storage.", "SecurityError");
        },
      };
      Object.defineProperty(window, "indexedDB", refuse);
      Object.defineProperty(window, "localStorage", refuse);
    },
  },
  {
    what: "a database that is full",
    why: /cannot be kept.*full \(QuotaExceededError\)/,
    // The origin's quota, below what the site's files already take.
    before: async (g) => {
      const cdp = await g.page.createCDPSession();
      await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(g.page.url()).origin, quotaSize: 1 });
    },
  },
  {
    what: "local storage that is full, without a database",
    why: /cannot be kept.*full \(QuotaExceededError\)/,
    init: () => {
      Object.defineProperty(window, "indexedDB", { get: () => undefined });
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (key.startsWith("torvak-game")) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return set.call(this, key, value);
      };
    },
  },
];
for (const size of sizes) {
  for (const { what, why, init, before } of storageFaults) {
    group(`${what}, on ${size.name}`, address, [
      ["one notice says that the game cannot be kept, and why; the game plays on", async (g) => {
        if (before) await before(g);
        await play(g, win.moves.slice(0, 6));
        await awaitQuestion(g);
        const said = await notices(g);
        expect(why.test(said) && said.split("\n").length === 1, `the notice: ${JSON.stringify(said)}`);
        await expectAxeClean(g.page, "with the notice");
        await play(g, win.moves.slice(6, 9));
        await awaitQuestion(g);
        expect(await notices(g) === said, `the notices are now ${JSON.stringify(await notices(g))}`);
        expectSameText(await savedTranscript(g), unbroken(win.moves.slice(0, 9)), "the transcript");
      }],
    ], size.viewport, init);
  }
}

// ---------------------------------------------------------------------------
// Where the page keeps its game: in the database where there is one; a game
// kept in local storage by the version before goes on, moved into the
// database, with what was set aside, and another copy's game left alone;
// and without a database, in local storage, as before.
group("the game kept by the version before, in local storage", address, [
  ["goes on with the same screen, moved into the database, what was set aside with it", async (g) => {
    await play(g, win.moves.slice(0, 5));
    const before = await screenAt(g, g.mark);
    const values = await kept(g);
    expect(await g.page.evaluate(() => document.getElementById("keeping").dataset.store) === "IndexedDB", "the page keeps no database");
    expect(Object.keys(values).length === 2, `the page keeps ${JSON.stringify(values)}`);
    const old = { ...values, [`${gameKey} set aside 1`]: "an old game set aside\n", "torvak-game /other/": "1 1" };
    await keepValues(g.page, old, "local storage");
    const after = await reload(g);
    expect(after.ask === before.ask && after.rows === before.rows, `after the reload the screen is\n${after.rows}\nnot\n${before.rows}`);
    const inLocal = await g.page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("torvak-game")));
    expect(JSON.stringify(inLocal) === JSON.stringify(["torvak-game /other/"]), `local storage keeps ${JSON.stringify(inLocal)}`);
    await play(g, win.moves.slice(5, 7));
    await awaitQuestion(g);
    const now = await kept(g);
    expect(now[`${gameKey} set aside 1`] === "an old game set aside\n", `what was set aside: ${JSON.stringify(now)}`);
    expectSameText(await savedTranscript(g), unbroken(win.moves.slice(0, 7)), "the transcript");
  }],
]);
group("without a database", address, [
  ["the game is kept in local storage, as before, and goes on after a reload", async (g) => {
    await play(g, win.moves.slice(0, 5));
    const before = await screenAt(g, g.mark);
    const where = await g.page.evaluate(() => ({
      store: document.getElementById("keeping").dataset.store,
      local: Object.keys(localStorage).filter((k) => k.startsWith("torvak-game")).length,
    }));
    expect(where.store === "local storage" && where.local === 2, JSON.stringify(where));
    const after = await reload(g);
    expect(after.ask === before.ask && after.rows === before.rows, `after the reload the screen is\n${after.rows}\nnot\n${before.rows}`);
  }],
], undefined, noDatabase);

// ---------------------------------------------------------------------------
// A second tab on the same game: it says that the game is open elsewhere,
// plays nothing of it and leaves its journal alone; it plays a game not
// kept when asked, and takes the game over once the first tab has closed.
for (const size of sizes) {
  apart(`a second tab, on ${size.name}`, async ({ browser, url, check }) => {
    let first = null, second = null;
    await check("the second tab says that the game is open elsewhere, and leaves it alone", async () => {
      first = await GamePage.open(browser, url + address, size.viewport);
      await play(first, ["x", "d"]);
      const screen = await screenAt(first, first.mark);
      const before = await kept(first);
      second = await GamePage.open(browser, url + address, size.viewport);
      await second.page.waitForFunction(() => /open in another tab/.test(document.getElementById("notices").textContent), { timeout: 5000 })
        .catch(() => {
          throw new CheckFailed("no notice that the game is open elsewhere");
        });
      await sleep(500);
      const state = await second.page.evaluate(() => ({
        out: window.__out.length,
        takeOver: !document.getElementById("take-over").hidden && document.getElementById("take-over").disabled,
        unkept: !document.getElementById("play-unkept").hidden,
      }));
      expect(state.out === 0, "the second tab plays the game");
      expect(state.takeOver && state.unkept, JSON.stringify(state));
      await expectAxeClean(second.page, "the second tab");
      await second.page.click("#play-unkept");
      await play(second, ["x", "d", "take rope"]);
      await awaitQuestion(second);
      expect(JSON.stringify(await kept(second)) === JSON.stringify(before), "the second tab touched the journal");
      expect((await screenAt(first, -1)).rows === screen.rows, "the first tab's screen changed");
    });
    await check("once the first tab has closed, the second takes the game over and goes on with it", async () => {
      const screen = await screenAt(first, -1);
      await first.page.close();
      first = null;
      await second.page.waitForFunction(() => !document.getElementById("take-over").disabled, { timeout: 5000 }).catch(() => {
        throw new CheckFailed("Take the game over stays disabled");
      });
      await second.page.click("#take-over");
      // The game not kept is under way: the page asks first.
      second.mark = (await second.output()).length;
      await second.page.click("#discard button[value=new]");
      const after = await screenAt(second, second.mark);
      expect(after.rows === screen.rows, `the second tab shows\n${after.rows}\nnot\n${screen.rows}`);
      await play(second, ["e"]);
      await awaitQuestion(second);
      expectSameText(await savedTranscript(second), unbroken(["x", "d", "e"]), "the transcript");
    });
    if (first) await first.page.close();
    if (second) await second.page.close();
  });
}

// ---------------------------------------------------------------------------
// New game replaces the kept game once the new game takes its first answer.
group("New game and the kept game", address, [
  ["after its question the kept game stays until the new game's first answer, which replaces it", async (g) => {
    await play(g, ["x", "d", "take rope"]);
    await awaitQuestion(g);
    const before = await kept(g);
    await g.page.click("#new-game");
    g.mark = (await g.output()).length;
    await g.page.click("#discard button[value=new]");
    await screenAt(g, g.mark);
    expect(JSON.stringify(await kept(g)) === JSON.stringify(before), "the kept game went before the new game's first answer");
    await play(g, ["x"]);
    await awaitQuestion(g);
    const journal = journalOf(await kept(g));
    expect(/\nwait [0-9a-f]{8}\n$/.test(journal) && !journal.includes("line command"), `the journal is now ${JSON.stringify(journal)}`);
    const again = await reload(g);
    expect(again.ask === prompt && again.rows.includes("While out walking one day"), again.rows);
    expect(Object.keys(await kept(g)).length === 2, `left behind: ${JSON.stringify(await kept(g))}`);
  }],
]);

// ---------------------------------------------------------------------------
// Download recording: the game's journal, which the native program's
// --replay plays back as the page showed it.
group("Download recording and the native --replay", address, [
  ["the recording downloaded plays back in the native program as the page showed the game", async (g) => {
    await play(g, win.moves.slice(0, 12));
    await awaitQuestion(g);
    const recording = await savedFile(g, () => g.page.click("#save-recording"), /^torvak-[\d-]+\.journal$/);
    expect(recording === journalOf(await kept(g)), "the recording is not the kept journal");
    const run = runNative(["--replay", "game.journal", "--pace", "0"], "", { "game.journal": recording });
    expect(run.status === 0, `--replay ended with ${run.status}`);
    expectSameText(run.out, (await savedTranscript(g)) + "\n", "what --replay shows");
    g.note(`${recording.split("\n").length - 1} lines`);
  }],
]);

// Load recording: a recording that fits becomes the page's game and goes
// on where it stopped (after the question, with a game under way); one
// that does not is a notice, and the game under way is untouched.
group("Load recording", address, [
  ["a recording of the native program goes on where it stopped, and is kept", async (g) => {
    const moves = ["x", "d", "e", "1 6", "e"];
    const recording = nativeRecording(moves);
    await play(g, ["x", "d"]);
    await awaitQuestion(g);
    await loadFile(g, "native.journal", recording);
    await g.page.waitForFunction(() => document.getElementById("discard").open, { timeout: 5000 }).catch(() => {
      throw new CheckFailed("no question before the game under way goes");
    });
    g.mark = (await g.output()).length;
    await g.page.click("#discard button[value=new]");
    const after = await screenAt(g, g.mark);
    expect(after.ask === prompt, after.ask);
    expect(journalOf(await kept(g)) === recording, "the kept game is not the recording");
    await play(g, ["e"]);
    await awaitQuestion(g);
    expectSameText(await savedTranscript(g), unbroken([...moves, "e"]), "the transcript");
  }],
  ["a recording that does not fit is a notice, and the game goes on untouched", async (g) => {
    const before = await kept(g);
    const marked = (await g.output()).length;
    for (const [name, text, why] of [
      ["notes.txt", "hello\n", /not a journal|cannot be played/],
      ["other-castle.journal", otherWorld(nativeRecording(["x", "d"])), /not the one the game was played on/],
    ]) {
      await loadFile(g, name, text);
      await g.page.waitForFunction((name) => document.getElementById("notices").textContent.includes(name), { timeout: 5000 }, name)
        .catch(() => {
          throw new CheckFailed(`no notice for ${name}`);
        });
      const said = await notices(g);
      expect(why.test(said) && said.includes("cannot be played"), `the notice: ${JSON.stringify(said)}`);
      const open = await g.page.evaluate(() => document.getElementById("discard").open);
      expect(!open, "it asked to discard the game under way");
    }
    await sleep(200);
    expect((await g.output()).length === marked, "the game under way was touched");
    expect(JSON.stringify(await kept(g)) === JSON.stringify(before), "the kept game was touched");
    await expectAxeClean(g.page, "with the notice");
  }],
]);

// A recording as one made on another castle: its world line names another
// digest, with a check of its own that holds.
function otherWorld(recording) {
  return recording.replace(/^world [0-9a-f]{16} (.*) [0-9a-f]{8}$/m, (_, name) => {
    const body = `world 0123456789abcdef ${name}`;
    return `${body} ${crc32(body)}`;
  });
}
function crc32(text) {
  let crc = 0xffffffff;
  for (const byte of Buffer.from(text, "latin1")) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return ((crc ^ 0xffffffff) >>> 0).toString(16).padStart(8, "0");
}

// The player picks a file for Load recording.
async function loadFile(g, name, text) {
  const dir = mkdtempSync(path.join(tmpdir(), "torvak-load-"));
  try {
    writeFileSync(path.join(dir, name), text);
    const input = await g.page.$("#recording-file");
    await input.uploadFile(path.join(dir, name));
  } finally {
    setTimeout(() => rmSync(dir, { recursive: true, force: true }), 1000);
  }
}

// Without Web Locks (older browsers, a page not served securely), the page
// keeps its game all the same; a page that finds the game written by
// another stops keeping it and says so, so that two never write it in turn.
apart("two tabs without Web Locks", async ({ browser, url, check }) => {
  const noLocks = () => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined });
  let first = null, second = null;
  await check("the tab that last wrote the game keeps it; the other says that it no longer does", async () => {
    first = await GamePage.open(browser, url + address, sizes[1].viewport, noLocks);
    await play(first, ["x", "d"]);
    const screen = await screenAt(first, first.mark);
    second = await GamePage.open(browser, url + address, sizes[1].viewport, noLocks);
    const there = await screenAt(second);
    expect(there.rows === screen.rows, `the second tab shows\n${there.rows}`);
    await play(second, ["e"]);
    await awaitQuestion(second);
    await play(first, ["take rope"]);
    await awaitQuestion(first);
    const said = await notices(first);
    expect(/cannot be kept.*opened in another tab/.test(said), `the first tab's notice: ${JSON.stringify(said)}`);
    expect(await notices(second) === "", `the second tab's notice: ${await notices(second)}`);
    const journal = journalOf(await kept(second));
    expect(journal.includes("line command e ") && !journal.includes("take rope"), `the journal: ${JSON.stringify(journal)}`);
  });
  if (first) await first.page.close();
  if (second) await second.page.close();
});

// ---------------------------------------------------------------------------
// The browser killed after an answer: the page acts on an answer only once
// its database has it on the disk, so that the answer is there when the
// browser comes back, however soon after it the browser died (local
// storage, before, lost it at 0.1 s and at 1 s, and a young game whole).
apart("the browser killed after an answer", async ({ url, check }) => {
  for (const ms of [100, 500, 1000, 5000]) {
    await check(`killed ${ms / 1000} s after a young game's first answer, the browser started again goes on after it`, async () => {
      const kept = await keptThroughKill({ launch, GamePage, url: url + address, ms });
      expect(kept, "the answer is lost");
    });
  }
});
