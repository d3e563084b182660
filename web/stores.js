// Where the page keeps its game: named values of text, each set whole or
// not at all (console/page_journal.h). In IndexedDB, where a write is on
// the disk when it completes: each value set or removed is a transaction
// of its own with strict durability, which the game waits for before it
// acts on the answer (the calls suspend the game, web_page_web.cpp), as
// the native program syncs its journal. Where the browser has no IndexedDB
// or refuses it, in local storage, whose writes are whole at once but reach
// the disk later; where it refuses that too, nowhere (every call says why).
//
// A store: get(name) gives { value } (null for none) or { why }; set(name,
// value) and remove(name) "" or why; keys(prefix) the names that begin
// with prefix, or { why }; each at once or as a promise.
// kind says which store it is, for the page's tests and figures.

const database = "torvak";
const values = "kept";

// The words for a storage that refuses.
export function storageFault(error) {
  const name = (error && error.name) || "no storage";
  if (name === "QuotaExceededError") return "the browser's storage for the page is full (QuotaExceededError)";
  return "the browser does not let the page use its storage (" + name + ")";
}

// A request's outcome as a promise, resolved whatever becomes of it. A
// write's transaction is committed as soon as its request is made
// (commit()), not at the end of the page's task.
function settled(transaction, request, done) {
  return new Promise((resolve) => {
    let result;
    if (request) request.onsuccess = () => (result = request.result);
    transaction.oncomplete = () => resolve(done.complete(result));
    transaction.onabort = () => resolve(done.failed(transaction.error || (request && request.error)));
  });
}

// The page's database, opened (and made, the first time): a promise of it,
// or of the error that keeps the page from it.
export function openDatabase(indexedDB = globalThis.indexedDB) {
  return new Promise((resolve, reject) => {
    let opening;
    try {
      opening = indexedDB.open(database, 1);
    } catch (error) {
      reject(error);
      return;
    }
    opening.onupgradeneeded = () => opening.result.createObjectStore(values);
    opening.onsuccess = () => {
      // A later version of the page that changes the database waits for
      // no one: this page's writes then fail, and say so.
      opening.result.onversionchange = () => opening.result.close();
      resolve(opening.result);
    };
    opening.onerror = () => reject(opening.error);
    opening.onblocked = () => reject(new DOMException("The page's database is held by another version", "InvalidStateError"));
  });
}

export function databaseStore(db) {
  // A transaction on the values; one that cannot begin (the database was
  // closed under the page) is a fault like any other.
  function transaction(mode) {
    return mode === "readonly" ? db.transaction(values, mode) : db.transaction(values, mode, { durability: "strict" });
  }
  return {
    kind: "IndexedDB",
    get(name) {
      try {
        const t = transaction("readonly");
        return settled(t, t.objectStore(values).get(name), {
          complete: (value) => ({ value: typeof value === "string" ? value : null }),
          failed: (error) => ({ why: storageFault(error) }),
        });
      } catch (error) {
        return { why: storageFault(error) };
      }
    },
    set(name, value) {
      try {
        const t = transaction("readwrite");
        t.objectStore(values).put(value, name);
        t.commit();
        return settled(t, null, { complete: () => "", failed: (error) => storageFault(error) });
      } catch (error) {
        return storageFault(error);
      }
    },
    remove(name) {
      try {
        const t = transaction("readwrite");
        t.objectStore(values).delete(name);
        t.commit();
        return settled(t, null, { complete: () => "", failed: (error) => storageFault(error) });
      } catch (error) {
        return storageFault(error);
      }
    },
    keys(prefix) {
      try {
        const t = transaction("readonly");
        return settled(t, t.objectStore(values).getAllKeys(IDBKeyRange.bound(prefix, prefix + "\uffff")), {
          complete: (names) => names.filter((name) => typeof name === "string"),
          failed: (error) => ({ why: storageFault(error) }),
        });
      } catch (error) {
        return { why: storageFault(error) };
      }
    },
    // Every name and value that begins with prefix, in one look.
    entries(prefix) {
      try {
        const t = transaction("readonly");
        const store = t.objectStore(values);
        const range = IDBKeyRange.bound(prefix, prefix + "\uffff");
        const names = store.getAllKeys(range), got = store.getAll(range);
        return settled(t, got, {
          complete: (texts) => names.result.map((name, i) => [name, texts[i]]),
          failed: () => [],
        });
      } catch {
        return Promise.resolve([]);
      }
    },
    // Values set together, in one transaction: all of them, or none.
    setAll(entries) {
      try {
        const t = transaction("readwrite");
        const store = t.objectStore(values);
        for (const [name, value] of entries) store.put(value, name);
        t.commit();
        return settled(t, null, { complete: () => "", failed: (error) => storageFault(error) });
      } catch (error) {
        return Promise.resolve(storageFault(error));
      }
    },
  };
}

// Local storage: storage is the origin's (or the test's), or a getter of it
// that may throw, as a browser that refuses it does.
export function localStore(storage = () => globalThis.localStorage) {
  const use = (act) => act(typeof storage === "function" ? storage() : storage);
  return {
    kind: "local storage",
    get(name) {
      try {
        return use((s) => ({ value: s.getItem(name) }));
      } catch (error) {
        return { why: storageFault(error) };
      }
    },
    set(name, value) {
      try {
        use((s) => s.setItem(name, value));
        return "";
      } catch (error) {
        return storageFault(error);
      }
    },
    remove(name) {
      try {
        use((s) => s.removeItem(name));
        return "";
      } catch (error) {
        return storageFault(error);
      }
    },
    keys(prefix) {
      try {
        return use((s) => {
          const found = [];
          for (let i = 0; i < s.length; i++) {
            const name = s.key(i);
            if (name !== null && name.startsWith(prefix)) found.push(name);
          }
          return found;
        });
      } catch (error) {
        return { why: storageFault(error) };
      }
    },
    entries(prefix) {
      try {
        return use((s) => {
          const found = [];
          for (let i = 0; i < s.length; i++) {
            const name = s.key(i);
            if (name !== null && name.startsWith(prefix)) found.push([name, s.getItem(name)]);
          }
          return found;
        });
      } catch {
        return [];
      }
    },
  };
}

// The game kept by a version of the page before this one, in local storage
// under the game's names (the index, its pieces, what was set aside), moved
// into the database: written there first, in one transaction, and only
// then taken out of local storage, so that a crash between the two leaves
// it in both, never in neither. Where the database has a game of its own
// already, the old one stays where it is, as does anything set aside under
// a name the database holds: nothing is written over, nothing lost. Pieces
// in the database that no index counts are no part of any game, and give
// way. belongs(name) says whether a name is the game's, prefix (the
// index's name) begins every one of them. Resolves to the names moved.
export async function takeOver(db, local, prefix, belongs) {
  const old = local.entries(prefix).filter(([name]) => belongs(name));
  if (old.length === 0) return [];
  const held = new Set((await db.entries(prefix)).map(([name]) => name));
  const aside = (name) => name.startsWith(prefix + " set aside ");
  const moving = old.filter(([name]) => (aside(name) ? !held.has(name) : !held.has(prefix)));
  if (moving.length === 0 || (await db.setAll(moving)) !== "") return [];
  for (const [name] of moving) local.remove(name);
  return moving.map(([name]) => name);
}
