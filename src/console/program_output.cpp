/*
 * Writes text by its length, zero bytes included, to standard output or standard error and flushes
 * it at once.
 */
#include "console/program_output.h"

#include <cstdio>

namespace citadel {

namespace {

void put(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

void printOut(std::string_view text) { put(stdout, text); }

void printError(std::string_view text) { put(stderr, text); }

}  // namespace citadel
