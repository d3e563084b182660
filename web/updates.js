// The site's files kept for playing offline, and new versions: the service
// worker (sw.js) keeps the files, and says which version the page came
// from; the page says when a new one has come. The browser is asked to keep
// the files, and what the page keeps, even when space runs short.
import { versionName } from "./names.js";
import { stored, store } from "./settings.js";

export function watchVersions(notice) {
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persisted().then((kept) => kept || navigator.storage.persist()).catch(() => {});
  }
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  const worker = navigator.serviceWorker;
  // A new version's worker takes over this page while it plays the old.
  const hadWorker = worker.controller !== null;
  worker.addEventListener("controllerchange", () => {
    if (hadWorker) notice("A new version of the game has come: it plays when the page is next loaded.");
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
  worker.register("sw.js").catch(() => {});
}
