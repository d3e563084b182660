// The controls of taking a move back and of saved places: Undo and Redo
// beside New game, which send the game /undo and /redo and are enabled while
// the game has a command to take back or to put back; and the Saves
// dialog, which lists the places saved beside the kept game (their names
// and when they were saved, from the page's storage), and saves, restores,
// deletes and downloads them. Everything that changes the game goes to the
// game as a line of the program's (console/program_commands.h), as if it
// were typed, and the game answers it on its terminal; a download reads the
// place from the storage as the game keeps it (console/page_journal.h).
import { placeName, placeOf } from "./names.js";

const at = (result, then) => (result && typeof result.then === "function" ? result.then(then) : Promise.resolve(then(result)));

// The index of a journal in the page's storage: its generation, its pieces
// and, for a saved place, when it was written; null for none.
export function indexOf(text) {
  const m = /^(0|[1-9]\d*) ([1-9]\d*)(?: (0|[1-9]\d*))?$/.exec(text ?? "");
  return m ? { generation: m[1], pieces: Number(m[2]), written: Number(m[3] ?? 0) } : null;
}

// The journal under name, whole, or null when it is not there whole.
export async function journalIn(storage, name) {
  const index = indexOf((await at(storage.get(name), (got) => got)).value);
  if (!index) return null;
  let text = "";
  for (let k = 0; k < index.pieces; k++) {
    const piece = (await at(storage.get(`${name} ${index.generation}.${k}`), (got) => got)).value;
    if (typeof piece !== "string") return null;
    text += piece;
  }
  return text;
}

// The saved places of the game, oldest first: { name, written } (written a
// Date, or null where the storage does not say).
export async function placesOf(storage, game) {
  const names = await at(storage.keys(game + "@"), (got) => got);
  if (!Array.isArray(names)) throw new Error(names && names.why ? names.why : "the storage cannot be listed");
  const places = [];
  for (const name of names) {
    const place = placeOf(game, name);
    if (place === null) continue;
    const index = indexOf((await at(storage.get(name), (got) => got)).value);
    if (index) places.push({ name: place, written: index.written > 0 ? new Date(index.written * 1000) : null });
  }
  return places.sort((a, b) => (a.written ?? 0) - (b.written ?? 0) || (a.name < b.name ? -1 : 1));
}

// The controls. command(line) gives the game a line of the program's
// (false when no game runs); storage and game() are the kept game's (game()
// "" when the page keeps none); saveFile(text, kind) downloads; focus()
// gives the keyboard back to the game.
export function makePlaces({ undo, redo, saves, dialog, list, said, form, nameInput, command, storage, game, saveFile, focus }) {
  let counts = { made: 0, takenBack: 0 };
  function enable() {
    undo.disabled = counts.made === 0;
    redo.disabled = counts.takenBack === 0;
  }
  enable();
  function send(line) {
    if (command(line)) focus();
  }
  undo.addEventListener("click", () => send("/undo"));
  redo.addEventListener("click", () => send("/redo"));

  function button(label, act) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.addEventListener("click", act);
    return b;
  }
  const whenText = (date) => (date ? date.toLocaleString() : "when, unknown");
  async function refresh() {
    const kept = game();
    if (kept === "") {
      list.replaceChildren();
      said.textContent = "Places are not saved in a game that is not kept.";
      form.hidden = true;
      return;
    }
    form.hidden = false;
    let places;
    try {
      places = await placesOf(storage, kept);
    } catch (error) {
      said.textContent = "The saved places cannot be listed: " + error.message + ".";
      return;
    }
    said.textContent = places.length === 0 ? "No place is saved." : "";
    list.replaceChildren(
      ...places.map(({ name, written }) => {
        const item = document.createElement("li");
        const label = document.createElement("span");
        label.textContent = name;
        const when = document.createElement("span");
        when.className = "when";
        when.textContent = whenText(written);
        item.append(
          label,
          when,
          button("Restore", () => {
            dialog.close();
            send("/restore " + name);
          }),
          // A place deleted is gone for good: the player says so first.
          button("Delete", () => {
            said.textContent = "Delete the saved place " + name + "? It cannot be brought back.";
            const keep = button("Keep it", () => refresh());
            item.replaceChildren(label, when, button("Delete it for good", () => command("/delete " + name)), keep);
            keep.focus();
          }),
          button("Download", async () => {
            const text = await journalIn(storage, placeName(kept, name));
            if (text === null) said.textContent = "The saved place " + name + " cannot be read.";
            else saveFile(text, "-" + name + ".journal");
          }),
        );
        return item;
      }),
    );
  }
  saves.addEventListener("click", () => {
    refresh();
    dialog.showModal();
  });
  form.addEventListener("submit", (e) => {
    e.preventDefault();
    const name = nameInput.value.trim();
    if (command(name === "" ? "/save" : "/save " + name)) nameInput.value = "";
  });
  // The keyboard goes back to the game once the dialog has put the focus
  // back where it was.
  dialog.addEventListener("close", () => setTimeout(focus, 0));

  return {
    // How many commands the game can take back and put back now.
    moves(made, takenBack) {
      counts = { made, takenBack };
      enable();
    },
    // The game waits again: what it did to the places shows.
    waits() {
      if (dialog.open) refresh();
    },
  };
}
