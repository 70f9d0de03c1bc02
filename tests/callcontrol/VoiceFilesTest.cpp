// The prompt and recording paths, exactly as the program hands them to the driver. The flow
// tests build their expected prompt calls from these constants, so the paths are pinned here,
// once, letter for letter.
#include <gtest/gtest.h>

#include <string>

#include "callcontrol/VoiceFiles.h"

namespace switchboard {
namespace {

TEST(VoiceFiles, ArePathsRelativeToTheProgramFolder)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {voice::Welcome, R"(..\..\demowav\welcome.wav)"},
        {voice::Select, R"(..\..\demowav\select.wav)"},
        {voice::Byebye, R"(..\..\demowav\Byebye.voc)"},
        {voice::Timeout, R"(..\..\demowav\timeout.wav)"},
        {voice::RecordOffer, R"(..\..\demowav\reclvword.wav)"},
        {voice::EnterCode, R"(..\..\demowav\entercode.wav)"},
        {voice::NoUser, R"(..\..\demowav\nouser.wav)"},
        {voice::Busy, R"(..\..\demowav\busy.wav)"},
        {voice::NoAnswer, R"(..\..\demowav\noan.wav)"},
        {voice::DialOutBusy, R"(..\..\demowav\dialoutbusy.wav)"},
        {voice::NoUserStation, R"(..\..\demowav\nouser1.wav)"},
        {voice::Switchover, "switchover.wav"},
        {voice::Background, "background.wav"},
        {voice::Message, R"(.\test.voc)"},
        {voice::ExtensionRecordingFormat, R"(.\UserCh%d.wav)"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_STREQ(c.path, c.expected);
}

}  // namespace
}  // namespace switchboard
