// The text a driver leaves in a buffer: up to its zero, and without a character its end cut.
#include <string>

#include <gtest/gtest.h>

#include "boarddriver/DriverText.h"

namespace switchboard {
namespace {

TEST(TextFromDriverBuffer, DropsOnlyACharacterThatTheBuffersEndCut)
{
    struct Case {
        const char* name;
        std::string buffer;  // what the driver wrote, the last byte the buffer's end
        std::string text;
    };
    const std::string six(6, '7');
    // clang-format off
    const Case cases[] = {
        {"a zero ends the text",                std::string("123\0" "456", 7), "123"},
        {"a whole text that fills the buffer",  six + "钱", six + "钱"},
        {"one byte of a three-byte character",  six + "77\xe9", six + "77"},
        {"two bytes of a three-byte character", six + "7\xe9\x92", six + "7"},
        {"three bytes of a four-byte one",      six + "\xf0\x9f\x93", six},
        {"a two-byte character whole",          six + "7\xc3\xa9", six + "7\xc3\xa9"},
        {"a wrong last byte is kept",           six + "77\xff", six + "77\xff"},
        {"a stray continuation byte is kept",   six + "77\x92", six + "77\x92"},
        {"a lead byte after stray bytes",       six + "\x92\x92\xe9", six + "\x92\x92"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFromDriverBuffer(c.buffer.c_str(), c.buffer.size()), c.text);
    }
    // A text that ends before the buffer does was not cut: what it holds stays.
    EXPECT_EQ(TextFromDriverBuffer("77\xe9", 9), "77\xe9");
}

}  // namespace
}  // namespace switchboard
