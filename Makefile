# The two commands of the README: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build play test transcripts coverage sanitize bench measure fuzz fuzz-long clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Build the game alone (the tests are for `make test`), without make's
# directory chatter from the build's own makes, then start it on the shipped
# world (found beside the build when the working directory has no
# zelkdata.txt of its own). Status 1 is the escape, no failure.
play: $(BUILD)/CMakeCache.txt
	@env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS cmake --build $(BUILD) -j $(JOBS) --target torvak
	@$(BUILD)/torvak || [ $$? -eq 1 ]

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# Write the expected transcripts anew from their moves, after an intended
# change to what the game prints; read every changed .out before committing.
transcripts: build
	for moves in tests/transcripts/*.in; do $(BUILD)/tests/torvak_script $$moves --write || exit 1; done
	git --no-pager diff --stat -- tests/transcripts

# Line coverage of src/ (gcovr, from Debian) and the texts of the game that
# no test shows. Writes build-coverage/coverage/index.html.
coverage:
	cmake -S . -B build-coverage -DCMAKE_BUILD_TYPE=Debug -DTORVAK_COVERAGE=ON $(CMAKE_FLAGS)
	cmake --build build-coverage -j $(JOBS)
	find build-coverage -name '*.gcda' -delete
	rm -rf build-coverage/screens && mkdir -p build-coverage/screens build-coverage/coverage
	cd build-coverage && TORVAK_SCREEN_LOG_DIR=$(CURDIR)/build-coverage/screens ctest -j $(JOBS)
	gcovr -r . --filter 'src/' --object-directory build-coverage --print-summary \
	  --html-details build-coverage/coverage/index.html --txt build-coverage/coverage/summary.txt
	tests/coverage/messages.py . build-coverage/screens

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTORVAK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# Speed and memory: the benchmarks of the game code, then a paced session of
# the real program and a kept game of a million answers going on, measured
# with standard tools.
bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTORVAK_BENCH=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/torvak_bench

measure: build
	bench/measure-session.sh $(BUILD)/torvak
	bench/measure-going-on.sh $(BUILD)/torvak

# The fuzz targets, briefly (as CI runs them) or for as long as FUZZ_SECONDS
# says, shared among them, with FUZZ_JOBS jobs side by side for each.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1
fuzz:
	tests/fuzz/run.sh 50

fuzz-long:
	tests/fuzz/run.sh -j $(FUZZ_JOBS) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz build-coverage build-package build-dist $(WINDOWS_BUILD) $(WEB_BUILD)

# The shipped castle drawn by Graphviz's dot (Debian's graphviz).
.PHONY: map package
map: build
	$(BUILD)/torvak --map data/zelkdata.txt > $(BUILD)/castle.dot
	dot -Tsvg -o $(BUILD)/castle.svg $(BUILD)/castle.dot
	@echo "wrote $(BUILD)/castle.svg"

# The packages, in build-package/, each built from the tarball of `make
# dist` by its own distribution's tools (packaging/packages.sh): the Debian
# source package and .deb (dpkg-buildpackage), the RPM and the SRPM
# (rpmbuild -ta), and a .tar.gz that runs from wherever it is unpacked.
package: dist
	packaging/packages.sh torvak-$(VERSION).tar.gz build-package

# Installing as GNU programs do: `make install` puts the build of `make`
# under PREFIX, inside DESTDIR when that is set (a package's staging
# folder); `make uninstall` with the same two removes what it put there.
# install-strip installs the program stripped.
PREFIX ?= /usr/local
DESTDIR ?=
.PHONY: install install-strip uninstall dist

install: build
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --prefix '$(PREFIX)'

install-strip: build
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --prefix '$(PREFIX)' --strip

uninstall: build
	packaging/uninstall.sh '$(BUILD)' '$(PREFIX)' '$(DESTDIR)'

# torvak-VERSION.tar.gz of the tracked files as of the last commit, with
# what packaging/dist.cmake writes from them: packaging/debian/changelog and
# the RPM's recipe. The same commit gives the same file, whatever the umask.
VERSION = $(shell sed -n 's/^project.torvak VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist:
	@git diff --quiet HEAD -- || echo "make dist: changes not yet committed are left out" >&2
	rm -rf build-dist && mkdir -p build-dist/tree
	git archive HEAD | tar -x -C build-dist/tree
	cmake -DSOURCE=build-dist/tree -DOUT=build-dist -P build-dist/tree/packaging/dist.cmake
	git -c tar.umask=0022 archive --format=tar \
	  --prefix=torvak-$(VERSION)/packaging/debian/ --add-file=build-dist/changelog \
	  --prefix=torvak-$(VERSION)/ --add-file=build-dist/torvak.spec HEAD | gzip -9n > torvak-$(VERSION).tar.gz
	rm -rf build-dist
	@echo "wrote torvak-$(VERSION).tar.gz"

# Windows: cross-built with MinGW-w64 into build-windows/, tested under Wine.
# See the README's Windows section.
WINDOWS_BUILD ?= build-windows
WINDOWS_TESTS := $(if $(wildcard /usr/src/googletest/CMakeLists.txt),ON,OFF)
.PHONY: windows windows-package windows-package-test windows-test windows-measure

$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$(WINDOWS_TESTS) $(CMAKE_FLAGS)

windows: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target torvak

windows-package: windows
	cmake --build $(WINDOWS_BUILD) --target windows-package

# The zip and the installer under Wine: a silent install, a game, a silent
# uninstall.
windows-package-test: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target torvak
	cmake/wine-run.sh wineboot -i >/dev/null 2>&1 || true
	cmake --build $(WINDOWS_BUILD) --target windows-package-test

# Wine's folder is made once, before the tests start Wine side by side.
windows-test: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cmake/wine-run.sh wineboot -i >/dev/null 2>&1 || true
	cd $(WINDOWS_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

windows-measure: windows
	bench/measure-windows.sh $(WINDOWS_BUILD)/torvak.exe

# The game in a web page. `make web` builds the page's folder,
# build-web/site/; `make web-serve` serves it at http://127.0.0.1:8000/;
# `make web-test` plays it in headless Chromium (web/test/).
WEB_BUILD ?= build-web
WEB_NODE_PATH ?= $(or $(NODE_PATH),/usr/share/nodejs)

.PHONY: web web-serve web-check web-test web-measure web-clean

web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && npm ci --no-audit --no-fund

web: web/node_modules/.package-lock.json
	NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	cd $(WEB_BUILD)/site && python3 -m http.server 8000 --bind 127.0.0.1

# The page's scripts: each module parses (node --check), ESLint passes on
# them, the worker's template and the tests (web/eslint.config.mjs), and the
# unit tests of the modules that hold no DOM pass (node --test).
web-check: web/node_modules/.package-lock.json
	for script in web/*.js; do node --check $$script || exit 1; done
	cd web && npx --no-install eslint .
	cd web && node --test test/unit/

# The native program too: the page's recordings must play in its --replay,
# and its games are what the page's kept games are held against.
web-test: web web-check $(BUILD)/CMakeCache.txt
	node --check $(WEB_BUILD)/site/sw.js
	@env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS cmake --build $(BUILD) -j $(JOBS) --target torvak
	TORVAK_NATIVE=$(BUILD)/torvak node web/test/play.mjs $(WEB_BUILD)/site $(WEB_BUILD)

# The page's weight, its first screen, the main thread's busy share (the
# README's figures) and the cost of keeping a long game, measured in
# headless Chromium.
web-measure: web $(BUILD)/CMakeCache.txt
	@env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS cmake --build $(BUILD) -j $(JOBS) --target torvak
	TORVAK_NATIVE=$(BUILD)/torvak node web/test/measure.mjs $(WEB_BUILD)/site $(WEB_BUILD)

web-clean:
	rm -rf $(WEB_BUILD)
