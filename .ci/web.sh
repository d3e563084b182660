#!/usr/bin/env bash
# CI for the web page: install Debian's emscripten and chromium when they are
# missing, the page's npm packages with npm ci (the machine's own Node.js and
# npm), then build the site and play it in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "$tool is needed for the web page's tests" >&2; exit 1; }
done

(cd web && npm ci --no-audit --no-fund)
make web-test
