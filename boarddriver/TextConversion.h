#pragma once

// Text at the driver library's boundary: the program speaks UTF-8, the library GBK (code page
// 936). Windows builds only. Invalid input never fails: what cannot be converted is replaced.

#include <cstddef>
#include <string>
#include <string_view>

namespace switchboard {

std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
// A GBK text that the library may have cut at the end of its buffer: a lead byte left at the end
// without its second byte is dropped, rather than converted to a stray '?'.
std::string CutGbkToUtf8(std::string_view gbk);
std::string WideToUtf8(std::wstring_view wide);

// Copies `utf8` into `buffer` of `capacity` bytes, zero-terminated, cut before the first
// character that does not fit whole. Nothing is written when capacity is 0.
void CopyUtf8Cut(std::string_view utf8, char* buffer, std::size_t capacity);

// Copies `utf8` into `buffer` of `capacity` bytes in GBK, zero-terminated, cut before the first
// character that does not fit whole. Nothing is written when capacity is 0.
void CopyGbkCut(std::string_view utf8, char* buffer, std::size_t capacity);

}  // namespace switchboard
