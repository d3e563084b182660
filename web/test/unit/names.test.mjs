// The names of what the page keeps: one game for each copy of the site,
// whose pieces no other copy's game claims, and the reader's settings,
// read before the page is drawn under the same name as the modules keep
// them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { gameName, ofGame, settingName, sitePath, versionName } from "../../names.js";
import { store, stored } from "../../settings.js";

test("the site's path is the folder of the page's address, whatever follows it", () => {
  const cases = [
    ["https://example.org/", "/"],
    ["https://example.org/?seed=1&pace=0", "/"],
    ["https://example.org/index.html", "/"],
    ["https://example.org/games/torvak/", "/games/torvak/"],
    ["https://example.org/games/torvak/index.html?seed=5#x", "/games/torvak/"],
    ["http://127.0.0.1:8000/a/", "/a/"],
  ];
  for (const [address, path] of cases) assert.equal(sitePath(address), path, address);
});

test("a game's names are its own: the index, its pieces and what is set aside, not another copy's", () => {
  const a = gameName("/a/");
  assert.equal(a, "torvak-game /a/");
  const cases = [
    ["torvak-game /a/", true],
    ["torvak-game /a/ 3.0", true],
    ["torvak-game /a/ 3.12", true],
    ["torvak-game /a/ set aside 1", true],
    [null, true], // the storage cleared
    ["torvak-game /a/b/", false],
    ["torvak-game /a/b/ 1.0", false],
    ["torvak-game /", false],
    ["torvak-game /ab/ 1.0", false],
    ["torvak-colours", false],
    [versionName("/a/"), false],
  ];
  for (const [name, ours] of cases) assert.equal(ofGame(a, name), ours, String(name));
  assert.equal(ofGame(gameName("/"), "torvak-game /a/ 1.0"), false, "the root's game claims a copy's piece");
});

test("the settings and the version are the names the page has always used", () => {
  assert.equal(settingName("colours"), "torvak-colours");
  assert.equal(settingName("text-size"), "torvak-text-size");
  assert.equal(versionName("/a/"), "torvak-version /a/");
});

test("the colours chosen are read before the page is drawn under the name the page keeps them", () => {
  const page = readFileSync(new URL("../../index.html", import.meta.url), "utf8");
  const early = page.slice(page.indexOf("<script>"), page.indexOf("</script>"));
  const read = /localStorage\.getItem\("([^"]+)"\)/.exec(early);
  assert.ok(read, "the page's first script reads no setting");
  assert.equal(read[1], settingName("colours"));
});

test("a storage that throws is no setting, and keeping one in it changes nothing", () => {
  const refusing = {
    getItem() {
      throw new Error("SecurityError");
    },
    setItem() {
      throw new Error("QuotaExceededError");
    },
  };
  assert.equal(stored("torvak-colours", refusing), null);
  assert.doesNotThrow(() => store("torvak-colours", "dark", refusing));
  const values = new Map();
  const working = { getItem: (k) => values.get(k) ?? null, setItem: (k, v) => values.set(k, v) };
  assert.equal(stored("torvak-colours", working), null);
  store("torvak-colours", "dark", working);
  assert.equal(stored("torvak-colours", working), "dark");
});
