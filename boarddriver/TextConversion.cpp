#include "boarddriver/TextConversion.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace switchboard {
namespace {

constexpr UINT kGbkCodePage = 936;

// Flags 0 on both sides: invalid sequences become replacement characters instead of failing.
std::wstring ToWide(UINT codePage, std::string_view text)
{
    if (text.empty() || text.size() > INT_MAX) return {};
    int length = static_cast<int>(text.size());
    int wideLength = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (wideLength <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), wideLength);
    return wide;
}

std::string FromWide(UINT codePage, std::wstring_view wide)
{
    if (wide.empty() || wide.size() > INT_MAX) return {};
    int length = static_cast<int>(wide.size());
    int narrowLength =
        WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (narrowLength <= 0) return {};
    std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), length, narrow.data(), narrowLength, nullptr,
                        nullptr);
    return narrow;
}

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// In code page 936 a byte from 0x81 up leads a two-byte character; anything below is ASCII.
std::size_t GbkCharacterLength(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x81 ? 2 : 1;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8)
{
    return FromWide(kGbkCodePage, ToWide(CP_UTF8, utf8));
}

std::string GbkToUtf8(std::string_view gbk) { return FromWide(CP_UTF8, ToWide(kGbkCodePage, gbk)); }

std::string CutGbkToUtf8(std::string_view gbk)
{
    // Read from the start: a trail byte can look like a lead byte, so only the walk tells
    // which byte is the first of a character.
    std::size_t at = 0;
    while (at < gbk.size()) {
        const bool lead = IsDBCSLeadByteEx(kGbkCodePage, static_cast<BYTE>(gbk[at])) != 0;
        if (lead && at + 1 == gbk.size()) return GbkToUtf8(gbk.substr(0, at));
        at += lead ? 2 : 1;
    }
    return GbkToUtf8(gbk);
}

std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

void CopyUtf8Cut(std::string_view utf8, char* buffer, std::size_t capacity)
{
    if (buffer == nullptr || capacity == 0) return;
    std::size_t length = utf8.size();
    std::size_t room = capacity - 1;
    if (length > room) {
        length = room;
        // Step back to the lead byte of the character that was cut through.
        while (length > 0 && IsContinuationByte(utf8[length])) --length;
    }
    std::memcpy(buffer, utf8.data(), length);
    buffer[length] = '\0';
}

void CopyGbkCut(std::string_view utf8, char* buffer, std::size_t capacity)
{
    if (buffer == nullptr || capacity == 0) return;
    const std::string gbk = Utf8ToGbk(utf8);
    std::size_t length = 0;
    while (length < gbk.size()) {
        const std::size_t next = length + GbkCharacterLength(gbk[length]);
        if (next > gbk.size() || next > capacity - 1) break;
        length = next;
    }
    std::memcpy(buffer, gbk.data(), length);
    buffer[length] = '\0';
}

}  // namespace switchboard
