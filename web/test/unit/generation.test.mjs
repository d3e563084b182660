// One game at a time: a game's calls reach the page until another takes its
// place, and then do what their stand-ins say, or nothing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { connect } from "../../generation.js";

// A game's calls that note what reached the page.
function game(name, reached) {
  return connect({
    show: (text) => reached.push(`${name} show ${text}`),
    storageSet: (key) => {
      reached.push(`${name} set ${key}`);
      return "";
    },
    awaitTyped: (wake) => reached.push(`${name} waits`) && wake,
  }, {
    awaitTyped: (wake) => wake(false),
    storageSet: () => "the page plays another game now",
  });
}

test("a game's calls reach the page, with their arguments and results, until it is cut off", () => {
  const reached = [];
  const first = game("first", reached);
  first.calls.show("Welcome");
  assert.equal(first.calls.storageSet("torvak-game /"), "");
  assert.equal(first.isLive(), true);
  first.cut();
  assert.equal(first.isLive(), false);
  assert.equal(first.calls.show("more"), undefined);
  assert.equal(first.calls.storageSet("torvak-game / 1.0"), "the page plays another game now");
  assert.deepEqual(reached, ["first show Welcome", "first set torvak-game /"]);
});

test("a game cut off that waits for a key is told that its input has ended", () => {
  const reached = [];
  const old = game("old", reached);
  old.cut();
  const woken = [];
  old.calls.awaitTyped((more) => woken.push(more));
  assert.deepEqual(woken, [false]);
  assert.deepEqual(reached, []);
});

test("the game that takes the place of another is live while the old one stays cut off", () => {
  const reached = [];
  const old = game("old", reached);
  old.cut();
  const next = game("next", reached);
  next.calls.show("a");
  old.calls.show("b");
  next.calls.show("c");
  assert.deepEqual(reached, ["next show a", "next show c"]);
});
