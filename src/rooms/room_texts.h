// The castle's rooms as data: for every room the steps that tell it, in
// order, and what standing in it does to the player. The steps are run by
// describeRoom; the texts themselves live in room_texts.cpp.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace torvak {

enum class StepKind {
    line,       // a line of text; its line end is added when it is printed
    blank,      // an empty line
    pause,      // hold the game for `ms` milliseconds
    either,     // `text` or `other`, by the remainder of a draw divided by 10
    waitKey,    // wait for a key press and leave it waiting
    flushKeys,  // throw away every waiting key press
    countdown,  // the spider's count from ten to one
    flames,     // `text`, and again for every draw of 7 or more in a row
};

struct Step {
    StepKind kind;
    std::string_view text{};
    std::string_view other{};
    int ms = 0;
};

// What standing in a room does, after its text: a change to Charisma, and
// the values of an ending (left alone where empty).
struct RoomOutcome {
    int charismaChange = 0;
    std::optional<int> score{};
    std::optional<int> fate{};
    std::optional<int> endCode{};
};

struct RoomText {
    int number;
    std::vector<Step> steps;
    RoomOutcome outcome{};
};

// The room's text and outcome, or nullptr for a number outside the castle.
const RoomText* findRoomText(int room);

}  // namespace torvak
