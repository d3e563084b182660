// The page's controls and notices: the notices above the terminal, the
// ending and its button, the question before a game under way is
// discarded, the files the player saves, and the how-to.

// The notices above the terminal, one line for each kind, shown together.
export function makeNotices(element) {
  const lines = { settings: "", keeping: "", recording: "", version: "" };
  return function notice(kind, text) {
    lines[kind] = text.trim();
    element.textContent = Object.values(lines).filter((line) => line !== "").join("\n");
    element.hidden = element.textContent === "";
  };
}

// A file for the player to keep: torvak-YYYYMMDD-HHMM (UTC) and a kind.
export function saveFile(text, kind) {
  const stamp = new Date().toISOString().slice(0, 16).replace(/[-:]/g, "").replace("T", "-");
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type: "text/plain;charset=utf-8" }));
  link.download = "torvak-" + stamp + kind;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// What would discard a game under way is done once the player says that it
// may go (at once when none is under way): underWay() says whether one is.
export function makeDiscard(dialog, underWay) {
  let then = null;
  dialog.addEventListener("close", () => {
    const go = then;
    then = null;
    if (dialog.returnValue === "new" && go) go();
    dialog.returnValue = "";
  });
  return function unlessKept(go) {
    if (underWay()) {
      then = go;
      dialog.showModal();
    } else {
      go();
    }
  };
}

// The ending: what happened, and the button that plays again or goes on.
export function makeEnding({ ending, text, again }) {
  return {
    show(message, goesOn) {
      again.textContent = goesOn ? "Go on with the game" : "Start a new adventure";
      text.textContent = message + (goesOn ? " Press Enter or the button to go on with it." : " Press Enter or the button to play again.");
      ending.hidden = false;
      again.focus();
      window.dispatchEvent(new CustomEvent("torvak-ended", { detail: message }));
    },
    hide() {
      ending.hidden = true;
    },
    shown: () => !ending.hidden,
  };
}

// The how-to folds away behind its control once the game has begun (it
// first asks for a command, or goes on with the answers kept), once a page
// load, and comes back with it.
export function makeHowTo(details) {
  let folded = false;
  return function begun() {
    if (folded) return;
    folded = true;
    details.open = false;
  };
}
