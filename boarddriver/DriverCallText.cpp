/*
 * Builds the one-line text of a driver call: arguments become text when constructed, and
 * DriverCallText joins the shown ones.
 */
#include "boarddriver/DriverCallText.h"

#include <cstdio>

namespace switchboard {

DriverCallArgument::DriverCallArgument(const char* text) : text_(QuotedDriverText(text)) {}

std::string DriverCallText(const char* operation,
                           std::initializer_list<DriverCallArgument> arguments)
{
    std::string text = operation;
    text += '(';
    // Marks the first shown argument, not the first given: a hidden buffer before 128 gives (128),
    // not (,128).
    bool first = true;
    for (const DriverCallArgument& argument : arguments) {
        if (!argument.Shown()) continue;
        if (!first) text += ',';
        text += argument.Text();
        first = false;
    }
    text += ')';
    return text;
}

std::string QuotedDriverText(const char* text, std::size_t maxLength)
{
    if (text == nullptr) return "NULL";
    std::string quoted = "\"";
    // The length is tested first, so text[maxLength] is never read.
    for (std::size_t i = 0; i < maxLength && text[i] != '\0'; ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and get escaped as
        // control characters.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        } else {
            quoted += text[i];
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace switchboard
