// What the page remembers beside the game (the reader's settings, the
// version last played; names.js names them) in the origin's local storage,
// where there is one: a page without it goes on all the same, for as long
// as it is open.

export function stored(name, storage = null) {
  try {
    return (storage ?? localStorage).getItem(name);
  } catch {
    return null;
  }
}

export function store(name, value, storage = null) {
  try {
    (storage ?? localStorage).setItem(name, value);
  } catch {
    // not kept: the page goes on with it all the same
  }
}
