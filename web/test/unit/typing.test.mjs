// A phone's keyboard edits the input's text; the keys typed for it turn the
// game's line into that text. Each case is played on a model of the game's
// line editor (its characters: one with columns and the marks after it), so
// that what is checked is the line the game ends with, and its cursor.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";
import { keysFor, characterStarts, typedText } from "../../typing.js";
import { columnsIn } from "../../widths.js";

// The game's own table of widths, as the page has it.
const table = vm.runInNewContext(readFileSync(new URL("../../char_widths.js", import.meta.url), "utf8") + ";torvakWidths");
const columnsOf = columnsIn(table);

// The line editor's keys on a line: text, Left, Right, Backspace and Enter
// (the lines taken so far). What it makes of keys, as { text, cursor, lines }.
function edit(line, keys) {
  let { text, cursor } = line;
  const lines = [];
  for (let i = 0; i < keys.length; ) {
    const starts = characterStarts(text, columnsOf);
    const k = starts.indexOf(cursor);
    assert.ok(k >= 0, `the cursor ${cursor} is inside a character of ${JSON.stringify(text)}`);
    if (keys.startsWith("\x1b[D", i)) {
      if (k > 0) cursor = starts[k - 1];
      i += 3;
    } else if (keys.startsWith("\x1b[C", i)) {
      if (k < starts.length - 1) cursor = starts[k + 1];
      i += 3;
    } else if (keys[i] === "\x7f") {
      if (k > 0) {
        text = text.slice(0, starts[k - 1]) + text.slice(cursor);
        cursor = starts[k - 1];
      }
      i += 1;
    } else if (keys[i] === "\r") {
      lines.push(text);
      text = "";
      cursor = 0;
      i += 1;
    } else {
      const code = keys.codePointAt(i);
      assert.ok(code >= 0x20 && code !== 0x7f, `a control ${code} typed as text`);
      const c = String.fromCodePoint(code);
      text = text.slice(0, cursor) + c + text.slice(cursor);
      cursor += c.length;
      i += c.length;
    }
  }
  return { text, cursor, lines };
}

// A line with its cursor, written "go dow|x".
function line(marked) {
  const at = marked.indexOf("|");
  return { text: marked.replace("|", ""), cursor: at < 0 ? marked.length : at };
}

test("what the keyboard did to the input is what the game's line becomes, with the cursor where the input has it", () => {
  const cases = [
    // [what, the game's line, the input after the keyboard's edit]
    ["a letter typed (insertText, insertCompositionText)", "go dow|", "go down|"],
    ["a Backspace with no key (deleteContentBackward)", "go dowx|", "go dow|"],
    ["Backspace and a letter, after the slip", "go dow|", "go dow|"],
    ["a word deleted (deleteWordBackward)", "take rope|", "take |"],
    ["a word deleted, the blank before it too", "take rope|", "take|"],
    ["autocorrect's replacement (insertReplacementText)", "tkae| rope", "take| rope"],
    ["a suggestion that adds a space", "go nor|", "go north |"],
    ["a composition growing and shrinking", "go n|", "go no|"],
    ["the composition shrinks", "go nor|", "go no|"],
    ["a paste in the middle", "go |", "go north|"],
    ["an edit before the cursor's place", "take ro|pe", "take a ro|pe"],
    ["an edit after the cursor", "t|ake rope", "t|ake the rope"],
    ["the whole line replaced", "north|", "south|"],
    ["the line emptied", "go north|", "|"],
    ["into an empty line", "|", "n|"],
    ["only the cursor moved (a keyboard's space-bar swipe)", "take rope|", "ta|ke rope"],
    ["the cursor moved right", "|take", "ta|ke"],
    ["a mark added to a letter", "cafe|", "cafe\u0301|"],
    ["a letter with its mark deleted whole", "cafe\u0301|", "caf|"],
    ["a mark changed on its letter", "cafe\u0301|", "cafe\u0300|"],
    ["a mark changed, the cursor before its letter", "caf|e\u0301s", "caf|e\u0300s"],
    ["a letter and its mark, typed as one", "caf|", "café|"],
    ["the letter under a mark changed", "cafe\u0301|", "cafa\u0301|"],
    ["a wide character typed and deleted", "go 東|", "go |"],
    ["a character beyond the 16 bits", "say |", "say 😀|"],
    ["one of two alike characters deleted, the cursor between", "aa|a", "a|a"],
    ["the same letter typed again", "ab|", "abb|"],
  ];
  for (const [what, was, now] of cases) {
    const before = line(was), after = line(now);
    const keys = keysFor(before, after, columnsOf);
    const got = edit(before, keys);
    assert.deepEqual({ text: got.text, cursor: got.cursor }, after, `${what}: keys ${JSON.stringify(keys)}`);
  }
});

test("nothing changed is no key", () => {
  assert.equal(keysFor(line("go| north"), line("go| north"), columnsOf), "");
});

test("a line break is the Enter that gives the game its line; what follows is typed ahead", () => {
  const keys = keysFor(line("go north|"), line("go north\ntake rope|"), columnsOf);
  const got = edit(line("go north|"), keys);
  assert.deepEqual(got.lines, ["go north"]);
  assert.deepEqual([got.text, got.cursor], ["take rope", 9]);
  // The input's cursor is in the line taken, not the one after it: the
  // line after keeps its cursor at its end.
  const early = edit(line("a|"), keysFor(line("a|"), { text: "a\nb c", cursor: 1 }, columnsOf));
  assert.deepEqual([early.lines, early.text, early.cursor], [["a"], "b c", 3]);
});

test("the text typed keeps no controls, which the editor would take for keys", () => {
  assert.equal(typedText("a\tb\x15c\x1b[D\x7fd"), "abc[Dd");
  assert.equal(typedText("go\r\nnorth\rup\n"), "go\rnorth\rup\r");
});

test("a character is a letter with the marks after it, as the line editor counts them", () => {
  assert.deepEqual(characterStarts("e\u0301a", columnsOf), [0, 2, 3]);
  assert.deepEqual(characterStarts("😀x", columnsOf), [0, 2, 3]);
  assert.deepEqual(characterStarts("東京", columnsOf), [0, 1, 2]);
  assert.deepEqual(characterStarts("", columnsOf), [0]);
});
