#include "boarddriver/DriverText.h"

#include <cstring>

namespace switchboard {
namespace {

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes the character that starts with `lead` has; 0 for a byte that starts none.
std::size_t CharacterLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The length of `text` without a character that its end cuts short: a lead byte followed only by
// fewer continuation bytes than it announces.
std::size_t WithoutCutCharacter(const std::string& text)
{
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if (IsContinuationByte(byte)) continue;
        const std::size_t length = CharacterLength(byte);
        return length > back ? size - back : size;
    }
    return size;
}

}  // namespace

std::string TextFromDriverBuffer(const char* buffer, std::size_t longest)
{
    if (buffer == nullptr) return {};
    const void* zero = std::memchr(buffer, '\0', longest);
    std::string text(buffer, zero != nullptr ? static_cast<const char*>(zero) - buffer : longest);
    if (text.size() == longest) text.resize(WithoutCutCharacter(text));
    return text;
}

}  // namespace switchboard
