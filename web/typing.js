// What a phone's keyboard (or dictation, a suggestion, a paste without a
// key) did to the line, as the keys of the game's line editor.
//
// The terminal's hidden input holds the line being typed and its cursor,
// as the game last said (BrowserPage::editing). A keyboard that edits the
// input's text instead of sending keys (beforeinput and input events of
// any type: insertText, insertCompositionText, insertReplacementText,
// deleteContentBackward, deleteWordBackward, insertFromPaste, ...) leaves
// the input with another text and cursor; the page then types what turns
// the game's line into that text: the cursor moved to the end of what
// changed, a Backspace for each character that went, the new text, and the
// cursor moved to where the input has it. So the line that the player sees
// is the line that the game gets, whatever the keyboard did to it.
//
// A character is as the line editor counts it: one that takes columns with
// the marks that take none after it (console/line_editor.h), so that one
// Backspace or arrow is one character for both.

const left = "\x1b[D", right = "\x1b[C", backspace = "\x7f", enter = "\r";

// The starts of the characters of text (UTF-16 offsets), and its length.
export function characterStarts(text, columnsOf) {
  const starts = [];
  for (let i = 0; i < text.length; ) {
    const code = text.codePointAt(i);
    if (starts.length === 0 || columnsOf(code) > 0) starts.push(i);
    i += code > 0xffff ? 2 : 1;
  }
  starts.push(text.length);
  return starts;
}

// The start of the character at or before offset, and at or after it.
function atOrBefore(starts, offset) {
  let k = starts.length - 1;
  while (k > 0 && starts[k] > offset) k--;
  return starts[k];
}
function atOrAfter(starts, offset) {
  return starts.find((s) => s >= offset) ?? starts[starts.length - 1];
}
// The characters between two starts.
function between(starts, from, to) {
  return starts.filter((s) => s >= Math.min(from, to) && s < Math.max(from, to)).length;
}
function moves(starts, from, to) {
  return (to < from ? left : right).repeat(between(starts, from, to));
}

const isControl = (code) => code < 0x20 || (code >= 0x7f && code < 0xa0);

// Text as the line takes it: each line break is the Enter that ends a
// line, and the other controls, which the editor would take for keys, go.
export function typedText(text) {
  const breaks = text.replace(/\r\n|\r|\n/g, enter);
  return Array.from(breaks).filter((c) => c === enter || !isControl(c.codePointAt(0))).join("");
}

// The keys that turn the line before ({ text, cursor }, the cursor a
// UTF-16 offset) into the line after: "" when they are the same.
export function keysFor(before, after, columnsOf) {
  const old = before.text, now = after.text;
  let same = 0;
  while (same < old.length && same < now.length && old[same] === now[same]) same++;
  let sameEnd = 0;
  while (sameEnd < old.length - same && sameEnd < now.length - same &&
    old[old.length - 1 - sameEnd] === now[now.length - 1 - sameEnd]) sameEnd++;
  // What changed, widened to whole characters of the line before.
  const oldStarts = characterStarts(old, columnsOf);
  const from = atOrBefore(oldStarts, same);
  const to = atOrAfter(oldStarts, old.length - sameEnd);
  const nowTo = now.length - (old.length - to);
  const inserted = typedText(now.slice(from, nowTo));
  let keys = "";
  const cursor = atOrBefore(oldStarts, before.cursor);
  if (from < to || inserted !== "") {
    keys += moves(oldStarts, cursor, to) + backspace.repeat(between(oldStarts, from, to)) + inserted;
    // A line that ended with Enter is the game's now; what follows is the next.
    if (inserted.includes(enter)) return keys;
  } else if (before.cursor === after.cursor) {
    return "";
  }
  // The cursor where the input has it.
  const nowStarts = characterStarts(now, columnsOf);
  const at = from < to || inserted !== "" ? nowTo : cursor;
  return keys + moves(nowStarts, at, atOrAfter(nowStarts, after.cursor));
}
