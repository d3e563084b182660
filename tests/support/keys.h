// Keys from terminal bytes, for the tests of the decoder, the editor and
// the line input.
#pragma once

#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace torvak::testing {

inline EditKey key(EditKey::Kind k) { return EditKey::of(k); }
inline EditKey ch(std::string s) { return EditKey::character(std::move(s)); }

// The keys that bytes complete, fed to decoder one after the other.
inline std::vector<EditKey> decode(KeyDecoder& decoder, const std::string& bytes) {
    std::vector<EditKey> keys;
    for (unsigned char b : bytes)
        for (auto k = decoder.feed(b); k; k = decoder.next()) keys.push_back(*k);
    return keys;
}

inline std::vector<EditKey> decode(const std::string& bytes) {
    KeyDecoder decoder;
    return decode(decoder, bytes);
}

// The bytes of the editing keys as a terminal sends them.
inline const std::string left = "\x1b[D", right = "\x1b[C", up = "\x1b[A", down = "\x1b[B", home = "\x1b[H",
                         end = "\x1b[F", del = "\x1b[3~", bs = "\x7f";

}  // namespace torvak::testing
