// The terminal and its screen: xterm.js counting columns as the game does,
// fitted to its box with a font as large as lets the game's text fit, the
// size of the text the reader chose, the colours, and the log that screen
// readers read in place of the terminal.
/* global torvakWidths */
import { Terminal } from "./xterm.js";
import { FitAddon } from "./addon-fit.js";
import { settingName } from "./names.js";
import { columnsIn } from "./widths.js";
import { stored, store } from "./settings.js";

// The game's texts are 40 columns wide, and a fight's question comes with
// the monster's attributes and the player's, 13 rows, above it: the font
// is as large as lets 40 columns and 16 rows fit the box, within these
// bounds (pixels). The player's choice of text size scales it by one of
// textScales; longer lines then wrap at their last space.
const minFont = 8, maxFont = 22, wantedColumns = 40, wantedRows = 16;
const textScales = [0.7, 0.85, 1, 1.2, 1.45, 1.75];
const normalScale = 2;
const fontFamily = 'ui-monospace, Menlo, Consolas, "Cascadia Mono", "DejaVu Sans Mono", "Liberation Mono", "Roboto Mono", monospace';
const scrollbar = 16; // the terminal keeps room for its scroll bar

// The terminal counts the columns of each character as the game does
// (char_widths.js is the game's own table), so that a line with wide
// characters or marks is drawn where the game's line editor puts it.
export const columnsOf = columnsIn(torvakWidths);

// The width and the height of the terminal's font per pixel of size.
function fontRatios() {
  const probe = document.createElement("span");
  probe.style.cssText = "position:absolute;visibility:hidden;white-space:pre;font-size:100px;line-height:normal";
  probe.style.fontFamily = fontFamily;
  probe.textContent = "0".repeat(20);
  document.body.appendChild(probe);
  const { width, height } = probe.getBoundingClientRect();
  probe.remove();
  return { wide: width > 0 ? width / 2000 : 0.6, tall: height > 0 ? height / 100 : 1.2 };
}

// The terminal in box; fitted() hears of every fit (the game draws its
// screen again at a new width).
export function makeScreen({ box, smaller, larger, colours, themeColour, fitted }) {
  const term = new Terminal({
    screenReaderMode: false, // the page keeps its own log for screen readers
    convertEol: false,
    cursorBlink: false,
    fontFamily,
    fontSize: 16,
    allowProposedApi: true, // for term.unicode
  });
  term.unicode.register({
    version: "torvak",
    wcwidth: columnsOf,
    // A character that takes no column joins the one before it.
    charProperties(code, preceding) {
      let width = columnsOf(code);
      let join = width === 0 && preceding !== 0;
      if (join) {
        const before = (preceding >> 1) & 3;
        if (before === 0) join = false;
        else if (before > width) width = before;
      }
      return ((width & 3) << 1) | (join ? 1 : 0);
    },
  });
  term.unicode.activeVersion = "torvak";
  const fit = new FitAddon();
  term.loadAddon(fit);
  term.open(box);
  // Suggestions and corrections of the browser and the keyboard would
  // change what is typed: none, where the browser lets the page say so.
  term.textarea.setAttribute("autocomplete", "off");
  term.textarea.setAttribute("writingsuggestions", "false");
  term.textarea.setAttribute("enterkeyhint", "enter");

  const ratios = fontRatios();

  // The text size the player chose, as an index into textScales.
  let textSize = Number(stored(settingName("text-size")) ?? normalScale);
  if (!Number.isInteger(textSize) || !textScales[textSize]) textSize = normalScale;

  // Fit the terminal to its box. A fit can change what the next one
  // measures (the rows it makes), so it is done until it holds.
  function refit() {
    for (let i = 0; i < 3; i++) {
      const before = term.cols * 1000 + term.rows;
      fit.fit();
      if (term.cols * 1000 + term.rows === before) return;
    }
  }

  function layout() {
    const scale = textScales[textSize];
    const wide = Math.max(0, box.clientWidth - scrollbar) / ((wantedColumns + 0.5) * ratios.wide);
    const tall = box.clientHeight / ((wantedRows + 0.5) * ratios.tall);
    let size = Math.max(minFont, Math.min(maxFont, wide, tall) * scale);
    size = Math.floor(size * 10) / 10;
    if (term.options.fontSize !== size) term.options.fontSize = size;
    refit();
    // Should the cells come out larger than measured, smaller steps.
    const columns = Math.floor(wantedColumns / scale), rows = Math.floor(wantedRows / scale);
    for (let i = 0; i < 20 && (term.cols < columns || term.rows < rows) && term.options.fontSize > minFont; i++) {
      term.options.fontSize = Math.max(minFont, term.options.fontSize - 0.5);
      refit();
    }
    // For the page's tests: what the fit chose.
    box.dataset.columns = term.cols;
    box.dataset.rows = term.rows;
    box.dataset.fontSize = term.options.fontSize;
    smaller.disabled = textSize === 0;
    larger.disabled = textSize === textScales.length - 1;
    fitted();
  }
  new ResizeObserver(() => layout()).observe(box);
  function resizeText(step) {
    textSize = Math.max(0, Math.min(textScales.length - 1, textSize + step));
    store(settingName("text-size"), String(textSize));
    layout();
  }
  smaller.addEventListener("click", () => resizeText(-1));
  larger.addEventListener("click", () => resizeText(1));

  // The colours: as the system prefers, or as the player chose.
  const colourChoice = stored(settingName("colours"));
  colours.value = colourChoice === "light" || colourChoice === "dark" ? colourChoice : "system";
  function paint() {
    const choice = colours.value;
    const light = choice === "light" || (choice !== "dark" && matchMedia("(prefers-color-scheme: light)").matches);
    document.documentElement.dataset.colours = light ? "light" : "dark";
    const style = getComputedStyle(document.documentElement);
    const colour = (name) => style.getPropertyValue(name).trim();
    term.options.theme = {
      background: colour("--screen"),
      foreground: colour("--screen-text"),
      cursor: colour("--screen-text"),
      cursorAccent: colour("--screen"),
      selectionBackground: colour("--selection"),
    };
    themeColour.content = colour("--screen");
  }
  paint();
  colours.addEventListener("change", () => {
    store(settingName("colours"), colours.value);
    paint();
  });
  matchMedia("(prefers-color-scheme: light)").addEventListener("change", paint);

  return { term, layout };
}

// The log for screen readers: the game's text, one entry for each stretch
// of it between two inputs (a cleared screen starts a new one, the oldest
// go past maxEntries).
const maxEntries = 300;
const clear = "\x1b[H\x1b[2J";
export function makeLog(log) {
  let entry = null;
  function add(text) {
    if (text === "") return;
    if (!entry) {
      entry = document.createElement("p");
      log.appendChild(entry);
      while (log.childElementCount > maxEntries) log.firstElementChild.remove();
    }
    entry.appendChild(document.createTextNode(text));
  }
  return {
    add,
    // The game's own text, its cleared screens beginning new entries.
    said(text) {
      text.split(clear).forEach((part, i) => {
        if (i > 0) entry = null;
        add(part);
      });
    },
    // What follows is a new entry.
    next() {
      entry = null;
    },
    clear() {
      entry = null;
      log.replaceChildren();
    },
  };
}
