/*
 * Copies typed text byte by byte, writing each control byte as a caret and the byte with bit 0x40
 * flipped: 27 becomes ^[.
 */
#include "input/typed_text.h"

namespace citadel {

std::string caretForm(std::string_view typed) {
    std::string shown;
    shown.reserve(typed.size());
    for (char c : typed) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += '^';
            shown += static_cast<char>(byte ^ 0x40);  // 0 -> '@', 1 -> 'A', 127 -> '?'
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace citadel
