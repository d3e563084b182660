// The page around the game: its controls (reachable by keyboard, labelled,
// clean under axe-core), a new game that asks before it discards one under
// way, the storage the browser is asked to keep, and reading comfort: the
// colours as the system prefers or as chosen, the size of the text, both
// remembered, the hidden input's font and the terminal's fonts. Each at a
// phone's size and at a desktop's.
import { CheckFailed, expect, prompt, sleep, sizes, group, expectAxeClean, play, expectUnbroken, screenLines, fitted } from "./checks.mjs";

// The relative luminance of a CSS colour "rgb(r, g, b)".
function luminance(colour) {
  const [r, g, b] = colour.match(/\d+(\.\d+)?/g).slice(0, 3).map((c) => {
    const v = Number(c) / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// The colours of the page and of the terminal's screen, light or dark.
const colours = (g) =>
  g.page.evaluate(() => ({
    page: getComputedStyle(document.body).backgroundColor,
    screen: getComputedStyle(document.querySelector("#terminal .xterm-scrollable-element")).backgroundColor,
    text: getComputedStyle(document.querySelector("#terminal .xterm-rows")).color,
  }));
async function expectColours(g, wanted) {
  let seen = null;
  for (let i = 0; i < 20; i++) {
    seen = await colours(g);
    const light = [seen.page, seen.screen].every((c) => luminance(c) > 0.5) && luminance(seen.text) < 0.2;
    const dark = [seen.page, seen.screen].every((c) => luminance(c) < 0.1) && luminance(seen.text) > 0.5;
    if ((wanted === "light" && light) || (wanted === "dark" && dark)) return;
    await sleep(50);
  }
  throw new CheckFailed(`not ${wanted}: ${JSON.stringify(seen)}`);
}
const prefer = (g, scheme) => g.page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
const choose = (g, choice) => g.page.select("#colours", choice);

async function reload(g) {
  await g.page.reload({ waitUntil: "load" });
  g.mark = 0;
  await g.waitFor("(press any key)");
}

// The page asks the browser to keep its storage.
function notePersist() {
  window.__persistAsked = 0;
  if (navigator.storage && navigator.storage.persist) {
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => {
      window.__persistAsked++;
      return persist();
    };
  }
}

for (const size of sizes) {
  group(`colours, on ${size.name}`, "?seed=1&pace=0", [
    ["light when the system prefers light, dark when it prefers dark; both clean under axe-core", async (g) => {
      await g.waitFor("(press any key)");
      for (const scheme of ["light", "dark"]) {
        await prefer(g, scheme);
        await expectColours(g, scheme);
        await expectAxeClean(g.page, `in the ${scheme} colours`);
      }
    }],
    ["a choice of colours holds against the system's, and is remembered", async (g) => {
      await prefer(g, "light");
      await choose(g, "dark");
      await expectColours(g, "dark");
      await reload(g);
      await expectColours(g, "dark");
      const chosen = await g.page.evaluate(() => document.getElementById("colours").value);
      expect(chosen === "dark", `after a reload the choice is ${chosen}`);
      await choose(g, "system");
      await expectColours(g, "light");
      await choose(g, "light");
      await prefer(g, "dark");
      await expectColours(g, "light");
    }],
  ], size.viewport);

  group(`the size of the text, on ${size.name}`, "?seed=47&pace=0", [
    ["larger and smaller text, remembered; the game's long lines still break between words", async (g) => {
      await g.waitFor("(press any key)");
      const normal = await fitted(g);
      await g.page.click("#larger");
      await g.page.click("#larger");
      await sleep(200);
      const large = await fitted(g);
      expect(large.font > normal.font && large.columns < normal.columns, `${JSON.stringify(normal)}, then ${JSON.stringify(large)}`);
      await reload(g);
      const again = await fitted(g);
      expect(again.font === large.font, `after a reload the font is ${again.font} px, not ${large.font} px`);
      await play(g, ["x", "d", "e"]);
      await g.waitFor(prompt);
      // From the bear's warning on: the top of the screen may have scrolled off.
      const lines = await screenLines(g);
      await expectUnbroken(g, lines.slice(lines.findIndex((l) => l.includes("Look out!"))), `at ${large.columns} columns`);
      for (let i = 0; i < 4; i++) await g.page.click("#smaller");
      await sleep(200);
      const small = await fitted(g);
      expect(small.font < normal.font, `smaller: ${JSON.stringify(small)}`);
      g.note(`${normal.font} px normally, ${large.font} px larger, ${small.font} px smaller`);
    }],
  ], size.viewport);

  group(`the terminal's fonts, on ${size.name}`, "?seed=1&pace=0", [
    ["the hidden input's font is at least 16 px, so that a phone does not zoom in on it", async (g) => {
      const font = await g.page.evaluate(() => getComputedStyle(document.querySelector("#terminal textarea")).fontSize);
      expect(parseFloat(font) >= 16, `the input's font is ${font}`);
    }],
    ["the terminal's fonts are real font names, and one of them draws it here", async (g) => {
      const found = await g.page.evaluate(() => {
        const family = getComputedStyle(document.querySelector("#terminal .xterm-rows")).fontFamily;
        const names = family.split(",").map((n) => n.trim().replace(/^["']|["']$/g, ""));
        const generic = ["monospace", "ui-monospace", "serif", "sans-serif"];
        // A font that is installed draws the probe unlike the fallback does.
        const width = (font) => {
          const probe = document.createElement("span");
          probe.style.cssText = "position:absolute;font-size:40px;white-space:pre";
          probe.style.fontFamily = font;
          probe.textContent = "iiiiiWWWWW";
          document.body.appendChild(probe);
          const w = probe.getBoundingClientRect().width;
          probe.remove();
          return w;
        };
        const installed = names.filter((n) => !generic.includes(n) && width(`"${n}", serif`) !== width("serif"));
        return { names, invented: names.filter((n) => /^[a-z]+(-[a-z]+)+$/.test(n) && !generic.includes(n)), installed };
      });
      expect(found.invented.length === 0, `no such fonts: ${found.invented.join(", ")}`);
      expect(found.installed.length > 0, `none of ${found.names.join(", ")} is installed here`);
      g.note(`drawn in ${found.installed[0]}`);
    }],
  ], size.viewport);

  group(`the page's controls, on ${size.name}`, "?seed=1&pace=0", [
    ["New game, Save transcript, Download recording, Load recording, the text size and the colours: in order after the terminal, labelled, clean under axe-core", async (g) => {
      await g.waitFor("(press any key)");
      await g.page.focus("#terminal textarea");
      const order = [];
      for (let i = 0; i < 8; i++) {
        await g.press("Tab");
        order.push(await g.page.evaluate(() => {
          const e = document.activeElement;
          const label = e.labels && e.labels.length ? e.labels[0].textContent : "";
          const group = e.closest("[role=group]");
          const groupName = group ? document.getElementById(group.getAttribute("aria-labelledby")).textContent : "";
          return `${e.id}: ${[groupName, label || e.textContent].filter(Boolean).join(" ").trim()}`;
        }));
      }
      // Undo and Redo are disabled at the welcome: nothing to take back.
      const wanted = ["new-game: New game", "saves: Saves", "save-transcript: Save transcript", "save-recording: Download recording",
        "load-recording: Load recording", "smaller: Text smaller", "larger: Text larger", "colours: Colours"];
      expect(JSON.stringify(order) === JSON.stringify(wanted), `Tab goes through ${JSON.stringify(order)}`);
      await expectAxeClean(g.page, "with the controls");
    }],
    ["the browser is asked to keep the page's storage", async (g) => {
      const asked = await g.page.evaluate(() => window.__persistAsked);
      expect(asked === 1, `navigator.storage.persist() asked ${asked} times`);
    }],
  ], size.viewport, notePersist);
}

for (const size of sizes) {
  group(`a new game, on ${size.name}`, "?seed=1&pace=0", [
    ["with nothing typed yet, New game starts one at once", async (g) => {
      await g.waitFor("(press any key)");
      await g.page.click("#new-game");
      await g.waitFor("(press any key)");
      const open = await g.page.evaluate(() => document.getElementById("discard").open);
      expect(!open, "it asked first");
    }],
    ["with a game under way, it asks first; Keep playing goes on with it", async (g) => {
      await play(g, ["x", "d", "take rope"]);
      await g.waitFor("I see nothing to pick up\n");
      await g.waitFor(prompt);
      await g.page.click("#new-game");
      const asked = await g.page.evaluate(() => {
        const d = document.getElementById("discard");
        return { open: d.open, modal: d.matches(":modal"), text: d.textContent.replace(/\s+/g, " ").trim() };
      });
      expect(asked.open && asked.modal && /will be lost/.test(asked.text), JSON.stringify(asked));
      await expectAxeClean(g.page, "with the question");
      await g.page.click("#discard button[value=keep]");
      const kept = await g.page.evaluate(() => !document.getElementById("discard").open);
      expect(kept, "the question stayed");
      await g.page.focus("#terminal textarea");
      await g.type("take rope");
      await g.press("Enter");
      await g.waitFor("I see nothing to pick up\n");
      await g.waitFor(prompt);
    }],
    ["Start a new game starts one on the same page", async (g) => {
      await g.page.evaluate(() => (window.__samePage = true));
      await g.page.click("#new-game");
      await g.page.click("#discard button[value=new]");
      await g.waitFor("(press any key)");
      await g.waitForScreenLine("Welcome to CITADEL TORVAK! I am the");
      const state = await g.page.evaluate(() => ({
        same: window.__samePage === true,
        log: document.getElementById("log").textContent,
        focused: document.activeElement.classList.contains("xterm-helper-textarea"),
      }));
      expect(state.same, "the page was reloaded");
      expect(!state.log.includes("take rope"), "the log still holds the game before");
      expect(state.focused, "the keyboard is not on the game");
      await g.type("x");
      await g.waitFor(prompt);
    }],
  ], size.viewport);
}
