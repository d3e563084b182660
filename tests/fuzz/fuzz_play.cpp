// fuzz_play: whole games on the shipped world, from any sequence of typed
// lines and key presses.
//
// The input:
//   byte 1       the seed of the console (1 + the byte)
//   the rest     input lines, split at line feeds. A line that begins with
//                byte 0x01 is not typed: every two bytes after it (low byte
//                first) are a number for the random source, cut to 0..32767,
//                drawn once the line before it has been read (at once when
//                it comes before any line).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/shown_text.h"
#include "core/adventure.h"
#include "play/turn.h"
#include "fuzz_console.h"

namespace {

using namespace torvak;

const std::string& world() {
    static const std::string text = shippedWorldText();
    return text;
}

std::vector<int> randomNumbers(std::string_view bytes) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int low = static_cast<unsigned char>(bytes[i]);
        int high = static_cast<unsigned char>(bytes[i + 1]);
        numbers.push_back((high << 8 | low) & 0x7fff);
    }
    return numbers;
}

// What any game leaves behind lies within the ranges of the tables.
void checkState(const GameState& game) {
    if (game.currentRoom < 1 || game.currentRoom > roomCount) fuzz::fail("the player is outside the castle");
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] < 0 || game.inventory[slot] > objectCount) fuzz::fail("no such object carried");
    }
    if (game.endCode < playing || game.endCode > perished) fuzz::fail("an unknown endCode");
    if (game.fate < alive || game.fate > poisoned) fuzz::fail("an unknown fate");
}

// In the first adventure every object lies in one place at most: in one
// slot of one room or of the inventory (a later adventure scatters the
// objects anew while the inventory keeps what it held).
void checkObjectsUnique(const GameState& game) {
    std::array<int, objectCount + 1> seen{};
    auto count = [&](int object) {
        if (object >= 1 && object <= objectCount && ++seen[object] > 1) fuzz::fail("an object in two places");
    };
    for (int r = 1; r <= roomCount; ++r) {
        const RoomRecord& room = game.roomTable[r];
        if (!isDoorMarker(room.object1)) count(room.object1);
        count(room.object2);
        count(room.object3);
    }
    for (int slot = 1; slot <= inventorySlots; ++slot) count(game.inventory[slot]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (world().empty()) fuzz::fail("the shipped world file could not be read");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::FuzzConsole con(1u + static_cast<unsigned char>(input[0]));
    con.setWorld(world());
    // A stray byte 0xa5 is shown as M-%.
    con.percentAllowed = shownText(input).find('%') != std::string::npos;

    std::string_view rest = input.substr(1);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line[0] == '\x01') {
            con.forceRandomAfterLastLine(randomNumbers(line.substr(1)));
        } else {
            con.type(std::string(line));
        }
    }

    GameState game;
    con.beforeRead = [&] {
        if (con.adventures() == 1) checkObjectsUnique(game);
    };
    try {
        playGame(game, con);
    } catch (const ProgramEnd& end) {
        // The shipped world is sound, so the program ends only when input
        // does or after an escape.
        if (end.status != exitInputEnded && end.status != exitEscaped) fuzz::fail("an unexpected exit status");
        if (end.status == exitEscaped && game.endCode != escaped) fuzz::fail("an exit of 1 without an escape");
    }
    if (con.inputLeft() != 0 && game.endCode != escaped) fuzz::fail("the program ended with input left");
    checkState(game);
    return 0;
}
