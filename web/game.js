// The game on the page: an instance of the compiled game for each game
// (torvak.js, from src/program/main_web.cpp), with the calls through which
// it shows its text, waits for what is typed, keeps its journal and ends
// (src/system/web_page_web.cpp says what each means). One game is the
// page's at a time; a game replaced is cut off (generation.js).
import createTorvak from "./torvak.js";
import { connect } from "./generation.js";

// The compiled game, fetched once (index.html preloads it) and kept for the
// next adventure; a fetch that failed is tried again for the next game.
let compiled = null;
function compile() {
  if (!compiled) {
    compiled = fetch("torvak.wasm")
      .then((response) => {
        if (!response.ok) throw new Error("torvak.wasm: " + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes))
      .catch((error) => {
        compiled = null;
        throw error;
      });
  }
  return compiled;
}

// The game compiled, for an instance of it; failed hears why it cannot be.
function instantiate(failed) {
  return (imports, done) => {
    compile()
      .then((module) => WebAssembly.instantiate(module, imports))
      .then((instance) => done(instance))
      .catch(failed);
    return {};
  };
}

// Why a recording does not fit the game, played through unseen by an
// instance of its own, which shows nothing: "" when it fits.
export function check(journal) {
  return new Promise((resolve) => {
    createTorvak({
      begin: { how: "check", journal },
      checked: resolve,
      instantiateWasm: instantiate((error) => resolve("the game could not be loaded (" + error.message + ")")),
      onAbort: (what) => resolve("the game stopped with an error (" + what + ")"),
    });
  });
}

// The games of the page. The page's parts: screen (term, layout), log,
// keyboard, notice(kind, text), ending, keeping; begun() hears that a game
// has begun: it asks for its first command, or goes on with answers kept;
// moves(commands, takenBack) how many commands the game can take back and
// put back now (none while no game runs); waits() that the game waits for
// the player again.
export function makeGames({ screen, log, keyboard, notice, ending, keeping, begun, moves = () => {}, waits = () => {} }) {
  const { term } = screen;
  const encoder = new TextEncoder();
  // The game now running: its typed bytes, its wait for them, and whether
  // it is under way (typed into, or kept with an answer); null when none is.
  let game = null;
  // The game on the page, from its beginning (a game that went on after a
  // reload too): its transcript, the game's text and the lines typed as a
  // terminal shows them, without its cleared screens (the session marks
  // each with a form feed on a line of its own); and its journal, the
  // recording that the game's --replay plays back.
  let transcript = [];
  let recording = "";
  // Something has been typed into the page since it was loaded.
  let typedHere = false;

  // The game wakes to what is typed, or to draw its screen again at a new
  // width; a game cut off is told that its input has ended.
  function wake(how) {
    const waiter = game && game.waiter;
    if (!waiter) return;
    game.waiter = null;
    waiter(how);
  }

  // The end of input leaves a kept game as it was, for the next start to
  // go on with; the escape ends it.
  function endingMessage(status) {
    if (status === 1) return "You escaped from the castle: the game is over.";
    if (status === 0) return keeping.keeps() ? "The game stops here: its input ended. It is kept." : "The game is over: its input ended.";
    return "The game stopped unexpectedly.";
  }

  function finish(message, goesOn = false) {
    if (game) game.line.cut();
    game = null;
    moves(0, 0);
    keyboard.label(0);
    keyboard.idle();
    log.next();
    ending.show(message, goesOn);
  }

  // A game on the page: going on with the kept one (how "goOn"), a new one
  // that replaces it at its first answer ("afresh"), or a recording loaded
  // ("given", with its journal).
  function start(how = "goOn", journal = "") {
    if (game) {
      const old = game;
      wake(false);
      old.line.cut();
    }
    game = null;
    moves(0, 0);
    ending.hide();
    term.reset();
    term.focus();
    log.clear();
    transcript = [];
    recording = "";
    keyboard.clear();
    notice("settings", "");
    notice("recording", "");
    // The new game says again what keeps it from being kept; a page that
    // does not hold the game keeps saying so.
    if (keeping.keeps()) notice("keeping", "");
    const typed = [];
    // The lines of the program's that the page's controls send, for the
    // game to take at whatever it waits for.
    const commands = [];
    const current = { typed, commands, waiter: null, touched: false, line: null };
    // What the game calls, while it is the page's game; cut off, a wait is
    // told that the input has ended and a write is refused.
    current.line = connect({
      show(text) {
        term.write(text);
        window.dispatchEvent(new CustomEvent("torvak-output", { detail: text }));
      },
      said: (text) => log.said(text),
      entered(line) {
        log.add(line + "\n");
        keyboard.clear();
      },
      editing: (text, cursor) => keyboard.editing(text, cursor),
      awaitTyped(wakeUp) {
        if (typed.length > 0) wakeUp(true);
        else current.waiter = wakeUp;
      },
      // A new wait begins with an empty line; once a line or key is in,
      // the game's answer is a new entry of the log.
      expecting(what) {
        keyboard.label(what);
        keyboard.clear();
        if (what === 0) log.next();
        if (what === 1) begun();
        if (what !== 0) waits();
      },
      moves: (made, takenBack) => moves(made, takenBack),
      notice: (text) => notice("settings", text),
      keeping: (text) => notice("keeping", text),
      setAside: (key) => keeping.setAside(key),
      // A game begins (again, after a kept game that did not fit): its
      // journal's header (the records of a game that goes on follow as
      // they are played back), and its transcript from nothing.
      recording(text) {
        recording = text;
        transcript = [];
        if (/\n(wait|key|line) /.test(text)) {
          current.touched = true;
          begun();
        }
      },
      recorded(lines) {
        recording += lines;
      },
      // The journal of a game that goes on, as it is played back: a game
      // with answers kept is under way.
      playedBack(lines) {
        recording += lines;
        if (!current.touched && /(^|\n)(wait|key|line) /.test(lines)) {
          current.touched = true;
          begun();
        }
      },
      transcribed(text) {
        transcript.push(text);
      },
      // Let the last text reach the screen first.
      ended(status) {
        term.write("", () => {
          if (current.line.isLive()) finish(endingMessage(status), status === 0 && keeping.keeps());
        });
      },
      reportError(text) {
        term.write(text.replace(/\n/g, "\r\n"));
        log.add(text);
      },
      storageSet: (key, value) => keeping.storage.set(key, value),
      storageRemove: (key) => keeping.storage.remove(key),
      storageKeys: (prefix) => keeping.storage.keys(prefix),
      loadFailed: (error) => finish("The game could not be loaded: " + error.message + "."),
      onAbort: (what) => finish("The game stopped with an error: " + what + "."),
    }, {
      awaitTyped: (wakeUp) => wakeUp(false),
      storageSet: () => "the page plays another game now",
    });
    const calls = current.line.calls;
    game = current;
    screen.layout();
    createTorvak({
      ...calls,
      begin: { how, key: keeping.key(), journal },
      typed,
      commands,
      // Asked of a game cut off too: they change nothing on the page.
      storageGet: (key) => keeping.storage.get(key),
      columns: () => term.cols,
      instantiateWasm: instantiate(calls.loadFailed),
    });
  }

  term.onData((data) => {
    typedHere = true;
    if (game) {
      game.touched = true;
      keyboard.typed(data);
      for (const byte of encoder.encode(data)) game.typed.push(byte);
      wake(true);
    } else if (ending.shown() && (data === "\r" || data === "\n")) {
      start();
    }
  });

  return {
    start,
    // A line of the program's for the game (a control's: "/undo"), taken at
    // whatever it waits for; false when no game runs.
    command(line) {
      if (!game) return false;
      game.commands.push(line);
      wake(true);
      return true;
    },
    // The game draws its screen again at the terminal's new width, and a
    // line being read with it.
    fitted: () => wake(true),
    playing: () => game !== null,
    pending: () => game !== null && game.typed.length > 0,
    typed: () => typedHere,
    underWay: () => game !== null && game.touched,
    transcript: () => transcript.join("").replace(/\f\n/g, ""),
    recording: () => recording,
  };
}
