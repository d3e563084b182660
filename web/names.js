// The names under which the page keeps what it keeps in the origin's
// storage. Each copy of the site on an origin (/a/, /b/) keeps its own game
// and its own version under names that carry the site's path; the reader's
// settings are shared by every copy.
//
//   torvak-colours, torvak-text-size   the reader's settings
//   torvak-version PATH                the version last played at PATH
//   torvak-game PATH                   the kept game's index; its pieces and
//                                      what is set aside are under names that
//                                      begin with it and a space
//                                      (console/page_journal.h)
//   torvak-game PATH@NAME              the saved place NAME of that game, kept
//                                      as the game is (program/saved_places.h)

// The site's path: the folder of the page's address, "/" at an origin's root.
export function sitePath(address) {
  return new URL(".", address).pathname;
}

export const settingName = (setting) => "torvak-" + setting;
export const versionName = (site) => settingName("version " + site);
export const gameName = (site) => "torvak-game " + site;

// Whether name is the kept game's or one of its pieces (null: the whole
// storage, as a storage event has it when the storage is cleared).
export function ofGame(game, name) {
  return name === null || name === game || name.startsWith(game + " ");
}

// A saved place's name as the game takes it: letters, digits, '-' and '_',
// at most 40 of them, in lower case.
const placeNamePattern = /^[a-z0-9_-]{1,40}$/;

// The index of the saved place called place of the game.
export const placeName = (game, place) => game + "@" + place;

// The saved place whose index name is, or null for any other name (a
// place's piece, one set aside, another game's).
export function placeOf(game, name) {
  if (!name.startsWith(game + "@")) return null;
  const place = name.slice(game.length + 1);
  return placeNamePattern.test(place) ? place : null;
}
