// One game at a time on the page: a game's calls reach the page while it is
// the page's game, and once another takes its place (New game, a recording
// loaded, the game taken over) they are cut off. A call cut off does what
// its stand-in says (a game waiting for a key is told that its input has
// ended, so that it stops; a write is refused), or nothing.

// The calls, wrapped: { calls, cut() }. Every name of calls is in calls;
// stand-ins give what a call cut off does instead.
export function connect(calls, standIns = {}) {
  let live = true;
  const wrapped = {};
  for (const [name, call] of Object.entries(calls)) {
    const standIn = standIns[name];
    wrapped[name] = (...args) => (live ? call(...args) : standIn?.(...args));
  }
  return {
    calls: wrapped,
    cut() {
      live = false;
    },
    isLive: () => live,
  };
}
