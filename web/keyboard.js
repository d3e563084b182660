// The keyboard and touch: the keys the game takes and those that stay the
// browser's, a finger drawn over the terminal to scroll it, the notice when
// typing goes nowhere, what the terminal's input is labelled for, and the
// line being typed in that input, for screen readers.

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
// is on the page (the notice that typing goes nowhere is for one).
export function makeKeyboard({ term, box, unfocused, heard, playing }) {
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
    return gameTakes(e, mac);
  });

  function label(what) {
    const text = inputLabels[what] || inputLabels[0];
    if (input.getAttribute("aria-label") !== text) input.setAttribute("aria-label", text);
  }
  label(0);

  // The line being typed, in the terminal's hidden input too, with its
  // cursor, so that a screen reader reads it as it is edited and recalled.
  // Not with a touch screen's keyboard: it edits the input's text itself,
  // and its Backspace would no longer reach the game; there a line recalled
  // with Up or Down is said in a live region instead.
  const line = { text: "", cursor: 0 };
  let recalling = false; // the last key was Up or Down
  let composing = false;
  input.addEventListener("compositionstart", () => (composing = true));
  input.addEventListener("compositionend", () => (composing = false));
  function mirror() {
    if (touch || composing) return;
    if (input.value !== line.text) input.value = line.text;
    if (document.activeElement === input) input.setSelectionRange(line.cursor, line.cursor);
  }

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
    // The game took a line, or begins: the line is empty.
    clear() {
      line.text = "";
      line.cursor = 0;
      mirror();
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
