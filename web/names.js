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
