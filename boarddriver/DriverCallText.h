#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace switchboard {

// One argument of a driver call, as the call's text shows it: a number as a decimal, a text in
// double quotes (NULL for a null pointer), and nothing for an address the driver writes through
// (the buffer of DrvGetDtmf, DrvGetCallerId and DrvGetErrorText, the count of
// DrvGetChannelCount): a buffer is `char*`, a text `const char*`.
class DriverCallArgument {
public:
    DriverCallArgument(int number) : text_(std::to_string(number)) {}
    DriverCallArgument(const char* text);
    DriverCallArgument(char*) : shown_(false) {}
    DriverCallArgument(std::int16_t*) : shown_(false) {}

    bool Shown() const { return shown_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    bool shown_ = true;
};

// A driver call as the fake driver records it and the trace prints it, so that a line of a
// trace can be pasted into a test: the operation, then the arguments the program gave, without
// spaces: `DrvPlayFile(0,"..\..\demowav\select.wav",-1,0,0)`, `DrvGetDtmf(0,1,1)`,
// `DrvGetChannelCount()`.
std::string DriverCallText(const char* operation,
                           std::initializer_list<DriverCallArgument> arguments);

// A text in double quotes, as it is (backslashes and quotes included) up to its first zero byte
// or `maxLength` bytes, whichever comes first; a control character (a newline from a driver's
// buffer, say) as \xNN, so that a call stays on one line. NULL for a null pointer.
std::string QuotedDriverText(const char* text, std::size_t maxLength = std::string::npos);

}  // namespace switchboard
