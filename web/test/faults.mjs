// The faults found by playing the page as players would, on a desktop, on
// phones, with the accessibility tree a screen reader reads, offline and
// across a new version: each is checked at a phone's size and at a
// desktop's, and each check failed on the page before its mend.
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { createHash } from "node:crypto";
import { tmpdir } from "node:os";
import path from "node:path";
import { serve, launch, GamePage } from "./browser.mjs";
import {
  CheckFailed, expect, prompt, sleep, phone, desktop, sizes, group, apart, expectAxeClean, play, awaitQuestion,
  expectUnbroken, screenLines, fitted,
} from "./checks.mjs";

// Seed 47: down the ladder to room 17, then east into the corridor, where a
// cave bear waits: "         Look out! There is a cave bear here!" is 45
// columns wide, and "        Dexterity - 12  Intelligence - 10" 41.
const bearSeed = "?seed=47&pace=0";
const toTheBear = ["x", "d", "e"];
const toTheFight = [...toTheBear, "fight cave"];
const fightQuestion = "with (2)? ";
const ladderRoom = "You stumble on the ladder's rotten rungs";
const corridor = "You are in a long, empty corridor.";

// Wait until the terminal has been fitted to the window, and the game's
// screen drawn again (the page wakes the game at a new width).
async function resized(g, viewport) {
  const before = await fitted(g);
  await g.page.setViewport(viewport);
  await g.page
    .waitForFunction(
      (before) => {
        const box = document.getElementById("terminal");
        return Number(box.dataset.columns) !== before.columns || Number(box.dataset.rows) !== before.rows;
      },
      { timeout: 3000, polling: 20 },
      before,
    )
    .catch(() => {});
  await sleep(200);
}

// ---------------------------------------------------------------------------
// The game's lines reach 45 columns, more than a phone's 40: each breaks at
// its last space, on a fresh page and after the window changes its width.
const widths = [
  { start: sizes[0], others: [phone(360, 740), phone(320, 640), phone(412, 915)] },
  { start: sizes[1], others: [desktop(600, 800), desktop(400, 800), desktop(330, 700)] },
];
for (const { start, others } of widths) {
  group(`no word or number broken across rows, on ${start.name} and narrower`, bearSeed, [
    ["the cave bear's warning and the attributes of two digits", async (g) => {
      await play(g, toTheBear);
      await g.waitFor(prompt);
      const lines = await screenLines(g);
      expect(lines.some((l) => l.includes("cave bear here!")), `not the bear's room: ${lines.join("\n")}`);
      await expectUnbroken(g, lines, `at ${start.viewport.width}x${start.viewport.height}`);
      for (const viewport of others) {
        await resized(g, viewport);
        await expectUnbroken(g, lines, `at ${viewport.width}x${viewport.height}`);
        g.note(`${viewport.width} px: ${(await fitted(g)).columns} columns`);
      }
    }],
  ], start.viewport);
}

// ---------------------------------------------------------------------------
// A copy of the site in dir, dated a month back, as a static server that
// has had the same files for a while serves them; as another version of it
// when mark is given: the page carries the mark, its worker a version of its
// own, and the files are new.
function copySite(site, dir, mark) {
  mkdirSync(dir, { recursive: true });
  for (const name of readdirSync(site)) copyFileSync(path.join(site, name), path.join(dir, name));
  if (!mark) {
    const old = new Date(Date.now() - 30 * 24 * 3600 * 1000);
    for (const name of readdirSync(dir)) utimesSync(path.join(dir, name), old, old);
    return;
  }
  const page = path.join(dir, "index.html");
  writeFileSync(page, readFileSync(page, "utf8").replace("<head>", `<head>\n<meta name="torvak-mark" content="${mark}">`));
  const worker = path.join(dir, "sw.js");
  const version = createHash("sha256").update(mark).digest("hex").slice(0, 16);
  writeFileSync(worker, readFileSync(worker, "utf8").replace(/\b[0-9a-f]{16}\b/, version));
}

const controlled = (g) =>
  g.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 }).catch(() => {
    throw new CheckFailed("no service worker took the page over");
  });

// The page once it shows the version marked mark, with the notice that a
// new version has come: the page may move to it by itself, so it is asked
// again across its own reloads.
async function onVersion(g, mark) {
  let seen = null;
  for (let i = 0; i < 150; i++) {
    seen = await g.page.evaluate(() => ({
      mark: document.querySelector('meta[name="torvak-mark"]')?.content ?? "",
      notice: document.getElementById("notices").hidden ? "" : document.getElementById("notices").textContent,
    })).catch(() => null);
    if (seen && seen.mark === mark && /new version/i.test(seen.notice)) return;
    await sleep(100);
  }
  throw new CheckFailed(`the page is not the version ${JSON.stringify(mark)} with its notice: ${JSON.stringify(seen)}`);
}

// The kept game's screen once the page has gone on with it, and where the
// game waits.
async function goneOn(g) {
  g.mark = 0;
  const question = await awaitQuestion(g, -1);
  await sleep(150);
  return { ask: question.ask, rows: (await g.rows()).join("\n").trimEnd() };
}
function expectSameScreen(after, before, where) {
  expect(after.ask === before.ask && after.rows === before.rows, `${where} the page shows\n${after.rows}\nnot\n${before.rows}`);
}

// A player comes back after a new version of the site is published: at a
// reload of the page left open, in a tab opened again, and in the browser
// started again on the same profile. The worker looks for the new version
// at each visit, and the page, untouched yet, moves to it at once: the
// first visit plays the new version (before its mend, a new tab or a
// browser started again played the old one at every visit, and an open
// page took three reloads), says that it has come, and goes on with the
// game kept.
for (const size of sizes) {
  apart(`a new version reaches a returning player, on ${size.name}`, async ({ browser, site, check }) => {
    const root = mkdtempSync(path.join(tmpdir(), "torvak-site-"));
    const own = await serve(root);
    const address = own.url + "game/?seed=1&pace=0";
    let g = null;
    try {
      await check("a reload of the page left open plays the new version, with its notice, and the game goes on", async () => {
        copySite(site, path.join(root, "game"));
        g = await GamePage.open(browser, address, size.viewport);
        await play(g, ["x", "d"]);
        await controlled(g);
        const before = await goneOn(g);
        copySite(site, path.join(root, "game"), "the first new version");
        await g.page.reload({ waitUntil: "load" });
        await onVersion(g, "the first new version");
        expectSameScreen(await goneOn(g), before, "after the reload");
        expect(g.errors.length === 0, `errors in the page: ${g.errors.join("; ")}`);
      });
      await check("a tab closed and opened again plays the new version at its first visit, and the game goes on", async () => {
        await play(g, ["e"]);
        const before = await goneOn(g);
        await g.page.close();
        copySite(site, path.join(root, "game"), "the second new version");
        g = await GamePage.open(browser, address, size.viewport);
        await onVersion(g, "the second new version");
        expectSameScreen(await goneOn(g), before, "in the tab opened again");
        expect(g.errors.length === 0, `errors in the page: ${g.errors.join("; ")}`);
      });
    } finally {
      if (g) await g.page.close().catch(() => {});
      own.stop();
      rmSync(root, { recursive: true, force: true });
    }
  });

  apart(`a new version after the browser is started again, on ${size.name}`, async ({ site, check }) => {
    const root = mkdtempSync(path.join(tmpdir(), "torvak-site-"));
    const profile = mkdtempSync(path.join(tmpdir(), "torvak-profile-"));
    const own = await serve(root);
    const address = own.url + "game/?seed=1&pace=0";
    let chromium = null;
    try {
      await check("the browser started again on the same profile plays the new version at its first visit, and the game goes on", async () => {
        copySite(site, path.join(root, "game"));
        chromium = await launch({ profile });
        let g = await GamePage.open(chromium.browser, address, size.viewport);
        await play(g, ["x", "d", "e"]);
        await controlled(g);
        const before = await goneOn(g);
        await chromium.close();
        chromium = null;
        copySite(site, path.join(root, "game"), "the new version");
        chromium = await launch({ profile });
        g = await GamePage.open(chromium.browser, address, size.viewport);
        await onVersion(g, "the new version");
        expectSameScreen(await goneOn(g), before, "in the browser started again");
        expect(g.errors.length === 0, `errors in the page: ${g.errors.join("; ")}`);
      });
    } finally {
      if (chromium) await chromium.close();
      own.stop();
      rmSync(root, { recursive: true, force: true });
      rmSync(profile, { recursive: true, force: true });
    }
  });

  apart(`two copies of the site on one origin, on ${size.name}`, async ({ browser, site, check }) => {
    const root = mkdtempSync(path.join(tmpdir(), "torvak-site-"));
    copySite(site, path.join(root, "a"), "a");
    copySite(site, path.join(root, "b"), "b");
    const own = await serve(root);
    try {
      await check("each keeps its own cache: after a visit to both, /a/ plays offline", async () => {
        for (const copy of ["a", "b"]) {
          const g = await GamePage.open(browser, own.url + copy + "/?seed=1&pace=0", size.viewport);
          await g.waitFor("(press any key)");
          await controlled(g);
          await g.page.close();
        }
        own.stop();
        const g = await GamePage.open(browser, own.url + "a/?seed=1&pace=0", size.viewport).catch((e) => {
          throw new CheckFailed(`/a/ does not load offline: ${e.message}`);
        });
        try {
          await g.waitFor("(press any key)", { timeout: 5000 });
          await g.type("x");
          await g.waitFor(prompt);
          const caches = await g.page.evaluate(() => caches.keys());
          expect(caches.filter((n) => n.includes("/a/")).length === 1 && caches.filter((n) => n.includes("/b/")).length === 1,
            `caches ${JSON.stringify(caches)}`);
        } finally {
          await g.page.close();
        }
      });
    } finally {
      own.stop();
      rmSync(root, { recursive: true, force: true });
    }
  });
}

// A finger drawn down the terminal, from its top to its foot, times times.
async function swipeDown(g, times) {
  const box = await g.page.evaluate(() => {
    const r = document.getElementById("terminal").getBoundingClientRect();
    return { x: r.left + r.width / 2, top: r.top + 10, bottom: r.bottom - 10 };
  });
  for (let i = 0; i < times; i++) {
    await g.page.touchscreen.touchStart(box.x, box.top);
    await g.page.touchscreen.touchMove(box.x, (box.top + box.bottom) / 2);
    await g.page.touchscreen.touchMove(box.x, box.bottom);
    await g.page.touchscreen.touchEnd();
  }
}

// ---------------------------------------------------------------------------
// Short windows: a phone turned to landscape, a desktop zoomed to 200%. The
// font fits the height too, so that a fight's question shows the monster's
// attributes and the player's above it; scrolling back (a finger on a touch
// screen, Page Up at a keyboard) shows the rest of the screen.
const shortWindows = [
  { name: "a phone in landscape, 844x390", viewport: phone(844, 390), scroll: "touch" },
  { name: "a phone in landscape, 740x360", viewport: phone(740, 360), scroll: "touch" },
  { name: "a desktop zoomed to 200%, 1280x800", viewport: desktop(640, 400, 2), scroll: "keys" },
];
for (const size of shortWindows) {
  group(`a fight's question in a short window, on ${size.name}`, bearSeed, [
    ["the monster's attributes and the question are on the screen together", async (g) => {
      await play(g, toTheFight);
      await g.waitFor(fightQuestion);
      await g.waitForScreenLine("The cave bear has the following");
      await g.waitForScreenLine("with (2)?");
      const fit = await fitted(g);
      expect(fit.rows >= 16, `${fit.rows} rows`);
      g.note(`${fit.rows} rows, ${fit.columns} columns, font ${fit.font} px`);
    }],
    [size.scroll === "touch" ? "a finger drawn down the terminal scrolls back" : "Page Up scrolls back, Page Down forward", async (g) => {
      if (size.scroll === "touch") {
        await swipeDown(g, 3);
      } else {
        for (let i = 0; i < 3; i++) await g.press("PageUp");
      }
      await g.waitForScreenLine(corridor).catch(() => {
        throw new CheckFailed("the top of the screen did not come back");
      });
      if (size.scroll === "keys") {
        for (let i = 0; i < 3; i++) await g.press("PageDown");
        await g.waitForScreenLine("with (2)?");
      }
    }],
  ], size.viewport);
}

// ---------------------------------------------------------------------------
// Turned to landscape, or made short, the game goes on for a room or two,
// and then back: the screen shows the current room, nothing of the one
// before it that scrolled off in the short window.
const turns = [
  { name: sizes[0].name, there: sizes[0].viewport, turned: phone(844, 390) },
  { name: sizes[1].name, there: sizes[1].viewport, turned: desktop(1280, 420) },
];
for (const { name, there, turned } of turns) {
  group(`turned and back, on ${name}`, bearSeed, [
    ["the screen shows the current room alone", async (g) => {
      await play(g, ["x"]);
      await g.waitFor(prompt);
      await resized(g, turned);
      await play(g, ["d", "e"]);
      await g.waitFor(prompt);
      await resized(g, there);
      const rows = await g.rows();
      expect(!rows.some((r) => r.includes(ladderRoom)), `the room before shows:\n${rows.join("\n")}`);
      await g.waitForScreenLine(corridor);
    }],
  ], there);
}

// ---------------------------------------------------------------------------
// Scrolled back, the terminal shows the screen it is on, from its top, and
// no piece of an earlier one: in short windows, where the game's screens
// run past the terminal's foot.
const shortOnes = [
  { name: "a phone in landscape, 844x390", viewport: phone(844, 390) },
  { name: "a short desktop window, 1280x420", viewport: desktop(1280, 420) },
];
for (const size of shortOnes) {
  group(`scrolling back, on ${size.name}`, bearSeed, [
    ["a screen longer than the terminal scrolls back to its own top, and no further", async (g) => {
      await play(g, toTheFight);
      await g.waitFor(fightQuestion);
      const { rows } = await fitted(g);
      // A finger on a touch screen, the mouse's wheel on a desktop.
      if (size.viewport.hasTouch) await swipeDown(g, 5);
      else {
        const box = await g.page.$("#terminal");
        const { x, y } = await box.boundingBox();
        await g.page.mouse.move(x + 50, y + 50);
        for (let i = 0; i < 10; i++) await g.page.mouse.wheel({ deltaY: -2000 });
      }
      await sleep(300);
      const shown = await g.rows();
      expect(shown[0] === corridor, `the first of ${rows} rows scrolled back is ${JSON.stringify(shown[0])}:\n${shown.join("\n")}`);
    }],
  ], size.viewport);
}

// ---------------------------------------------------------------------------
// The keyboard: Tab leaves the terminal (and Shift+Tab comes back), and the
// browser keeps every key the game has no use for; the game keeps its own.
const browserKeys = [["Escape"], ["F5"], ["F11"], ["Control", "f"], ["Control", "p"], ["Control", "s"],
  ["Control", "r"], ["Control", "l"], ["Control", "c"], ["Control", "v"]];
async function press(g, keys) {
  for (const k of keys.slice(0, -1)) await g.page.keyboard.down(k);
  await g.press(keys[keys.length - 1]);
  for (const k of keys.slice(0, -1).reverse()) await g.page.keyboard.up(k);
}
for (const size of sizes) {
  group(`the keyboard, on ${size.name}`, "?seed=1&pace=0", [
    ["Tab leaves the terminal for the page's controls, Shift+Tab comes back", async (g) => {
      await play(g, ["x"]);
      await g.waitFor(prompt);
      await g.page.focus("#terminal textarea");
      await g.press("Tab");
      const away = await g.page.evaluate(() => document.activeElement.id);
      expect(away === "new-game", `Tab went to ${JSON.stringify(away)}`);
      await press(g, ["Shift", "Tab"]);
      const back = await g.page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea"));
      expect(back, "Shift+Tab did not come back to the terminal");
    }],
    ["Escape, the function keys and the browser's shortcuts reach the browser", async (g) => {
      // What reaches the window and is not taken: the browser's own. (The
      // check takes it from there, so that nothing reloads or prints.)
      await g.page.evaluate(() => {
        window.__keys = [];
        window.__noteKey = (e) => {
          if (["Control", "Shift"].includes(e.key)) return;
          window.__keys.push((e.ctrlKey ? "Control+" : "") + e.key + (e.defaultPrevented ? " (taken)" : ""));
          e.preventDefault();
        };
        window.addEventListener("keydown", window.__noteKey);
      });
      for (const keys of browserKeys) await press(g, keys);
      const reached = await g.page.evaluate(() => {
        window.removeEventListener("keydown", window.__noteKey);
        return window.__keys;
      });
      const wanted = browserKeys.map((k) => k.join("+"));
      expect(JSON.stringify(reached) === JSON.stringify(wanted), `the browser got ${JSON.stringify(reached)}`);
    }],
    ["the game keeps its own keys: Ctrl+U, Ctrl+A and Ctrl+E edit the line", async (g) => {
      await g.type("rope");
      await press(g, ["Control", "a"]);
      await g.type("take ");
      await press(g, ["Control", "e"]);
      await g.waitForScreenLine(prompt + "take rope");
      await press(g, ["Control", "u"]);
      await g.waitForScreenLine(prompt.trimEnd());
      await g.type("take rope");
      await g.press("Enter");
      await g.waitFor("I see nothing to pick up\n");
    }],
  ], size.viewport);
}

// ---------------------------------------------------------------------------
// A screen reader: the line being typed is in the input, with its cursor,
// and a recalled line is heard; the log keeps the commands typed.
for (const size of sizes) {
  const touch = size.viewport.hasTouch;
  group(`the line for a screen reader, on ${size.name}`, "?seed=1&pace=0", [
    ["the log keeps the commands typed after their prompts, as a transcript does", async (g) => {
      await play(g, ["x", "d", "take rope"]);
      await g.waitFor("I see nothing to pick up\n");
      await g.waitFor(prompt);
      const log = await g.page.evaluate(() => document.getElementById("log").textContent);
      expect(log.includes(prompt + "take rope\nI see nothing to pick up\n"), `the log: ${JSON.stringify(log.slice(-300))}`);
    }],
    [touch ? "a recalled line is said in a live region" : "a recalled line, and the cursor moved, are in the input a screen reader reads", async (g) => {
      await g.page.focus("#terminal textarea");
      await g.press("ArrowUp");
      await g.waitForScreenLine(prompt + "take rope");
      if (touch) {
        const heard = await g.page.waitForFunction(() => document.getElementById("heard").textContent, { timeout: 2000 })
          .then((h) => h.jsonValue()).catch(() => "");
        expect(heard === "take rope", `the live region says ${JSON.stringify(heard)}`);
        return;
      }
      const node = async () => {
        const input = await g.page.$("#terminal textarea");
        const tree = await g.page.accessibility.snapshot({ root: input, interestingOnly: false });
        const caret = await g.page.evaluate(() => document.activeElement.selectionStart);
        return { name: tree && tree.name, value: tree && tree.value, caret };
      };
      let seen = await node();
      expect(seen.name === "Command" && seen.value === "take rope" && seen.caret === 9, `the input: ${JSON.stringify(seen)}`);
      await g.press("ArrowLeft");
      await g.press("ArrowLeft");
      await sleep(100);
      seen = await node();
      expect(seen.value === "take rope" && seen.caret === 7, `after Left, Left: ${JSON.stringify(seen)}`);
      await g.press("Enter");
      await g.waitFor("I see nothing to pick up\n");
      seen = await node();
      expect(seen.value === "" || seen.value === undefined, `after Enter the input holds ${JSON.stringify(seen.value)}`);
    }],
  ], size.viewport);
}

// ---------------------------------------------------------------------------
// A setting given twice in the address is named, and every notice says
// what the game uses.
const twice = [
  { address: "?seed=abc&seed=5", said: "seed is given 2 times: seed=5 is used." },
  { address: "?pace=0&pace=900", said: "pace is given 2 times: pace=0 is used." },
];
for (const size of sizes) {
  for (const { address, said } of twice) {
    group(`a setting given twice, on ${size.name}`, address, [
      ["the notice names it and says which value is used", async (g) => {
        await g.waitFor("(press any key)");
        const notice = await g.page.evaluate(() => document.getElementById("notices").textContent);
        expect(notice.includes(said), `the notice: ${JSON.stringify(notice)}`);
        await expectAxeClean(g.page, "with the notice");
      }],
    ], size.viewport);
  }
}

// ---------------------------------------------------------------------------
// Copying and pasting: Ctrl+C with a selection copies, Ctrl+V pastes, and
// the how-to says so.
for (const size of sizes) {
  group(`copy and paste, on ${size.name}`, "?seed=1&pace=0", [
    ["Ctrl+C copies the selected text, Ctrl+V pastes a line", async (g) => {
      const origin = new URL(g.page.url()).origin;
      await g.page.browserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
      await play(g, ["x"]);
      await g.waitFor(prompt);
      // The terminal draws what it is given a frame later: the rows are
      // measured once the prompt is on the screen, past the scroll that
      // the last lines may bring.
      await g.waitForScreenLine(prompt.trimEnd());
      await g.page.evaluate(() => navigator.clipboard.writeText(""));
      const row = await g.page.evaluate(() => {
        const rows = Array.from(document.querySelectorAll("#terminal .xterm-rows > div"));
        const r = rows.find((r) => r.textContent.startsWith("While out walking")).getBoundingClientRect();
        return { left: r.left, y: r.top + r.height / 2, width: r.width };
      });
      await g.page.mouse.move(row.left + 1, row.y);
      await g.page.mouse.down();
      await g.page.mouse.move(row.left + row.width * 0.9, row.y, { steps: 5 });
      await g.page.mouse.up();
      await g.page.focus("#terminal textarea");
      await press(g, ["Control", "KeyC"]);
      const copied = await g.page.evaluate(() => navigator.clipboard.readText());
      expect(copied.startsWith("While out walking"), `the clipboard holds ${JSON.stringify(copied)}`);
      await g.page.evaluate(() => navigator.clipboard.writeText("take rope"));
      await press(g, ["Control", "KeyV"]);
      await g.waitForScreenLine(prompt + "take rope");
      await g.press("Enter");
      await g.waitFor("I see nothing to pick up\n");
    }],
    ["the how-to says so", async (g) => {
      const how = await g.page.evaluate(() => document.getElementById("how").textContent.replace(/\s+/g, " "));
      expect(/Ctrl\+C/.test(how) && /Ctrl\+V/.test(how), `the how-to: ${JSON.stringify(how)}`);
    }],
  ], size.viewport);
}

// ---------------------------------------------------------------------------
// A phone keyboard's suggestions: the input asks for none, and the how-to
// says what to do where they come all the same.
for (const size of sizes) {
  group(`no suggestions, on ${size.name}`, "?seed=1&pace=0", [
    ["the input asks for no suggestions, corrections or capitals", async (g) => {
      const attributes = await g.page.evaluate(() => {
        const input = document.querySelector("#terminal textarea");
        return ["autocomplete", "autocorrect", "autocapitalize", "spellcheck", "writingsuggestions"].map((a) => input.getAttribute(a));
      });
      expect(JSON.stringify(attributes) === JSON.stringify(["off", "off", "off", "false", "false"]), JSON.stringify(attributes));
    }],
    ["the how-to for a touch screen says what to do with a space a suggestion adds", async (g) => {
      const how = await g.page.evaluate(() => document.getElementById("how-touch").textContent.replace(/\s+/g, " "));
      expect(/space after a word/.test(how) && /suggestions off/.test(how), `the how-to: ${JSON.stringify(how)}`);
    }],
  ], size.viewport);
}
