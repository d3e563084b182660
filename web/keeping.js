// The kept game and its storage: the game's journal is kept in the page's
// storage after every answer (the game's console/page_journal.h), under a
// name for the site's path, so that two copies of the site on one origin
// keep two games. The page keeps it while it holds the game's lock (Web
// Locks), for as long as it is open: a second tab on the same game plays
// nothing until the first closes.
import { gameName, ofGame, sitePath } from "./names.js";

// The words for a storage that refuses.
export function storageFault(error) {
  const name = (error && error.name) || "no storage";
  if (name === "QuotaExceededError") return "the browser's storage for the page is full (QuotaExceededError)";
  return "the browser does not let the page use its storage (" + name + ")";
}

// The page's storage for the game, and the game's lock. notice(text) says
// what keeps the game from being kept; the buttons are the keeping row's
// (take over, play unkept, save aside); saveFile(text, kind) downloads.
export function makeKeeping({ row, takeOver, playUnkept, saveAside, notice, saveFile }) {
  const game = gameName(sitePath(location.href));
  let keeps = false; // this page holds the game
  // Another page wrote the game (without Web Locks, where none guards it):
  // this one stops keeping it.
  let lost = false;
  window.addEventListener("storage", (e) => {
    if (keeps && ofGame(game, e.key)) lost = true;
  });

  const storage = {
    get(key) {
      try {
        return { value: localStorage.getItem(key) };
      } catch (error) {
        return { why: storageFault(error) };
      }
    },
    set(key, value) {
      if (lost) return "the game was opened in another tab or window, which keeps it now";
      try {
        localStorage.setItem(key, value);
        return "";
      } catch (error) {
        return storageFault(error);
      }
    },
    remove(key) {
      try {
        localStorage.removeItem(key);
      } catch {
        // what cannot be read is not kept
      }
    },
  };

  // The row of buttons shows while one of them does.
  function showRow() {
    row.hidden = Array.from(row.children).every((b) => b.hidden);
  }
  // A kept game that the game could not use, set aside under its name.
  saveAside.addEventListener("click", () => {
    const text = storage.get(saveAside.dataset.key).value;
    if (typeof text === "string") saveFile(text, "-set-aside.journal");
  });

  // The game's lock, held for the page's life: this page keeps the game
  // and goes on with it (begin). Where another page holds it, this one says
  // so and offers to take the game over once that page has closed, or to
  // play a game that is not kept. Without Web Locks (older browsers, pages
  // not served securely) the page keeps its game all the same, and stops
  // when another page writes it (the storage event above). unlessKept(then)
  // does then once the player lets a game under way go.
  function lock({ begin, unlessKept }) {
    const forever = () => new Promise(() => {});
    function keep() {
      keeps = true;
      takeOver.hidden = playUnkept.hidden = true;
      showRow();
      begin();
    }
    function elsewhere() {
      notice("This game is open in another tab or window, and is played there, not here. " +
        "Once that one is closed, Take the game over goes on with it here; or Play a game not kept plays one here that is not kept.");
      takeOver.hidden = playUnkept.hidden = false;
      takeOver.disabled = true;
      showRow();
      navigator.locks.request(game, () => {
        takeOver.disabled = false;
        notice("The other tab or window has closed: Take the game over goes on with the game here.");
        return forever();
      });
    }
    takeOver.addEventListener("click", () => unlessKept(keep));
    playUnkept.addEventListener("click", () => {
      playUnkept.hidden = true;
      showRow();
      begin();
    });
    if (navigator.locks && navigator.locks.request) {
      navigator.locks
        .request(game, { ifAvailable: true }, (held) => {
          if (!held) return elsewhere();
          keep();
          return forever();
        })
        .catch(keep);
    } else {
      keep();
    }
  }

  return {
    storage,
    lock,
    // The name of the game the page keeps, "" when it keeps none.
    key: () => (keeps ? game : ""),
    keeps: () => keeps,
    // The kept game that could not be used is now under key.
    setAside(key) {
      saveAside.dataset.key = key;
      saveAside.hidden = false;
      showRow();
    },
  };
}
