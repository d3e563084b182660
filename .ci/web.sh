#!/usr/bin/env bash
# CI for the web page: install Debian's emscripten and chromium when they are
# missing, the page's npm packages with npm ci (the machine's own Node.js and
# npm), then build the site and play it in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

.ci/install-missing emscripten chromium python3
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "$tool is needed for the web page's tests" >&2; exit 1; }
done

(cd web && npm ci --no-audit --no-fund)
make web-test
