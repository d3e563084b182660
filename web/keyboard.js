// The keyboard and touch: the keys the game takes and those that stay the
// browser's, a finger drawn over the terminal to scroll it, the notice when
// typing goes nowhere, what the terminal's input is labelled for, and the
// line being typed in that input, for screen readers and for a phone's
// keyboard, which edits it.
import { keysFor } from "./typing.js";

// The keys the game takes: text, and the line editor's keys (README.md);
// with Ctrl, only those of the editor. Every other key stays the
// browser's: Tab and Escape leave the terminal, the function keys and the
// browser's shortcuts work, Ctrl+C copies what is selected and Ctrl+V
// pastes. Page Up and Page Down scroll the terminal.
const gameKeys = new Set(["Enter", "Backspace", "Delete", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown",
  "Home", "End", "Dead", "Process", "Unidentified", "AltGraph"]);
const editorCtrlKeys = new Set(["a", "d", "e", "k", "u", "w"]);

export function gameTakes(e, mac) {
  if (e.isComposing) return true;
  if (e.metaKey) return false;
  if (e.ctrlKey && e.altKey) return true; // AltGr on Windows types a character
  if (e.ctrlKey) return editorCtrlKeys.has(e.key.toLowerCase());
  if (e.altKey) return mac && e.key.length === 1; // Option types a character on a Mac
  return e.key.length === 1 || gameKeys.has(e.key);
}

// Up and Down, as the terminal sends them: they recall a line.
const recallKeys = new Set(["\x1b[A", "\x1b[B", "\x1bOA", "\x1bOB"]);

// What the input is for, as the game says it waits (0 to 3).
const inputLabels = ["The game is busy", "Command", "Answer", "Key"];

// The keyboard of the terminal term in box; playing() says whether a game
// is on the page (the notice that typing goes nowhere is for one), and
// pending() whether it has keys typed that it has not yet taken (it says
// its line once it has); columnsOf counts a character's columns.
export function makeKeyboard({ term, box, unfocused, heard, playing, pending, columnsOf }) {
  const input = term.textarea;
  // On a touch screen, the how-to speaks of tapping and the one-letter moves.
  const touch = window.matchMedia("(pointer: coarse)").matches || "ontouchstart" in window;
  const mac = /Mac|iPhone|iPad/.test(navigator.platform);

  box.addEventListener("click", () => term.focus());
  input.addEventListener("blur", () => (unfocused.hidden = !playing()));
  input.addEventListener("focus", () => {
    unfocused.hidden = true;
    mirror();
  });

  // A finger moved up or down the terminal scrolls it, a row at a time.
  let touchY = null;
  box.addEventListener("touchstart", (e) => (touchY = e.touches.length === 1 ? e.touches[0].clientY : null), { passive: true });
  box.addEventListener("touchmove", (e) => {
    if (touchY === null || e.touches.length !== 1) return;
    const rowHeight = box.querySelector(".xterm-screen").getBoundingClientRect().height / term.rows;
    const rows = Math.trunc((e.touches[0].clientY - touchY) / rowHeight);
    if (rows !== 0) {
      term.scrollLines(-rows);
      touchY += rows * rowHeight;
    }
    e.preventDefault();
  }, { passive: false });
  box.addEventListener("touchend", () => (touchY = null));

  term.attachCustomKeyEventHandler((e) => {
    if (e.type === "keydown" && (e.key === "PageUp" || e.key === "PageDown") && !e.ctrlKey && !e.altKey && !e.metaKey) {
      term.scrollPages(e.key === "PageUp" ? -1 : 1);
      e.preventDefault();
      return false;
    }
    const takes = gameTakes(e, mac);
    // A key the terminal sends from its keypress (a space, a capital, a
    // character of AltGr or Option) would also go into the input, and
    // come back as an edit of it: the terminal has sent it already.
    if (takes && e.type === "keypress") e.preventDefault();
    return takes;
  });

  function label(what) {
    const text = inputLabels[what] || inputLabels[0];
    if (input.getAttribute("aria-label") !== text) input.setAttribute("aria-label", text);
  }
  label(0);

  // The line being typed, in the terminal's hidden input, with its cursor:
  // a screen reader reads it as it is edited and recalled, and a phone's
  // keyboard edits it, its suggestions and corrections working on the
  // line. What a keyboard does to the input without keys the game takes
  // (keydown 229, composition, beforeinput and input events) goes to the
  // game as the keys that make its line the input's (typing.js). The input
  // holds only that line: the game says what its line is after every key
  // it takes, and the input is emptied when the game takes a line or a key
  // and at every new wait. On a touch screen a line recalled with Up or
  // Down is said in a live region too.
  const line = { text: "", cursor: 0 }; // the game's line, as it last said
  // The input's line as the game will have it once it has taken what was
  // typed: the keys for an edit are those from here to the input's line.
  let shown = { text: "", cursor: 0 };
  let recalling = false; // the last key was Up or Down
  let composing = false;
  function mirror(always = false) {
    if (!always && (composing || pending())) return;
    composing = false;
    if (input.value !== line.text) input.value = line.text;
    if (document.activeElement === input && (input.selectionStart !== line.cursor || input.selectionEnd !== line.cursor)) {
      input.setSelectionRange(line.cursor, line.cursor);
    }
    shown = { ...line };
  }
  // The input as the keyboard left it, to the game.
  function follow() {
    const now = { text: input.value, cursor: input.selectionEnd ?? input.value.length };
    const keys = keysFor(shown, now, columnsOf);
    shown = now;
    if (keys !== "") term.input(keys, true);
  }
  // The terminal's own handling of these would send the text a second
  // time, or the input's stale text: they are the page's, before the
  // terminal's listeners (on the input itself) hear them.
  const composingKey = (e) => e.isComposing || e.keyCode === 229 || e.key === "Unidentified" || e.key === "Process";
  box.addEventListener("keydown", (e) => {
    if (composingKey(e)) e.stopPropagation(); // the keyboard edits the input: its input event follows
  }, true);
  box.addEventListener("compositionstart", (e) => {
    composing = true;
    e.stopPropagation();
  }, true);
  box.addEventListener("compositionupdate", (e) => e.stopPropagation(), true);
  box.addEventListener("compositionend", (e) => {
    composing = false;
    e.stopPropagation();
    follow();
    mirror();
  }, true);
  box.addEventListener("input", (e) => {
    e.stopPropagation();
    follow();
  }, true);
  // The terminal sends what is pasted to the game itself; the input keeps
  // the line, which the game then says.
  box.addEventListener("paste", (e) => e.preventDefault(), true);
  // A keyboard that moves the cursor in the input (a swipe along a phone's
  // space bar) moves the game's.
  document.addEventListener("selectionchange", () => {
    if (document.activeElement !== input || composing || input.value !== shown.text) return;
    if (input.selectionStart === input.selectionEnd) follow();
  });

  return {
    touch,
    label,
    // The game's line is now text, with the cursor at that character.
    editing(text, cursor) {
      if (touch && recalling && text !== line.text) heard.textContent = text === "" ? "an empty line" : text;
      line.text = text;
      line.cursor = cursor;
      mirror();
    },
    // The game took a line or a key, or waits anew, or a game begins: the
    // line is empty, and so is the input, whatever a keyboard composes.
    clear() {
      line.text = "";
      line.cursor = 0;
      mirror(true);
    },
    // No game waits for typing.
    idle() {
      unfocused.hidden = true;
    },
    // What the terminal gave the game: Up or Down recall a line.
    typed(data) {
      recalling = recallKeys.has(data);
    },
  };
}
