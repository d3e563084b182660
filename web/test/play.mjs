// The game's page in headless Chromium: node web/test/play.mjs SITE OUTDIR [PATTERN]
// Serves SITE on 127.0.0.1, plays in the page, and saves screenshots of it
// in OUTDIR; with PATTERN, only the groups whose names match it. Each group
// of checks is one game, or serves and opens pages of its own; a failed
// check ends its group.
import { readdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, GamePage, siteWeight } from "./browser.mjs";
import {
  CheckFailed, expect, prompt, pageClear, text, pieceWith, sleep, sizes, groups, group, apart,
  axeViolations, winningGame, transcriptText, play, fitted, savedFile,
} from "./checks.mjs";

const [site = "build-web/site", outDir = "build-web"] = process.argv.slice(2);

// ---------------------------------------------------------------------------
group("the page and a paced game", "?seed=1", [
  ["the page has a title, landmarks, a line on how to play, a DOM terminal and a log for screen readers", async (g) => {
    // The keyboard goes to the terminal once the game begins, which is
    // after the page's load (its module and its lock on the kept game).
    await g.page
      .waitForFunction(() => document.activeElement?.classList.contains("xterm-helper-textarea"), {
        timeout: 5000,
        polling: 20,
      })
      .catch(() => {});
    const page = await g.page.evaluate(() => {
      const log = document.getElementById("log");
      return {
        title: document.title,
        how: document.getElementById("how").textContent,
        howShown: !document.getElementById("how").hidden,
        rows: document.querySelectorAll("#terminal .xterm-rows > div").length,
        canvases: document.querySelectorAll("#terminal canvas").length,
        xtermReader: document.querySelectorAll("#terminal .xterm-accessibility").length,
        log: log && log.getAttribute("role") === "log" && log.getAttribute("aria-live") === "polite",
        landmarks: ["header", "main"].every((t) => document.querySelector(t)),
        manifest: !!document.querySelector('link[rel="manifest"]'),
        icon: (document.querySelector('link[rel="icon"]') || {}).getAttribute?.("href"),
        focused: document.activeElement && document.activeElement.classList.contains("xterm-helper-textarea"),
      };
    });
    expect(/Torvak/.test(page.title), `title ${JSON.stringify(page.title)}`);
    expect(/Enter/.test(page.how) && page.howShown, `how to play: ${JSON.stringify(page.how)}`);
    expect(page.rows > 0, "no rows of text in the terminal's document");
    expect(page.canvases === 0, `${page.canvases} canvas elements: not the DOM renderer`);
    expect(page.xtermReader === 0, "the terminal's own screen-reader mode is on");
    expect(page.log, "no log region (role log, polite) for screen readers");
    expect(page.landmarks, "no header and main landmarks");
    expect(page.manifest && page.icon === "torvak.svg", `manifest ${page.manifest}, icon ${page.icon}`);
    expect(page.focused, "the keyboard does not go to the terminal");
  }],
  ["the welcome and its (press any key), and nothing more before a key", async (g) => {
    await g.waitFor("(press any key)");
    await g.waitForScreenLine("Welcome to CITADEL TORVAK! I am the");
    await g.waitForScreenLine("(press any key)");
    // What a screen reader reads: the log holds the same text, and the
    // input says that it waits for a key.
    await g.page
      .waitForFunction(
        () => document.getElementById("log").textContent.includes("Welcome to CITADEL TORVAK!"),
        { timeout: 2000 },
      )
      .catch(() => {
        throw new CheckFailed("the log does not hold the welcome");
      });
    const labelled = await g.page.evaluate(() => document.querySelector("#terminal textarea").getAttribute("aria-label"));
    expect(labelled === "Key", `the input is labelled ${JSON.stringify(labelled)} at the key wait`);
    // The game holds at its key wait: nothing follows the welcome untouched.
    await new Promise((r) => setTimeout(r, 1500));
    const after = text(await g.output(g.mark));
    expect(after === "", `the game went on without a key: ${JSON.stringify(after)}`);
  }],
  ["axe-core finds no violation at the welcome", async (g) => {
    const found = await axeViolations(g.page);
    expect(found.length === 0, found.join("\n"));
  }],
  ["one key starts the game", async (g) => {
    await g.type("x");
    const pieces = await g.waitFor(prompt);
    const seen = text(pieces);
    expect(seen.includes("While out walking one day, you come"), seen);
    expect(!seen.startsWith("x"), `the key was echoed: ${JSON.stringify(seen)}`);
  }],
  ["d and Enter show room 17, and the pause before the prompt is held", async (g) => {
    await g.type("d");
    await g.press("Enter");
    const pieces = await g.waitFor(prompt);
    expect(text(pieces).startsWith("d\n"), `echo: ${JSON.stringify(text(pieces))}`);
    const room = pieceWith(pieces, "You stumble on the ladder's rotten rungs");
    expect(room, `no room 17 in ${JSON.stringify(text(pieces))}`);
    expect(room.text.startsWith(pageClear), "the room's screen was not cleared first");
    const shown = pieces[pieces.length - 1];
    const held = shown.t - room.t;
    expect(held >= 1000, `the prompt came ${held.toFixed(1)} ms after the room's text`);
    g.note(`held ${held.toFixed(1)} ms`);
    await g.waitForScreenLine("and fall headlong into the room beneath.");
    const screen = await g.screen();
    expect(!screen.includes("Welcome"), `the screen was not cleared:\n${screen}`);
  }],
  ["keys typed during a pause are discarded, keys typed at the prompt are kept", async (g) => {
    await g.type("take rope");
    await g.press("Enter");
    await g.waitFor("I see nothing to pick up\n");
    // The turn's pauses follow: type into them.
    await g.type("zz");
    const typedAt = await g.page.evaluate(() => performance.now());
    const pieces = await g.waitFor(prompt);
    const shownAt = pieces[pieces.length - 1].t;
    expect(typedAt < shownAt, "the keys were not typed during the pause");
    await g.type("go up");
    await g.press("Enter");
    const answer = await g.waitFor(prompt);
    const echo = text(answer).split("\n")[0];
    expect(echo === "go up", `the line read was ${JSON.stringify(echo)}`);
  }],
  ["an edited line", async (g) => {
    // Typed with slips, mended with the cursor keys and Backspace.
    await g.type("ake roq");
    await g.press("Home");
    await g.type("t");
    await g.press("End");
    await g.press("Backspace");
    await g.type("p");
    await g.press("ArrowLeft");
    await g.press("ArrowRight");
    await g.type("e");
    await g.press("Enter");
    await g.waitFor("I see nothing to pick up\n");
    await g.waitForScreenLine(prompt + "take rope");
    await g.waitFor(prompt);
  }],
  ["a recalled line", async (g) => {
    // Up, Up: the command before the last; Down, Up: the last again.
    await g.press("ArrowUp");
    await g.press("ArrowUp");
    await g.waitForScreenLine(prompt + "go up");
    await g.press("ArrowDown");
    await g.waitForScreenLine(prompt + "take rope");
    await g.press("Enter");
    await g.waitFor("I see nothing to pick up\n");
    await g.waitForScreenLine(prompt + "take rope");
    await g.waitFor(prompt);
  }],
  ["quit shows the score and y starts a new adventure", async (g) => {
    await g.type("quit");
    await g.press("Enter");
    const pieces = await g.waitFor("play again?(y/n)");
    const seen = text(pieces);
    expect(seen.includes("be a quitter!"), seen);
    expect(/Your score for this adventure is \d+\n/.test(seen), seen);
    await g.type("y");
    const next = text(await g.waitFor("(press any key)"));
    expect(next.includes("Thanks, I knew you would."), next);
    expect(next.includes("Please stand by..."), next);
    await g.page.screenshot({ path: path.join(outDir, "screenshot.png") });
  }],
]);

// ---------------------------------------------------------------------------
group("the end of input and a new game without reloading", "?seed=3&pace=0", [
  ["the terminal fits its box at every window size", async (g) => {
    await g.waitFor("(press any key)");
    const rowsAt = {};
    for (const [width, height] of [[1280, 900], [800, 600], [480, 360], [360, 640]]) {
      await g.page.setViewport({ width, height });
      // The fit follows the box's resize on the next frames.
      await g.page.waitForFunction(
        (height) => {
          const box = document.getElementById("terminal").getBoundingClientRect();
          const screen = document.querySelector("#terminal .xterm-screen").getBoundingClientRect();
          const rows = document.querySelectorAll("#terminal .xterm-rows > div").length;
          const rowHeight = screen.height / rows;
          return box.bottom <= height && screen.bottom <= box.bottom + 0.5 && screen.height > box.height - 2 * rowHeight;
        },
        { timeout: 3000, polling: 50 },
        height,
      ).catch(() => {
        throw new CheckFailed(`at ${width}x${height} the terminal does not fill its box`);
      });
      const fit = await g.page.evaluate(() => {
        const box = document.getElementById("terminal").getBoundingClientRect();
        const screen = document.querySelector("#terminal .xterm-screen").getBoundingClientRect();
        return {
          inside: screen.left >= box.left - 0.5 && screen.right <= box.right + 0.5,
          wide: document.documentElement.scrollWidth <= window.innerWidth,
          rows: document.querySelectorAll("#terminal .xterm-rows > div").length,
        };
      });
      expect(fit.inside, `at ${width}x${height} the terminal is wider than its box`);
      expect(fit.wide, `at ${width}x${height} the page scrolls sideways`);
      rowsAt[height] = fit.rows;
    }
    // The font fits the height too: the 13 rows of a fight's question and
    // the tables of attributes above it, and some more.
    expect(Object.values(rowsAt).every((rows) => rows >= 16) && rowsAt[900] > rowsAt[360], `rows ${JSON.stringify(rowsAt)}`);
    await g.page.setViewport({ width: 900, height: 700 });
    // The game drew its screen again at each width: what follows is new.
    await sleep(300);
    g.mark = (await g.output()).length;
  }],
  ["Ctrl-D at the key wait ends the input; the page says so and offers a new game", async (g) => {
    await g.page.evaluate(() => (window.__samePage = true));
    await g.page.keyboard.down("Control");
    await g.press("d");
    await g.page.keyboard.up("Control");
    await g.page.waitForFunction(() => window.__ended.length === 1, { timeout: 5000 });
    const [message] = await g.ended();
    expect(/input ended/i.test(message) && !/status/.test(message), message);
    const shown = await g.page.evaluate(() => ({
      visible: !document.getElementById("ending").hidden,
      text: document.getElementById("ending").textContent,
      focus: document.activeElement && document.activeElement.id,
    }));
    expect(shown.visible && shown.text.includes("input ended"), JSON.stringify(shown));
    expect(shown.focus === "again", `the focus is on ${shown.focus}, not the new game's button`);
    const found = await axeViolations(g.page);
    expect(found.length === 0, `at the ending: ${found.join("\n")}`);
  }],
  ["Enter starts a new game on the same page, and the Enter is not its first key", async (g) => {
    await g.press("Enter");
    await g.waitFor("(press any key)");
    await new Promise((r) => setTimeout(r, 500));
    const after = text(await g.output(g.mark));
    expect(after === "", `the new game went on by itself: ${JSON.stringify(after)}`);
    const state = await g.page.evaluate(() => ({
      same: window.__samePage === true,
      hidden: document.getElementById("ending").hidden,
    }));
    expect(state.same, "the page was reloaded");
    expect(state.hidden, "the ending message stayed");
    await g.waitForScreenLine("Welcome to CITADEL TORVAK! I am the");
    // And the new game takes keys.
    await g.type("x");
    await g.waitFor(prompt);
  }],
]);

// ---------------------------------------------------------------------------
group("a phone", "?seed=1&pace=0", [
  ["at 390x844 the terminal has at least 40 columns, and the how-to speaks of tapping and one-letter moves", async (g) => {
    await g.page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await g.page.reload({ waitUntil: "load" });
    g.mark = 0;
    await g.waitFor("(press any key)");
    const fit = await fitted(g);
    expect(fit.columns >= 40, `${fit.columns} columns at a font of ${fit.font} px`);
    g.note(`${fit.columns} columns, font ${fit.font} px`);
    const how = await g.page.evaluate(() => ({
      touch: document.getElementById("how-touch").hidden ? "" : document.getElementById("how-touch").textContent,
      keys: !document.getElementById("how").hidden,
    }));
    expect(!how.keys && /tap/i.test(how.touch) && /Enter/.test(how.touch) && !/arrow/i.test(how.touch), JSON.stringify(how));
    const found = await axeViolations(g.page);
    expect(found.length === 0, found.join("\n"));
  }],
  ["room 17's text: every line on a row of its own, no word broken across rows", async (g) => {
    await g.type("x");
    await g.waitFor(prompt);
    await g.type("d");
    await g.press("Enter");
    const pieces = await g.waitFor(prompt);
    const shown = text(pieces);
    const room = shown.slice(shown.lastIndexOf(pageClear) + pageClear.length);
    expect(room.includes("You stumble on the ladder's rotten rungs"), room);
    for (const line of room.split("\n").slice(0, -1)) {
      if (line.trimEnd() !== "") await g.waitForScreenLine(line.trimEnd());
    }
    // In the log, the cleared screen began an entry of its own, which ends
    // with the prompt; the echo of "d" is in none.
    const entries = await g.page.evaluate(() => Array.from(document.querySelectorAll("#log p"), (p) => p.textContent));
    const last = entries[entries.length - 1];
    expect(last.startsWith(room.split("\n")[0]) && last.endsWith(prompt), `the last entry: ${JSON.stringify(last)}`);
    expect(!entries.some((e) => e.startsWith("d")), `an entry holds the echo: ${JSON.stringify(entries)}`);
  }],
  ["a long command edited across the row break shows the line that Enter sends", async (g) => {
    const junk = "x".repeat(22);
    await g.type(junk + " take rope");
    await g.waitFor("rope");
    const { columns } = await fitted(g);
    expect(prompt.length + junk.length + 10 > columns, `the line fits on one row of ${columns}`);
    await g.press("Home");
    for (let i = 0; i <= junk.length; i++) await g.press("Delete");
    await g.waitForScreenLine(prompt + "take rope");
    const screen = await g.screen();
    expect(!screen.includes("xxx") && !/^ ?rope$/m.test(screen), `left on the screen:\n${screen}`);
    await g.press("Enter");
    await g.waitFor("I see nothing to pick up\n");
    await g.waitFor(prompt);
  }],
  ["text that arrives without key events (insertText) reaches the game", async (g) => {
    // As dictation types: the browser's own insertText, its input events
    // and no key event at all.
    await g.page.evaluate(() => {
      document.querySelector("#terminal textarea").focus();
      document.execCommand("insertText", false, "take rope");
    });
    await g.waitForScreenLine(prompt + "take rope");
    await g.press("Enter");
    await g.waitFor("I see nothing to pick up\n");
    await g.waitFor(prompt);
    const labelled = await g.page.evaluate(() => document.querySelector("#terminal textarea").getAttribute("aria-label"));
    expect(labelled === "Command", `the input is labelled ${JSON.stringify(labelled)} at the prompt`);
  }],
  ["leaving the terminal shows that typing goes nowhere; a tap brings the keyboard back", async (g) => {
    await g.page.evaluate(() => document.activeElement.blur());
    const away = await g.page.evaluate(() => !document.getElementById("unfocused").hidden);
    expect(away, "no notice once the terminal lost the focus");
    await g.page.tap("#terminal");
    const back = await g.page.evaluate(() => ({
      notice: !document.getElementById("unfocused").hidden,
      focused: document.activeElement && document.activeElement.classList.contains("xterm-helper-textarea"),
    }));
    expect(back.focused && !back.notice, JSON.stringify(back));
  }],
  ["on a wide screen the font grows within its bounds", async (g) => {
    await g.page.setViewport({ width: 1280, height: 900 });
    await g.page.waitForFunction(() => Number(document.getElementById("terminal").dataset.columns) < 120, { timeout: 3000 })
      .catch(() => {});
    const fit = await fitted(g);
    expect(fit.font > 16 && fit.font <= 22 && 40 / fit.columns >= 0.35, JSON.stringify(fit));
    g.note(`${fit.columns} columns, font ${fit.font} px`);
  }],
]);

group("settings in the address that are not taken", "?seed=abc&pace=900", [
  ["the page says which, and the game plays", async (g) => {
    await g.waitFor("(press any key)");
    const said = await g.page.evaluate(() => {
      const n = document.getElementById("notices");
      return n.hidden ? "" : n.textContent;
    });
    expect(said.includes("seed=abc was not taken") && said.includes("pace=900 was not taken"), JSON.stringify(said));
    const found = await axeViolations(g.page);
    expect(found.length === 0, found.join("\n"));
  }],
]);

// ---------------------------------------------------------------------------
const win = winningGame();
for (const size of sizes) {
  group(`a seeded winning game, on ${size.name}`, `?seed=${win.seed}&pace=0`, [
    ["the moves of the winning game reach the escape and the page's ending", async (g) => {
      const asked = await play(g, win.moves);
      const last = text(await g.waitFor("BRAVO!"));
      expect(last.includes("You smell fresh air and see sunlight!"), last);
      await g.page.waitForFunction(() => window.__ended.length === 1, { timeout: 5000 });
      const [message] = await g.ended();
      expect(/escaped/i.test(message) && !/status/.test(message), message);
      // Every prompt and question reached the log for screen readers.
      const counts = await g.page.evaluate((asks) => {
        const shown = window.__out.map((p) => p.text).join("");
        const logged = document.getElementById("log").textContent;
        const count = (t, a) => t.split(a).length - 1;
        return asks.map((a) => [a, count(shown, a), count(logged, a)]);
      }, [...new Set(asked)]);
      for (const [ask, shown, logged] of counts) {
        expect(shown > 0 && logged === shown, `${JSON.stringify(ask)}: ${shown} on the screen, ${logged} in the log`);
      }
      g.note(counts.map(([a, n]) => `${n} × ${a.trim()}`).join(", "));
      if (size === sizes[1]) await g.page.screenshot({ path: path.join(outDir, "screenshot-escape.png") });
    }],
    ["Save transcript saves the game's text with the lines typed, as the game's own transcript has them", async (g) => {
      const saved = await savedFile(g, () => g.page.click("#save-transcript"));
      const wanted = transcriptText(win.transcript);
      const at = [...wanted].findIndex((c, i) => saved[i] !== c);
      expect(saved === wanted, `the saved text differs from tests/transcripts/win.out at ${at}: ` +
        `${JSON.stringify(saved.slice(Math.max(0, at - 60), at + 60))}, not ${JSON.stringify(wanted.slice(Math.max(0, at - 60), at + 60))}`);
      g.note(`${saved.length} characters`);
    }],
  ], size.viewport);
}

// ---------------------------------------------------------------------------
// After one visit the service worker holds the site: with the site's server
// gone, a reload still loads the game, and it plays.
apart("offline (?seed=1&pace=0)", async ({ browser, site, check }) => {
  const own = await serve(site);
  let g = null;
  try {
    await check("after one visit, a reload with the network off plays", async () => {
      g = await GamePage.open(browser, own.url + "?seed=1&pace=0");
      await g.waitFor("(press any key)");
      await g.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 }).catch(() => {
        throw new CheckFailed("no service worker took the page over");
      });
      const caches = await g.page.evaluate(() => window.caches.keys());
      expect(caches.length === 1 && /^torvak \/ [0-9a-f]{16}$/.test(caches[0]), `caches ${JSON.stringify(caches)}`);
      own.stop();
      await g.page.reload({ waitUntil: "load" });
      g.mark = 0;
      await g.waitFor("(press any key)");
      await g.type("x");
      await g.waitFor(prompt);
      await g.type("take rope");
      await g.press("Enter");
      await g.waitFor("I see nothing to pick up\n");
      expect(g.errors.length === 0, `errors in the page: ${g.errors.join("; ")}`);
    });
  } finally {
    if (g) await g.page.close();
    own.stop();
  }
});

// The faults found by playing the page as players would, and the page's
// controls and reading comfort.
await import("./faults.mjs");
await import("./phones.mjs");
await import("./comfort.mjs");
await import("./keeping.mjs");
await import("./undo.mjs");

// ---------------------------------------------------------------------------
// The site before any game: the page's files and nothing else, light enough
// to load over a slow line.
// The page's own scripts are web/*.js.
const pageScripts = readdirSync(path.join(path.dirname(fileURLToPath(import.meta.url)), "..")).filter((n) => n.endsWith(".js"));
const siteFiles = [...pageScripts, "addon-fit.js", "index.html", "manifest.webmanifest", "sw.js", "torvak-192.png", "torvak-512.png",
  "torvak.js", "torvak.svg", "torvak.wasm", "xterm.css", "xterm.js"].sort();
const weightLimit = 400 * 1000;  // bytes, gzip-compressed, all files together
let failed = 0;
{
  const { files, total } = siteWeight(site);
  const names = files.map((f) => f.name);
  const title = `the site holds the page's files alone, ${total.gzip} bytes gzip-compressed in all`;
  if (JSON.stringify(names) !== JSON.stringify(siteFiles)) {
    console.log(`  FAIL  ${title}\n        the files are ${names.join(", ")}`);
    failed++;
  } else if (total.gzip > weightLimit) {
    console.log(`  FAIL  ${title}\n        more than ${weightLimit}`);
    failed++;
  } else {
    console.log(`  ok    ${title}`);
  }
}

// One check: ok, or FAIL and why; whether it passed.
async function check(title, body, notes = () => []) {
  try {
    await body();
    const said = notes();
    console.log(`  ok    ${title}${said.length ? ` (${said.join(", ")})` : ""}`);
    return true;
  } catch (error) {
    console.log(`  FAIL  ${title}\n        ${error.message.replace(/\n/g, "\n        ")}`);
    failed++;
    return false;
  }
}

// A game's steps, in order, in one page; a failed step ends the group.
async function playGroup(browser, serverUrl, { address, steps, viewport, init }) {
  const g = await GamePage.open(browser, serverUrl + address, viewport, init);
  const outside = [];
  g.page.on("request", (r) => {
    if (!r.url().startsWith(serverUrl) && !r.url().startsWith("data:")) outside.push(r.url());
  });
  let broken = false;
  for (const [title, body] of steps) {
    if (broken) {
      console.log(`  skip  ${title}`);
      continue;
    }
    broken = !(await check(title, async () => {
      await body(g);
      expect(g.errors.length === 0, `errors in the page: ${g.errors.join("; ")}`);
      expect(outside.length === 0, `requests outside the site: ${outside.join(", ")}`);
    }, () => g.notes.splice(0)));
  }
  await g.page.close();
}

// Only the groups whose names match the third argument, when there is one.
const only = process.argv[4] ? new RegExp(process.argv[4], "i") : null;
const server = await serve(site);
const chromium = await launch();
try {
  for (const g of groups) {
    if (only && !only.test(g.name)) continue;
    const where = g.viewport ? `, ${g.viewport.width}x${g.viewport.height}` : "";
    console.log(`${g.name}${g.address !== undefined ? ` (${g.address}${where})` : ""}`);
    // Each group in a context of its own: nothing kept by one (settings,
    // caches, service workers) reaches the next.
    const context = await chromium.browser.createBrowserContext();
    try {
      if (g.run) await g.run({ browser: context, site, outDir, check, url: server.url });
      else await playGroup(context, server.url, g);
    } finally {
      await context.close();
    }
  }
} finally {
  await chromium.close();
  server.stop();
}
console.log(failed ? `${failed} failed` : "all passed");
process.exit(failed ? 1 : 0);
