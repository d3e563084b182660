// The page: its parts put together (the terminal and its screen, the
// keyboard, the games, the kept game and its lock, the controls and the
// notices, the worker), and the first game begun once the page knows
// whether it keeps the game.
import { makeScreen, makeLog, columnsOf } from "./screen.js";
import { makeKeyboard } from "./keyboard.js";
import { makeKeeping } from "./keeping.js";
import { makeNotices, makeDiscard, makeEnding, makeHowTo, saveFile } from "./controls.js";
import { makeGames, check } from "./game.js";
import { makePlaces } from "./places.js";
import { watchVersions } from "./updates.js";

const byId = (id) => document.getElementById(id);

const notice = makeNotices(byId("notices"));
let games = null;
const screen = makeScreen({
  box: byId("terminal"),
  smaller: byId("smaller"),
  larger: byId("larger"),
  colours: byId("colours"),
  themeColour: document.querySelector('meta[name="theme-color"]'),
  fitted: () => games && games.fitted(),
});
const log = makeLog(byId("log"));
const keyboard = makeKeyboard({
  term: screen.term,
  box: byId("terminal"),
  unfocused: byId("unfocused"),
  heard: byId("heard"),
  playing: () => games !== null && games.playing(),
  pending: () => games !== null && games.pending(),
  columnsOf,
});
if (keyboard.touch) {
  byId("how").hidden = true;
  byId("how-touch").hidden = false;
}
const keeping = makeKeeping({
  row: byId("keeping"),
  takeOver: byId("take-over"),
  playUnkept: byId("play-unkept"),
  saveAside: byId("save-aside"),
  notice: (text) => notice("keeping", text),
  saveFile,
});
const ending = makeEnding({ ending: byId("ending"), text: byId("ending-text"), again: byId("again") });
const places = makePlaces({
  undo: byId("undo"),
  redo: byId("redo"),
  saves: byId("saves"),
  dialog: byId("places"),
  list: byId("places-list"),
  said: byId("places-said"),
  form: byId("places-save"),
  nameInput: byId("place-name"),
  command: (line) => games.command(line),
  storage: keeping.storage,
  game: () => keeping.key(),
  saveFile,
  focus: () => screen.term.focus(),
});
games = makeGames({
  screen, log, keyboard, notice, ending, keeping, begun: makeHowTo(byId("how-to")),
  moves: (made, takenBack) => places.moves(made, takenBack),
  waits: () => places.waits(),
});

byId("save-transcript").addEventListener("click", () => saveFile(games.transcript(), ".txt"));
byId("save-recording").addEventListener("click", () => {
  if (games.recording() !== "") saveFile(games.recording(), ".journal");
});
byId("again").addEventListener("click", () => games.start());

const unlessKept = makeDiscard(byId("discard"), () => games.underWay());
// A new game replaces the kept one once it takes its first answer.
byId("new-game").addEventListener("click", () => unlessKept(() => games.start("afresh")));

// A recording loaded becomes the page's game and goes on where it stopped,
// once the game has played it through unseen and found that it fits;
// otherwise the page says why, and the game under way is untouched.
const recordingFile = byId("recording-file");
byId("load-recording").addEventListener("click", () => recordingFile.click());
recordingFile.addEventListener("change", async () => {
  const file = recordingFile.files[0];
  recordingFile.value = "";
  if (!file) return;
  const journal = file.size > 64 * 1024 * 1024 ? null : await file.text().catch(() => null);
  const fault = journal === null ? "it cannot be read, or it is too large to be a recording" : await check(journal);
  if (fault !== "") {
    notice("recording", "The recording " + file.name + " cannot be played: " + fault + ". The game goes on as it was.");
    return;
  }
  unlessKept(() => games.start("given", journal));
});

watchVersions({ notice: (text) => notice("version", text), typed: () => games.typed() });
keeping.lock({ begin: () => games.start(), unlessKept });
