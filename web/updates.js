// The site's files kept for playing offline, and new versions: the service
// worker (sw.js) keeps the files, and says which version the page came
// from. At every visit the page asks the worker to look for a new version
// (the browser by itself may not for a day); when one has come and taken
// over the page, the page moves to it at once if nothing has been typed
// into it yet (the kept game goes on there, as after any reload), and
// otherwise says that it plays when the page is next loaded. The page of
// the new version says that it has come. The browser is asked to keep the
// files, and what the page keeps, even when space runs short.
import { versionName } from "./names.js";
import { stored, store } from "./settings.js";

// notice(text) says that a new version has come; typed() whether anything
// has been typed into the page since it was loaded.
export function watchVersions({ notice, typed }) {
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persisted().then((kept) => kept || navigator.storage.persist()).catch(() => {});
  }
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  const worker = navigator.serviceWorker;
  // A new version's worker takes over this page while it plays the old.
  const hadWorker = worker.controller !== null;
  worker.addEventListener("controllerchange", () => {
    if (!hadWorker) return;
    if (!typed()) location.reload();
    else notice("A new version of the game has come: it plays when the page is next loaded.");
  });
  // The version this page came from, against the last one it remembers.
  worker.addEventListener("message", (e) => {
    const { scope, version } = e.data || {};
    if (typeof version !== "string") return;
    const last = stored(versionName(scope));
    if (last !== null && last !== version) notice("A new version of the game has come.");
    store(versionName(scope), version);
  });
  if (worker.controller) worker.controller.postMessage("version");
  // The worker's script is always asked of the site itself, never of the
  // browser's HTTP cache, and at every visit.
  worker
    .register("sw.js", { updateViaCache: "none" })
    .then((registration) => hadWorker && registration.update())
    .catch(() => {});
}
