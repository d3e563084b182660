// The stores the page keeps its game in, without a browser: local storage
// (the origin's, or one that refuses), and the game kept by the version
// before in local storage, taken over into the database without anything
// lost or written over, whatever the database holds already or refuses.
import { test } from "node:test";
import assert from "node:assert/strict";
import { localStore, storageFault, takeOver } from "../../stores.js";
import { gameName, ofGame } from "../../names.js";

// A local storage of the test's own.
function storageOf(entries = {}) {
  const values = new Map(Object.entries(entries));
  return {
    values,
    get length() {
      return values.size;
    },
    key: (i) => [...values.keys()][i] ?? null,
    getItem: (k) => (values.has(k) ? values.get(k) : null),
    setItem: (k, v) => values.set(k, String(v)),
    removeItem: (k) => values.delete(k),
  };
}
// A database of the test's own, as databaseStore answers: asynchronously;
// refusing says why its writes fail.
function databaseOf(entries = {}, refusing = "") {
  const values = new Map(Object.entries(entries));
  return {
    values,
    entries: async (prefix) => [...values].filter(([k]) => k.startsWith(prefix)),
    async setAll(list) {
      if (refusing) return refusing;
      for (const [k, v] of list) values.set(k, v);
      return "";
    },
  };
}

const game = gameName("/");
const belongs = (name) => ofGame(game, name);
const oldGame = {
  [game]: "3 2",
  [`${game} 3.0`]: "torvak-journal 1 ...\n",
  [`${game} 3.1`]: "line command d ...\n",
  [`${game} set aside 1`]: "a game set aside\n",
};

test("the old game moves whole into the database, and only it leaves local storage", async () => {
  const local = storageOf({ ...oldGame, "torvak-game /other/": "1 1", "torvak-colours": "dark" });
  const db = databaseOf({ [`${game} 7.0`]: "a piece no index counts\n" });
  const moved = await takeOver(db, localStore(local), game, belongs);
  assert.deepEqual(moved.sort(), Object.keys(oldGame).sort());
  for (const [k, v] of Object.entries(oldGame)) assert.equal(db.values.get(k), v, k);
  assert.deepEqual([...local.values.keys()].sort(), ["torvak-colours", "torvak-game /other/"]);
});

test("where the database has a game, the old one stays in local storage; what was set aside moves under a free name only", async () => {
  const local = storageOf({ ...oldGame, [`${game} set aside 2`]: "another set aside\n" });
  const db = databaseOf({ [game]: "5 1", [`${game} 5.0`]: "the game of now\n", [`${game} set aside 1`]: "set aside since\n" });
  const moved = await takeOver(db, localStore(local), game, belongs);
  assert.deepEqual(moved, [`${game} set aside 2`]);
  assert.equal(db.values.get(game), "5 1");
  assert.equal(db.values.get(`${game} set aside 1`), "set aside since\n");
  assert.equal(db.values.get(`${game} set aside 2`), "another set aside\n");
  assert.deepEqual([...local.values.keys()].sort(), [game, `${game} 3.0`, `${game} 3.1`, `${game} set aside 1`].sort());
});

test("a database that refuses the game leaves it in local storage", async () => {
  const local = storageOf(oldGame);
  const db = databaseOf({}, storageFault({ name: "QuotaExceededError" }));
  assert.deepEqual(await takeOver(db, localStore(local), game, belongs), []);
  assert.equal(local.values.size, Object.keys(oldGame).length);
  assert.equal(db.values.size, 0);
});

test("nothing kept in local storage leaves the database as it is", async () => {
  const db = databaseOf({ [game]: "1 1", [`${game} 1.0`]: "x\n" });
  assert.deepEqual(await takeOver(db, localStore(storageOf({ "torvak-game /a/": "1 1" })), game, belongs), []);
  assert.deepEqual([...db.values.keys()], [game, `${game} 1.0`]);
});

test("local storage that refuses says why at each call, and its reads find nothing", () => {
  const refusing = localStore(() => {
    throw new DOMException("no", "SecurityError");
  });
  assert.deepEqual(refusing.get(game), { why: "the browser does not let the page use its storage (SecurityError)" });
  assert.equal(refusing.set(game, "1 1"), "the browser does not let the page use its storage (SecurityError)");
  assert.equal(refusing.remove(game), "the browser does not let the page use its storage (SecurityError)");
  assert.deepEqual(refusing.entries(game), []);
  const full = storageOf();
  full.setItem = () => {
    throw new DOMException("full", "QuotaExceededError");
  };
  assert.equal(localStore(full).set(game, "1 1"), "the browser's storage for the page is full (QuotaExceededError)");
});

test("local storage keeps and gives back what is set, and none for what is not", () => {
  const store = localStore(storageOf());
  assert.deepEqual(store.get(game), { value: null });
  assert.equal(store.set(game, "1 1"), "");
  assert.deepEqual(store.get(game), { value: "1 1" });
  assert.equal(store.remove(game), "");
  assert.deepEqual(store.get(game), { value: null });
});
