// The kept game and its storage: the game's journal is kept in the page's
// storage after every answer (the game's console/page_journal.h; stores.js
// says where and how durably), under a name for the site's path, so that
// two copies of the site on one origin keep two games. The page keeps it
// while it holds the game's lock (Web Locks), for as long as it is open: a
// second tab on the same game plays nothing until the first closes.
import { gameName, ofGame, sitePath } from "./names.js";
import { databaseStore, localStore, openDatabase, takeOver } from "./stores.js";

// The store the page keeps its game in: the database where the browser has
// it and lets the page use it (and can tell other pages of a write, below),
// local storage otherwise.
async function chooseStore() {
  if (typeof BroadcastChannel === "function") {
    try {
      return databaseStore(await openDatabase());
    } catch {
      // local storage, as before there was a database
    }
  }
  return localStore();
}

// The page's storage for the game, and the game's lock. notice(text) says
// what keeps the game from being kept; the buttons are the keeping row's
// (take over, play unkept, save aside); saveFile(text, kind) downloads.
export function makeKeeping({ row, takeOver: takeOverButton, playUnkept, saveAside, notice, saveFile }) {
  const game = gameName(sitePath(location.href));
  const belongs = (name) => ofGame(game, name);
  let keeps = false; // this page holds the game
  // Another page wrote the game (without Web Locks, where none guards it):
  // this one stops keeping it. Local storage tells the other pages of each
  // write itself (the storage event); the database does not, and the page
  // tells them on a channel named for the game.
  let lost = false;
  window.addEventListener("storage", (e) => {
    if (keeps && belongs(e.key)) lost = true;
  });
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(game) : null;
  if (channel) channel.onmessage = () => keeps && (lost = true);
  const wrote = () => channel && channel.postMessage("wrote");

  const chosen = chooseStore();
  let store = null;
  chosen.then((s) => {
    store = s;
    row.dataset.store = s.kind; // for the page's tests
  });

  // The game's calls: each as the store answers it, at once or later.
  const when = (result, then) => (result && typeof result.then === "function" ? result.then(then) : then(result));
  const storage = {
    get: (name) => store.get(name),
    set(name, value) {
      if (lost) return "the game was opened in another tab or window, which keeps it now";
      return when(store.set(name, value), (why) => {
        if (why === "" && store.kind === "IndexedDB") wrote();
        return why;
      });
    },
    remove: (name) =>
      when(store.remove(name), (why) => {
        if (why === "" && store.kind === "IndexedDB") wrote();
        return why;
      }),
    keys: (prefix) => store.keys(prefix),
  };

  // The row of buttons shows while one of them does.
  function showRow() {
    row.hidden = Array.from(row.children).every((b) => b.hidden);
  }
  // A kept game that the game could not use, set aside under its name.
  saveAside.addEventListener("click", async () => {
    const text = (await storage.get(saveAside.dataset.key)).value;
    if (typeof text === "string") saveFile(text, "-set-aside.journal");
  });

  // The game's lock, held for the page's life: this page keeps the game,
  // takes over what a version before it kept in local storage, and goes
  // on with it (begin). Where another page holds it, this one says so and
  // offers to take the game over once that page has closed, or to play a
  // game that is not kept. Without Web Locks (older browsers, pages not
  // served securely) the page keeps its game all the same, and stops when
  // another page writes it (above). unlessKept(then) does then once the
  // player lets a game under way go.
  function lock({ begin, unlessKept }) {
    const forever = () => new Promise(() => {});
    async function keep() {
      keeps = true;
      takeOverButton.hidden = playUnkept.hidden = true;
      showRow();
      const s = await chosen;
      if (s.kind === "IndexedDB") await takeOver(s, localStore(), game, belongs).catch(() => {});
      begin();
    }
    function elsewhere() {
      notice("This game is open in another tab or window, and is played there, not here. " +
        "Once that one is closed, Take the game over goes on with it here; or Play a game not kept plays one here that is not kept.");
      takeOverButton.hidden = playUnkept.hidden = false;
      takeOverButton.disabled = true;
      showRow();
      navigator.locks.request(game, () => {
        takeOverButton.disabled = false;
        notice("The other tab or window has closed: Take the game over goes on with the game here.");
        return forever();
      });
    }
    takeOverButton.addEventListener("click", () => unlessKept(keep));
    playUnkept.addEventListener("click", () => {
      playUnkept.hidden = true;
      showRow();
      chosen.then(begin);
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
