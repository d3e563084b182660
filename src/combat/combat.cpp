/*
 * Plays a whole fight as a text dialogue, from the refusals to the final reckoning. fightCommand
 * fills a local Fight and hands it from step to step: roll the opponent, note the carried weapons,
 * ask for a weapon, ask for two attributes, trade blows. The sums of the two chosen attributes
 * become the powers that the blows wear down, while some blows also take from the player's
 * attributes in the game state. The order matters: the opponent's name must be set before the
 * helpers print it, and the weapon slots filled before one is chosen.
 */
#include "combat/combat.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/shown_text.h"
#include "core/numbers.h"

namespace torvak {
namespace {

constexpr std::string_view banner = "---------------------------------------\n";

// What one fight keeps while it lasts; nothing of it outlives the fight.
struct Fight {
    std::string opponentName;
    Attributes opponent{};
    // Indexed by inventory slot, from 1: the object number of the weapon there, or 0 when the slot
    // holds no weapon.
    Inventory weaponInSlot{};
    // Both powers are fixed from the attributes before the first blow; attribute losses during the
    // fight do not lower them.
    int playerPower = 0;
    int opponentPower = 0;
};

// A remark on a carried weapon: a first piece, and a second one that, when
// it has a name to name, is followed by the opponent's name and its tail.
struct WeaponRemark {
    std::string_view first;
    // Written even when the opponent is not named, so a remark without a name can keep its second
    // line here.
    std::string_view beforeName;
    bool namesOpponent;
    std::string_view afterName;
};

// Indexed by weapon object number, axe (1) to falcion (7).
constexpr std::array<WeaponRemark, lastWeapon + 1> weaponRemarks{{
    {"", "", false, ""},
    {"Your axe could come in handy\n", "", false, ""},
    {"Your skill with the sword may stand in ", "good stead\n", false, ""},
    {"Your dagger is useful against \n", "", true, "s\n"},
    {"The mace would make short work of it\n", "", false, ""},
    {"Your quarterstaff will give it no\n", "quarter...\n", false, ""},
    {"Swinging your morning star may inflict\n", "heavy wounds on the ", true, "\n"},
    {"A falcion is a useful weapon\n", "", false, ""},
}};

// One exchange of blows: what is said (the opponent's name between the two
// pieces when the message names it) and what it does to each side.
struct Outcome {
    std::string_view beforeName;
    bool namesOpponent;
    std::string_view afterName;
    int opponentLoss;
    int playerLoss;       // a loss of -1 is a random 0..2 instead
    // This and the next two come off the player's attributes in the game state, whereas playerLoss
    // only comes off the power for this fight.
    int strengthLoss;
    int charismaLoss;
    int dexterityLoss;
};
constexpr int randomLoss = -1;

// The order matters, because softening steps to the preceding entry. The size must agree with
// softened and with the % 8 in exchangeBlows. The last entry is a round in which nothing is said
// or lost.
constexpr std::array<Outcome, 8> outcomes{{
    {"You struck a splendid blow!\n", false, "", 1, 0, 0, 0, 0},
    {"The ", true, " strikes you\n", 0, 1, 1, 1, 0},
    {"You draw the ", true, "'s blood\n", 1, 0, 2, 0, 0},
    {"You are wounded!\n", false, "", 0, randomLoss, 0, 0, 1},
    {"You knock the ", true, " silly!\n", 2, 0, 0, 0, 0},
    {"The ", true, " surprises you...\n", 0, 1, 1, 0, 0},
    {"You seriously wound the ", true, "!\n", 3, 0, 0, 0, 0},
    {"", false, "", 0, 0, 0, 0, 0},
}};

// A lucky parry turns these outcomes into the one before them.
constexpr std::array<bool, 8> softened{false, true, true, true, false, true, false, true};

// What a lost fight leaves of an attribute: (base / divisor) * multiplier.
struct LossFraction {
    int divisor;
    int multiplier;
};
// Indexed by attribute number, with entry 0 as a filler. The order of the arithmetic counts in
// whole numbers: a base of 13 with {5, 4} gives 13 / 5 = 2, then 8, while multiplying first would
// give 10.
constexpr std::array<LossFraction, attributeCount + 1> lossFractions{{
    {1, 0}, {5, 4}, {4, 3}, {7, 6}, {3, 2}, {6, 5}, {2, 1},
}};

// An object's name as the screen shows it.
std::string objectName(const GameState& game, int n) {
    // chooseWeapon passes on whatever number the player typed, so one outside the table must give
    // an empty name instead of an index past its end.
    if (n < 1 || n > objectCount) return {};
    return shownText(game.objectTable[static_cast<std::size_t>(n)].name);
}

void rollOpponent(Fight& fight, Session& session) {
    for (int a = Strength; a <= Constitution; ++a) {
        int sum = 0;
        for (int throwNo = 0; throwNo < 3; ++throwNo) sum += session.random() % 6;
        // Three throws of 0 to 5 plus 6 give 6 to 21; throws of 2, 5 and 0 make 13.
        fight.opponent[static_cast<std::size_t>(a)] = sum + 6;
    }
}

void announceWeapons(Fight& fight, const GameState& game, Session& session) {
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        auto s = static_cast<std::size_t>(slot);
        fight.weaponInSlot[s] = 0;
        int object = game.inventory[s];
        // The slot keeps the 0 set above, so a non-zero entry means a weapon; chooseWeapon relies
        // on that.
        if (object < firstWeapon || object > lastWeapon) continue;
        const WeaponRemark& r = weaponRemarks[static_cast<std::size_t>(object)];
        session.write(r.first);
        session.write(r.beforeName);
        if (r.namesOpponent) session.write({fight.opponentName, r.afterName});
        fight.weaponInSlot[s] = object;
    }
}

// Counts the slots that announceWeapons filled and asks only when there are at least two. onlySlot
// ends as the last weapon slot found, which is the sole one when the count is 1.
void chooseWeapon(Fight& fight, GameState& game, Session& session) {
    int carried = 0, onlySlot = 0;
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (fight.weaponInSlot[static_cast<std::size_t>(slot)] != 0) {
            ++carried;
            onlySlot = slot;
        }
    }
    if (carried == 0) {
        session.write("You must fight with your bare hands\n");
        return;
    }
    if (carried == 1) {
        session.write({"You must fight with your ",
                       objectName(game, fight.weaponInSlot[static_cast<std::size_t>(onlySlot)]),
                       "\n"});
        return;
    }
    session.write("Choose your weapon:\n");
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        int weapon = fight.weaponInSlot[static_cast<std::size_t>(slot)];
        if (weapon != 0) session.write({std::to_string(slot), " - ", objectName(game, weapon), "\n"});
    }
    for (;;) {
        session.write("Enter the number to choose? ");
        // Drops keys pressed during the earlier pause, so that they cannot answer the question.
        session.flushKeys();
        game.answerLine = session.readLine(LineUse::answer);
        int n = leadingNumber(game.answerLine);
        // The range test has to come first, since the typed number is then used as an index.
        if (n >= 1 && n <= inventorySlots && fight.weaponInSlot[static_cast<std::size_t>(n)] != 0) {
            session.write("Right, so you choose to fight with\n");
            session.write({"the ", objectName(game, fight.weaponInSlot[static_cast<std::size_t>(n)]),
                           "\n"});
            return;
        }
        session.write({"You do not have the ", objectName(game, n), "\n"});
    }
}

// The numbers in the labels are fixed text and are what chooseAttributes accepts as answers, so
// they must match the attribute constants.
void showAttributes(const Attributes& a, Session& session) {
    auto v = [&a](int n) { return std::to_string(a[static_cast<std::size_t>(n)]); };
    session.write({"1 - Strength ", v(Strength), "  2 - Charisma ", v(Charisma), "\n"});
    session.write({"3 - Dexterity ", v(Dexterity), "  4 - Intelligence ", v(Intelligence), "\n"});
    session.write({"5 - Wisdom ", v(Wisdom), "  6 - Constitution ", v(Constitution), "\n"});
    session.write("\n");
}

struct Choice {
    int first;
    int second;
};

// The two attributes to fight with: the number before the line's first blank
// and the number in everything after it.
Choice chooseAttributes(const Fight& fight, GameState& game, Session& session) {
    session.write("Which attributes with you fight\n");
    session.write("with (2)? ");
    for (;;) {
        session.flushKeys();
        game.answerLine = session.readLine(LineUse::answer);
        std::string_view line = game.answerLine;
        std::size_t blank = line.find(' ');
        std::string numberText(line.substr(0, blank));
        Choice c{leadingNumber(numberText), 0};
        numberText.clear();
        // Without a blank, blank + 1 would wrap round to 0 and read the whole line again as the
        // second number. For "3 5" the blank is at 1 and the rest is "5".
        if (blank != std::string_view::npos) numberText = line.substr(blank + 1);
        c.second = leadingNumber(numberText);
        auto valid = [](int n) { return n >= Strength && n <= Constitution; };
        if (valid(c.first) && valid(c.second) && c.first != c.second) return c;
        session.write("Do not fool around\n");
        session.write({"when a ", fight.opponentName, " is in the room with you!\n"});
    }
}

// Plays at least one round, and stops when a side has no power left or the draw at the end of a
// round says so. Both sides may therefore still stand, and the caller compares the powers to find
// the winner.
void exchangeBlows(Fight& fight, GameState& game, Session& session) {
    for (;;) {
        int outcome = session.random() % 8;
        session.pause(700);
        // The draw stands first so that it is made in every round; swapping the operands would
        // change the sequence of random numbers. Outcome 0 is not softened, which keeps the index
        // from reaching -1.
        if (session.random() % 10 == 9 && softened[static_cast<std::size_t>(outcome)]) --outcome;
        // These are the powers before this round's blow is taken off.
        session.write({"The ", fight.opponentName, " - ", std::to_string(fight.opponentPower), "\n"});
        session.write({"You - ", std::to_string(fight.playerPower), "\n"});
        session.write("\n");

        const Outcome& o = outcomes[static_cast<std::size_t>(outcome)];
        session.write(o.beforeName);
        if (o.namesOpponent) session.write({fight.opponentName, o.afterName});
        fight.opponentPower -= o.opponentLoss;
        fight.playerPower -= o.playerLoss == randomLoss ? session.random() % 3 : o.playerLoss;
        game.attributes[Strength] -= o.strengthLoss;
        game.attributes[Charisma] -= o.charismaLoss;
        game.attributes[Dexterity] -= o.dexterityLoss;

        // Goes on in three cases out of four. It is drawn even when a power has already run out.
        bool again = session.random() % 4 > 0;
        if (!again || fight.playerPower <= 0 || fight.opponentPower <= 0) return;
    }
}

}  // namespace

void fightCommand(GameState& game, Session& session) {
    int monster = game.room().monster;
    if (monster == dwarf) {
        session.write("The dwarf refuses to fight\n");
        session.write("and his ");
        session.write("amulet protects him\n");
        return;
    }
    if (monster == 0) {
        if (session.random() % 10 < 5)
            session.write("There is nothing to fight here\n");
        else
            session.write("You can't fight empty air!\n");
        return;
    }

    Fight fight;
    // A number outside the table leaves the name empty.
    if (monster >= 1 && monster <= monsterCount)
        fight.opponentName = shownText(game.monsterTable[static_cast<std::size_t>(monster)]);
    rollOpponent(fight, session);

    session.write(banner);
    session.write({"Your opponent is a ", fight.opponentName, "\n"});
    session.write("\n");
    session.write(banner);
    session.pause(1500);

    announceWeapons(fight, game, session);
    chooseWeapon(fight, game, session);
    session.pause(1500);

    session.write({"The ", fight.opponentName, " has the following \n"});
    session.write("attributes:\n");
    showAttributes(fight.opponent, session);
    session.write("Your attributes are:\n");
    showAttributes(game.attributes, session);

    Choice choice = chooseAttributes(fight, game, session);
    auto first = static_cast<std::size_t>(choice.first);
    auto second = static_cast<std::size_t>(choice.second);
    // chooseAttributes returns only two different numbers in range, so they can index both
    // attribute sets directly.
    fight.opponentPower = fight.opponent[first] + fight.opponent[second];
    fight.playerPower = game.attributes[first] + game.attributes[second];

    if (fight.playerPower == fight.opponentPower) {
        session.write("You are evenly matched!\n");
    } else {
        session.write("It looks like the odds\n");
        session.write("are in favor of ");
        if (fight.opponentPower > fight.playerPower)
            session.write({"the ", fight.opponentName, "\n"});
        else
            session.write("you\n");
    }

    exchangeBlows(fight, game, session);

    // Equal powers count as a defeat: a fight broken off at 12 to 12 goes to the opponent.
    if (fight.playerPower > fight.opponentPower) {
        session.write({"You have slain the ", fight.opponentName, "!\n"});
        ++game.monstersKilled;
    } else {
        session.write({"The ", fight.opponentName, " got the better of\n"});
        session.write("you that time...\n");
        for (std::size_t a : {first, second}) {
            const LossFraction& f = lossFractions[a];
            // Replaces the attribute with a share of lossBase, whatever its value was, so any loss
            // the blows caused to it is overwritten too.
            game.attributes[a] = (game.lossBase / f.divisor) * f.multiplier;
        }
    }
    game.room().monster = 0;
}

}  // namespace torvak
