# Write a C++ source file that holds the bytes of a file:
#   cmake -DINPUT=data/zelkdata.txt -DOUTPUT=shipped_world.cpp -P embed_world.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from the shipped world file when the game is built.
#include \"system/web_page.h\"

namespace {
const unsigned char worldBytes[${size} + 1] = {
${bytes}0};
}  // namespace

std::string_view torvak::shippedWorld() {
    return {reinterpret_cast<const char*>(worldBytes), ${size}};
}
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
