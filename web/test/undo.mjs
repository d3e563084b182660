// Taking a move back and saved places on the page: from every state the
// game waits in (a prompt, a fight's question, the replay question after a
// death, an adventure begun after a replay), Undo and then the same answers
// give, byte for byte, what the terminal showed of an unbroken game that
// never made the move, its screen, its kept journal and its transcript;
// Undo and Redo enabled as there is something to take back or put back;
// the same /undo typed; and a place saved, listed, gone to, downloaded and
// deleted in the Saves dialog, across a reload.
import {
  CheckFailed, expect, prompt, sleep, group, play, awaitQuestion, savedFile, keptValues, expectAxeClean, journalOf,
} from "./checks.mjs";

const gameKey = "torvak-game /";
// On the shipped world with seed 1: the troll of the corridor east of room
// 17 attacks; further on, north of room 4, the living stone kills.
const toTheStone = ["x", "d", "e", "1 6", "e", "n", "n", "n", "1 6", "w", "1 6"];
const states = [
  { name: "a prompt", before: ["x", "d"], move: ["e", "1 6"], waits: prompt, after: ["e", "1 6", "quit", "y"] },
  { name: "a fight's question", before: ["x", "d"], move: ["e"], waits: "with (2)? ", after: ["e", "1 6", "quit"] },
  { name: "the replay question after a death", before: toTheStone, move: ["n"], waits: "play again?(y/n)", after: ["n", "y", "x"] },
  { name: "an adventure begun after a replay", before: toTheStone, move: ["n", "y", "x"], waits: prompt,
    after: ["n", "y", "x", "help"] },
];

// The terminal's output from piece `from` on, as one text.
const outputFrom = async (g, from) => (await g.output(from)).map((p) => p.text).join("");
const rowsNow = async (g) => (await g.rows()).join("\n").trimEnd();
const controls = (g) =>
  g.page.evaluate(() => ({ undo: document.getElementById("undo").disabled, redo: document.getElementById("redo").disabled }));
const transcript = (g) => savedFile(g, () => g.page.click("#save-transcript"));

// Wait for the game to ask again once the output has grown past `from`.
async function asked(g, from) {
  await awaitQuestion(g, from);
  await sleep(100);
}

// Wait for the game to go to another place: its screen cleared and drawn
// again after piece `from`, and its question.
async function wentTo(g, from) {
  await g.page.waitForFunction((from) => window.__out.slice(from).some((p) => p.text.includes("\x1b[2J")), { timeout: 15000, polling: 10 }, from)
    .catch(async () => {
      throw new CheckFailed(`no screen drawn again; the game wrote ${JSON.stringify(await outputFrom(g, from))}`);
    });
  await asked(g, from);
}

// The Saves dialog closed, and the keyboard back on the game.
async function closeSaves(g) {
  await g.page.click("#places form[method=dialog] button");
  await g.page
    .waitForFunction(() => document.activeElement?.classList.contains("xterm-helper-textarea"), { timeout: 3000, polling: 10 })
    .catch(() => {
      throw new CheckFailed("the keyboard is not back on the game once the dialog is closed");
    });
}

// Each game on a page of its own (a group has its own storage): the
// unbroken one first, then the one whose move is taken back.
for (const state of states) {
  const unbroken = {};
  group(`an unbroken game through ${state.name}`, "?seed=1&pace=0", [
    ["the unbroken game", async (g) => {
      await play(g, state.before);
      await asked(g, -1);
      unbroken.rows = await rowsNow(g);
      const there = (await g.output()).length;
      await play(g, state.after);
      await asked(g, there);
      unbroken.output = await outputFrom(g, there);
      unbroken.journal = journalOf(await keptValues(g.page));
      unbroken.transcript = await transcript(g);
      expect(unbroken.output.length > 200, "a game follows");
    }],
  ]);
  group(`Undo at ${state.name}`, "?seed=1&pace=0", [
    ["Undo goes back to the place before the move, as the screen showed it", async (g) => {
      if (unbroken.output === undefined) throw new CheckFailed("the unbroken game was not played");
      await play(g, [...state.before, ...state.move]);
      await asked(g, -1);
      const seen = await outputFrom(g, 0);
      expect(seen.replace(/\r\n/g, "\n").endsWith(state.waits), `the game waits with ${JSON.stringify(seen.slice(-60))}`);
      expect(!(await controls(g)).undo, "Undo is disabled with a move to take back");
      const from = (await g.output()).length;
      await g.page.click("#undo");
      await wentTo(g, from);
      const rows = await rowsNow(g);

      expect(rows === unbroken.rows, `the screen is\n${rows}\nnot\n${unbroken.rows}`);
      const now = await controls(g);
      expect(!now.redo, "Redo is disabled with a move taken back");
    }],
    ["the same answers give what the unbroken game gave, byte for byte, its journal and its transcript", async (g) => {
      const from = (await g.output()).length;
      await play(g, state.after);
      await asked(g, from);
      const output = await outputFrom(g, from);
      expect(output === unbroken.output, `the output is ${JSON.stringify(output.slice(0, 300))}, not ${JSON.stringify(unbroken.output.slice(0, 300))}`);
      expect(journalOf(await keptValues(g.page)) === unbroken.journal, "the kept game is not the unbroken one");
      expect((await transcript(g)) === unbroken.transcript, "the transcript is not the unbroken game's");
      expect((await controls(g)).redo, "Redo is still enabled after a new answer");
    }],
  ]);
}

group("Redo, and /undo typed", "?seed=1&pace=0", [
  ["Undo and Redo are disabled where there is nothing to take back or put back", async (g) => {
    await g.waitFor("(press any key)");
    const first = await controls(g);
    expect(first.undo && first.redo, `at the welcome: ${JSON.stringify(first)}`);
    await play(g, ["x", "d", "take rope"]);
    await asked(g, -1);
    expect(!(await controls(g)).undo, "Undo is disabled after two commands");
  }],
  ["Redo puts the move taken back again; a command after Undo leaves nothing to put back", async (g) => {
    const before = await rowsNow(g);
    let from = (await g.output()).length;
    await g.page.click("#undo");
    await wentTo(g, from);
    from = (await g.output()).length;
    await g.page.click("#redo");
    await wentTo(g, from);
    expect((await rowsNow(g)) === before, "Redo did not bring the screen back");
    expect((await controls(g)).redo, "Redo is enabled with nothing taken back");
    from = (await g.output()).length;
    await g.page.click("#undo");
    await wentTo(g, from);
    await play(g, ["look"]);
    await asked(g, -1);
    expect((await controls(g)).redo, "Redo is enabled after a new command");
  }],
  ["/undo typed at the prompt takes the last command back, and the game never hears of it", async (g) => {
    const journal = journalOf(await keptValues(g.page));
    const from = (await g.output()).length;
    await g.type("/undo");
    await g.press("Enter");
    await wentTo(g, from);
    const now = journalOf(await keptValues(g.page));
    expect(journal.includes("line command look "), "no look kept before");
    expect(!now.includes("line command look ") && !now.includes("/undo"), `the kept game is\n${now}`);
  }],
]);

group("saved places in the Saves dialog", "?seed=1&pace=0", [
  ["a place saved from the dialog is listed with its time, and the dialog is clean under axe-core", async (g) => {
    await play(g, ["x", "d"]);
    await asked(g, -1);
    g.placeRows = await rowsNow(g);
    g.placeJournal = journalOf(await keptValues(g.page));
    await g.page.click("#saves");
    await g.page
      .waitForFunction(() => document.getElementById("places").open && document.getElementById("places-said").textContent !== "",
        { timeout: 3000 })
      .catch(() => {});
    const said = await g.page.evaluate(() => document.getElementById("places-said").textContent);
    expect(said === "No place is saved.", `the dialog says ${JSON.stringify(said)}`);
    await g.page.type("#place-name", "Trap");
    const from = (await g.output()).length;
    await g.page.click("#places-save button[type=submit]");
    await asked(g, from);
    const answer = (await outputFrom(g, from)).replace(/\r\n/g, "\n");
    expect(answer.includes("Saved as trap.\n"), `the game answers ${JSON.stringify(answer)}`);
    await g.page.waitForFunction(() => document.querySelectorAll("#places-list li").length === 1, { timeout: 3000 }).catch(() => {
      throw new CheckFailed("the place is not listed");
    });
    const item = await g.page.evaluate(() => document.querySelector("#places-list li").textContent);
    expect(/^trap/.test(item) && /\d/.test(item), `the place is listed as ${JSON.stringify(item)}`);
    const values = await keptValues(g.page);
    expect(/^1 1 \d+$/.test(values[`${gameKey}@trap`]), `its index is ${JSON.stringify(values[`${gameKey}@trap`])}`);
    expect(journalOf(values, `${gameKey}@trap`) === g.placeJournal, "the place is not the game's journal up to there");
    await expectAxeClean(g.page, "with the Saves dialog");
  }],
  ["Download saves the place's journal", async (g) => {
    const text = await savedFile(g, () => g.page.click("#places-list li button:nth-of-type(3)"), /^torvak-[\d-]+-trap\.journal$/);
    expect(text === g.placeJournal, "the download is not the place's journal");
    await closeSaves(g);
  }],
  ["played on and reloaded, Restore goes to the place; the game left is saved as before-restore", async (g) => {
    await play(g, ["e", "1 6", "take rope"]);
    await asked(g, -1);
    await g.page.reload({ waitUntil: "load" });
    g.mark = 0;
    await asked(g, -1);
    await g.page.click("#saves");
    await g.page.waitForFunction(() => document.querySelectorAll("#places-list li").length === 1, { timeout: 3000 });
    const from = (await g.output()).length;
    await g.page.click("#places-list li button:nth-of-type(1)");
    await wentTo(g, from);
    const rows = await rowsNow(g);
    expect(rows === g.placeRows, `the screen is\n${rows}\nnot\n${g.placeRows}`);
    const values = await keptValues(g.page);
    expect(journalOf(values) === g.placeJournal, "the kept game is not the place");
    expect(journalOf(values, `${gameKey}@before-restore`).includes("line command take rope "), "the game left is not saved");
  }],
  ["/saves typed lists the places with their adventure, the room's first line and the treasure", async (g) => {
    const from = (await g.output()).length;
    await g.type("/saves");
    await g.press("Enter");
    await asked(g, from);
    const listed = (await outputFrom(g, from)).replace(/\r\n/g, "\n");
    expect(/\ntrap \(\d{4}-\d\d-\d\d \d\d:\d\d\): adventure 1, treasure \$0\n {2}You stumble on the ladder's rotten rungs\n/.test(listed) &&
      /\nbefore-restore \(.*\): adventure 1, treasure \$0\n {2}You are in a long, empty corridor\.\n/.test(listed),
    `the game lists ${JSON.stringify(listed)}`);
  }],
  ["Delete asks first, and Keep it keeps the place", async (g) => {
    await g.page.click("#saves");
    await g.page.waitForFunction(() => document.querySelectorAll("#places-list li").length === 2, { timeout: 3000 });
    const from = (await g.output()).length;
    await g.page.click("#places-list li:first-child button:nth-of-type(2)");
    const asking = await g.page.evaluate(() => ({
      said: document.getElementById("places-said").textContent,
      buttons: [...document.querySelectorAll("#places-list li:first-child button")].map((b) => b.textContent),
      focused: document.activeElement.textContent,
    }));
    expect(asking.said === "Delete the saved place trap? It cannot be brought back.", `the dialog says ${JSON.stringify(asking.said)}`);
    expect(JSON.stringify(asking.buttons) === JSON.stringify(["Delete it for good", "Keep it"]) && asking.focused === "Keep it",
      `the place offers ${JSON.stringify(asking)}`);
    expect((await g.output()).length === from, "a line reached the game before the player said");
    await g.page.click("#places-list li:first-child button:nth-of-type(2)");
    await g.page.waitForFunction(() => document.querySelector("#places-list li:first-child button").textContent === "Restore",
      { timeout: 3000 }).catch(() => {
      throw new CheckFailed("Keep it does not bring the place's buttons back");
    });
    expect(`${gameKey}@trap` in (await keptValues(g.page)), "the place kept is gone");
    await closeSaves(g);
  }],
  ["Delete it for good takes a place away", async (g) => {
    await g.page.click("#saves");
    await g.page.waitForFunction(() => document.querySelectorAll("#places-list li").length === 2, { timeout: 3000 });
    const from = (await g.output()).length;
    await g.page.click("#places-list li:first-child button:nth-of-type(2)");
    await g.page.click("#places-list li:first-child button:nth-of-type(1)");
    await asked(g, from);
    await g.page.waitForFunction(() => document.querySelectorAll("#places-list li").length === 1, { timeout: 3000 }).catch(() => {
      throw new CheckFailed("the place is still listed");
    });
    const values = await keptValues(g.page);
    expect(!(`${gameKey}@trap` in values), "the place is still kept");
    await closeSaves(g);
  }],
]);
