// A phone's keyboard, as Chromium hears it: the event sequences that Gboard
// (Android) and the iPhone's keyboard send, at a phone's size with touch.
// A touch keyboard edits the terminal's hidden input more often than it
// sends keys: keydown 229 ("Unidentified") around a composition that grows
// and shrinks, deletions and insertions as beforeinput and input events of
// their own types, autocorrect's replacements, dictation without a key.
// Whatever the sequence, the line on the screen is the line the game gets,
// and the input holds only that line: empty once the game has taken a
// line or a key. Each check failed on the page before its mend (`go dowx`,
// a delete and `n` gave `go dowxn`; a Backspace after the 229 sequence
// pasted the input's stale text, the welcome's key and all). And a phone's
// screen, below.
import {
  CheckFailed, expect, prompt, sleep, phone, desktop, group, play, expectAxeClean, expectUnbroken, screenLines,
} from "./checks.mjs";

// The keyboard of a phone on page g. Real events where Chromium can make
// them (the DevTools protocol's key events, its IME composition and its
// text insertion, the browser's own editing commands); a replacement as
// the browser makes one (its beforeinput, the edit, its input) where it
// cannot.
async function keyboardOf(g) {
  const cdp = await g.page.createCDPSession();
  const unidentified = { windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229, key: "Unidentified", code: "" };
  // Android's keyboards wrap each edit in a keydown and a keyup of 229;
  // commands are the editing commands the keydown carries out.
  async function around(edit, commands = []) {
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...unidentified, commands });
    if (edit) await edit();
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...unidentified });
  }
  return {
    // Gboard with its suggestions: the word being typed is a composition.
    compose: (word) => around(() => cdp.send("Input.imeSetComposition", { text: word, selectionStart: word.length, selectionEnd: word.length })),
    // The composition committed as text (a suggestion taken, a space).
    commit: (text) => around(() => cdp.send("Input.insertText", { text })),
    // Text without a composition, letter by letter, each in its 229s.
    async letters(text) {
      for (const c of text) await around(() => cdp.send("Input.insertText", { text: c }));
    },
    // Backspace and a word's deletion as Android sends them:
    // deleteContentBackward and deleteWordBackward inside a keydown 229.
    deleteBackward: () => around(null, ["deleteBackward"]),
    deleteWordBackward: () => around(null, ["deleteWordBackward"]),
    // A deletion and text with no key event at all (a keyboard that sends
    // none, dictation): the browser's own editing, its input events.
    deleteWithoutKey: () => g.page.evaluate(() => document.execCommand("delete")),
    dictate: (text) => g.page.evaluate((text) => document.execCommand("insertText", false, text), text),
    // Autocorrect: the word before the cursor replaced (insertReplacementText).
    replaceWord: (word) =>
      g.page.evaluate((word) => {
        const input = document.querySelector("#terminal textarea");
        const end = input.selectionEnd;
        const start = input.value.slice(0, end).search(/\S*$/);
        const data = new DataTransfer();
        data.setData("text/plain", word);
        const before = new InputEvent("beforeinput", { inputType: "insertReplacementText", dataTransfer: data, bubbles: true, cancelable: true });
        if (!input.dispatchEvent(before)) return;
        input.setRangeText(word, start, end, "end");
        input.dispatchEvent(new InputEvent("input", { inputType: "insertReplacementText", dataTransfer: data, bubbles: true }));
      }, word),
    // iPhone: the keys are key events (keydown with the letter), as
    // Backspace is.
    keys: (text) => g.page.keyboard.type(text),
    press: (key) => g.page.keyboard.press(key),
  };
}

// The hidden input's text.
const inputValue = (g) => g.page.evaluate(() => document.querySelector("#terminal textarea").value);

// The game's line on the screen is exactly line, and so is the input.
async function showsLine(g, line) {
  await g.waitForScreenLine((prompt + line).trimEnd(), 2000);
  const value = await inputValue(g);
  expect(value === line, `the input holds ${JSON.stringify(value)}, the screen ${JSON.stringify(line)}`);
}

// Enter, and the game's answer: the line it took is line (its echo, and
// the log's entry), and the input is empty again.
async function enters(g, line, answer) {
  g.mark = (await g.output()).length;
  await g.press("Enter");
  await g.waitFor(answer);
  await g.waitFor(prompt);
  const log = await g.page.evaluate(() => document.getElementById("log").textContent);
  expect(log.includes(prompt + line + "\n" + answer), `the game took another line: ${JSON.stringify(log.slice(-200))}`);
  const value = await inputValue(g);
  expect(value === "", `after Enter the input holds ${JSON.stringify(value)}`);
}

// The welcome's key, as Gboard types a letter: the game begins, and the
// input keeps nothing of the key.
async function keyAtTheWelcome(g, kb) {
  await g.waitFor("(press any key)");
  await g.page.tap("#terminal");
  await kb.compose("k");
  await g.waitFor(prompt);
  await sleep(100);
  const value = await inputValue(g);
  expect(value === "", `after the key wait the input holds ${JSON.stringify(value)}`);
}

const nothingThere = "I see nothing to pick up\n";
const ladderRoom = "You stumble on the ladder's rotten rungs";

group("Gboard's sequences, on a phone, 390x844", "?seed=1&pace=0", [
  ["a word composed, slipped, mended and committed: the line the screen shows is the line the game gets", async (g) => {
    const kb = await keyboardOf(g);
    await keyAtTheWelcome(g, kb);
    for (const word of ["g", "go"]) await kb.compose(word);
    await kb.commit("go");
    await kb.commit(" ");
    for (const word of ["d", "do", "dow", "dowx"]) await kb.compose(word);
    await showsLine(g, "go dowx");
    await kb.compose("dow"); // Backspace inside the composition shrinks it
    await showsLine(g, "go dow");
    await kb.compose("down");
    await kb.commit("down");
    await showsLine(g, "go down");
    await enters(g, "go down", ladderRoom);
  }],
  ["Backspace as deleteContentBackward in a keydown 229, after letters without a composition", async (g) => {
    const kb = await keyboardOf(g);
    await kb.letters("take ropx");
    await showsLine(g, "take ropx");
    await kb.deleteBackward();
    await showsLine(g, "take rop");
    await kb.letters("e");
    await showsLine(g, "take rope");
    await enters(g, "take rope", nothingThere);
  }],
  ["a delete with no key event at all, then a letter: go dowx, delete, n is go down", async (g) => {
    const kb = await keyboardOf(g);
    await kb.letters("go dowx");
    await kb.deleteWithoutKey();
    await showsLine(g, "go dow");
    await kb.letters("n");
    await showsLine(g, "go down");
    // The ladder is behind: this room has no way down.
    g.mark = (await g.output()).length;
    await g.press("Enter");
    await g.waitFor(prompt);
    const log = await g.page.evaluate(() => document.getElementById("log").textContent);
    expect(log.includes(prompt + "go down\n"), `the game took another line: ${JSON.stringify(log.slice(-200))}`);
  }],
  ["a word deleted (deleteWordBackward), and a suggestion that adds a space deleted", async (g) => {
    const kb = await keyboardOf(g);
    await kb.letters("take sword");
    await kb.deleteWordBackward();
    await showsLine(g, "take ");
    for (const word of ["r", "ro", "rop"]) await kb.compose(word);
    await kb.commit("rope "); // the suggestion, with its space
    await showsLine(g, "take rope ");
    await kb.deleteBackward();
    await showsLine(g, "take rope");
    await enters(g, "take rope", nothingThere);
  }],
  ["the cursor moved along the space bar, and a letter typed there", async (g) => {
    const kb = await keyboardOf(g);
    await kb.letters("take rpe");
    await showsLine(g, "take rpe");
    // Gboard moves the input's cursor itself, with no key.
    await g.page.evaluate(() => document.querySelector("#terminal textarea").setSelectionRange(6, 6));
    await sleep(100);
    await kb.letters("o");
    await showsLine(g, "take rope");
    const caret = await g.page.evaluate(() => document.querySelector("#terminal textarea").selectionStart);
    expect(caret === 7, `the input's cursor is at ${caret}, not after the letter typed`);
    await enters(g, "take rope", nothingThere);
  }],
  ["autocorrect's replacement of a word (insertReplacementText)", async (g) => {
    const kb = await keyboardOf(g);
    await kb.letters("tkae");
    await kb.replaceWord("take");
    await showsLine(g, "take");
    await kb.letters(" rope");
    await enters(g, "take rope", nothingThere);
  }],
], phone(390, 844));

group("the iPhone's keyboard, on a phone, 390x844", "?seed=1&pace=0", [
  ["keys, Backspace, autocorrect, dictation and a composition, each as the line the game gets", async (g) => {
    const kb = await keyboardOf(g);
    await g.waitFor("(press any key)");
    await g.page.tap("#terminal");
    await kb.keys("x");
    await g.waitFor(prompt);
    expect(await inputValue(g) === "", "after the key wait the input holds the key");
    // Down the ladder first: the wood has nothing to take.
    await kb.keys("d");
    await enters(g, "d", ladderRoom);
    // Letters and Backspace are key events on an iPhone.
    await kb.keys("tkae");
    await kb.replaceWord("take");
    await kb.keys(" ropw");
    await kb.press("Backspace");
    await kb.keys("e");
    await showsLine(g, "take rope");
    await enters(g, "take rope", nothingThere);
    // Dictation types without keys.
    await kb.dictate("take rope");
    await showsLine(g, "take rope");
    await enters(g, "take rope", nothingThere);
    // A keyboard that composes (kana to kanji), then the composition
    // deleted whole and the line typed.
    await kb.compose("き");
    await kb.compose("きた");
    await kb.commit("北");
    await showsLine(g, "北");
    await kb.press("Backspace");
    await showsLine(g, "");
    await kb.keys("take rope");
    await enters(g, "take rope", nothingThere);
  }],
  ["a line edited in the middle: the cursor where the input has it", async (g) => {
    const kb = await keyboardOf(g);
    await kb.keys("take rope");
    // Back over "rope" with the arrow keys, then a word inserted by the
    // keyboard there.
    for (let i = 0; i < 4; i++) await kb.press("ArrowLeft");
    await sleep(100);
    const caret = await g.page.evaluate(() => document.querySelector("#terminal textarea").selectionStart);
    expect(caret === 5, `the input's cursor is at ${caret}, the game's at 5`);
    await kb.dictate("the ");
    await showsLine(g, "take the rope");
    const after = await g.page.evaluate(() => document.querySelector("#terminal textarea").selectionStart);
    expect(after === 9, `the input's cursor is at ${after}, not after the word typed`);
    await kb.press("End");
    await kb.press("Backspace");
    await kb.keys("e");
    await showsLine(g, "take the rope");
    g.mark = (await g.output()).length;
    await kb.press("Enter");
    await g.waitFor(prompt);
    expect(await inputValue(g) === "", "after Enter the input holds the line");
  }],
], phone(390, 844));

// Keys typed during a pause go, at a terminal and on the page: so does what
// a keyboard composed in it, and the input with it.
group("a composition during a pause, on a phone, 390x844", "?seed=1", [
  ["what was composed while the game paused is no part of the next line", async (g) => {
    const kb = await keyboardOf(g);
    await keyAtTheWelcome(g, kb);
    await kb.letters("d");
    g.mark = (await g.output()).length;
    await g.press("Enter");
    await g.waitFor(ladderRoom);
    // The room's pauses follow: Gboard composes into them.
    for (const word of ["z", "zz"]) await kb.compose(word);
    await g.waitFor(prompt);
    await sleep(100);
    const value = await inputValue(g);
    expect(value === "", `at the prompt the input holds ${JSON.stringify(value)}`);
    for (const word of ["e"]) await kb.compose(word);
    await kb.commit("e");
    await showsLine(g, "e");
    const screen = await g.screen();
    if (screen.includes("zz")) throw new CheckFailed(`the composition in the pause reached the line:\n${screen}`);
  }],
], phone(390, 844));

// ---------------------------------------------------------------------------
// A phone's screen: the game's text at least 13 px upright at 360x640 and
// 390x844, at the welcome and once the game has begun, when the how-to
// folds away behind its control (which brings it back), lines still broken
// between words only; and every control at least 24 by 24 px (WCAG 2.5.8),
// upright, turned and on a desktop. Before their mend the text was 10.3 px
// at 360x640, the how-to took a third of the height for good, and the
// colours list was 23 px high in landscape.
const minimumText = 13;

// The terminal's font as the rows are drawn in it.
const textPixels = (g) =>
  g.page.evaluate(() => parseFloat(getComputedStyle(document.querySelector("#terminal .xterm-rows")).fontSize));
const howTo = (g) =>
  g.page.evaluate(() => {
    const details = document.getElementById("how-to");
    const shown = Array.from(details.querySelectorAll("p")).filter((p) => !p.hidden);
    return { open: details.open, visible: shown.some((p) => p.checkVisibility()), terminal: document.getElementById("terminal").clientHeight };
  });
// The controls the player can see now that are smaller than 24 by 24 px.
const smallControls = (g) =>
  g.page.evaluate(() =>
    Array.from(document.querySelectorAll("button, select, summary, input:not([type=file])"))
      .filter((e) => e.checkVisibility())
      .map((e) => ({ e, r: e.getBoundingClientRect() }))
      .filter(({ r }) => r.width < 24 || r.height < 24)
      .map(({ e, r }) => `${e.id || e.tagName.toLowerCase()} ${r.width.toFixed(1)}x${r.height.toFixed(1)}`));

for (const viewport of [phone(360, 640), phone(390, 844)]) {
  group(`the game's text and the how-to, on a phone, ${viewport.width}x${viewport.height}`, "?seed=47&pace=0", [
    [`the text is at least ${minimumText} px at the welcome, with the how-to open`, async (g) => {
      await g.waitFor("(press any key)");
      await sleep(200);
      const px = await textPixels(g);
      expect(px >= minimumText, `the game's text is ${px} px`);
      const how = await howTo(g);
      expect(how.open && how.visible, `the how-to is not shown at the welcome: ${JSON.stringify(how)}`);
      g.note(`${px} px`);
    }],
    ["once the game has begun the how-to folds away and the terminal takes its room; its control brings it back", async (g) => {
      const before = await howTo(g);
      await play(g, ["x", "d", "e"]);
      await g.waitFor(prompt);
      await sleep(200);
      const folded = await howTo(g);
      expect(!folded.open && !folded.visible, `the how-to stays: ${JSON.stringify(folded)}`);
      expect(folded.terminal > before.terminal, `the terminal is ${folded.terminal} px high, as before (${before.terminal})`);
      const px = await textPixels(g);
      expect(px >= minimumText, `the game's text is ${px} px`);
      g.note(`${px} px, the terminal ${before.terminal} then ${folded.terminal} px high`);
      // The lines of the bear's room, 45 columns and more, still break
      // between words only.
      await expectUnbroken(g, await screenLines(g), `at ${viewport.width}x${viewport.height}`);
      await g.page.tap("#how-to summary");
      const back = await howTo(g);
      expect(back.open && back.visible, `its control does not bring it back: ${JSON.stringify(back)}`);
      await g.page.tap("#how-to summary");
      expect(!(await howTo(g)).open, "its control does not fold it again");
      await expectAxeClean(g.page, "with the how-to folded");
    }],
  ], viewport);
}

const controlSizes = [phone(360, 640), phone(390, 844), phone(844, 390), phone(740, 360), desktop(1280, 800)];
for (const viewport of controlSizes) {
  group(`every control at least 24 by 24 px, ${viewport.width}x${viewport.height}`, "?seed=1&pace=0", [
    ["at the welcome, once the game has begun, in the question before a new game, and at the ending", async (g) => {
      await g.waitFor("(press any key)");
      const seen = [];
      seen.push(...(await smallControls(g)).map((c) => `at the welcome: ${c}`));
      await play(g, ["x", "d"]);
      await g.waitFor(prompt);
      seen.push(...(await smallControls(g)).map((c) => `in the game: ${c}`));
      await g.page.click("#new-game");
      seen.push(...(await smallControls(g)).map((c) => `in the question: ${c}`));
      await g.page.click("#discard button[value=keep]");
      await g.page.focus("#terminal textarea");
      await g.page.keyboard.down("Control");
      await g.press("d");
      await g.page.keyboard.up("Control");
      await g.page.waitForFunction(() => window.__ended.length === 1, { timeout: 5000 });
      seen.push(...(await smallControls(g)).map((c) => `at the ending: ${c}`));
      expect(seen.length === 0, seen.join("\n"));
    }],
  ], viewport);
}
