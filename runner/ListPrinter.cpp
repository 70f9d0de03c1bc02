/*
 * Prints the list in two passes: the first finds the widest text of each column, the second pads
 * each cell to that width. Widths are counted in terminal cells, not bytes, because Chinese and
 * ASCII text share the columns.
 */
#include "runner/ListPrinter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace switchboard::runner {

namespace {

constexpr std::array<const char*, kColumnCount> kHeadings = {
    "通道", "类型",     "分机号",   "状态",     "Dtmf接收", "电压",
    "主叫", "录音时间", "录音字节", "放音时间", "放音字节",
};
constexpr const char* kColumnGap = "  ";

// The ranges include both ends. U+303F lies within the CJK range but is a half-width sign, so it
// is left out.
bool IsWide(std::uint32_t codePoint)
{
    return (codePoint >= 0x1100 && codePoint <= 0x115F) ||                         // Hangul Jamo
           (codePoint >= 0x2E80 && codePoint <= 0xA4CF && codePoint != 0x303F) ||  // CJK
           (codePoint >= 0xAC00 && codePoint <= 0xD7A3) ||  // Hangul syllables
           (codePoint >= 0xF900 && codePoint <= 0xFAFF) ||  // CJK compatibility
           (codePoint >= 0xFE30 && codePoint <= 0xFE4F) ||  // CJK compatibility forms
           (codePoint >= 0xFF00 && codePoint <= 0xFF60) ||  // full-width forms
           (codePoint >= 0xFFE0 && codePoint <= 0xFFE6) ||
           (codePoint >= 0x20000 && codePoint <= 0x3FFFD);
}

}  // namespace

int DisplayWidth(std::string_view utf8)
{
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Stays 1 for ASCII and also for a stray continuation byte, which then counts as one cell.
        std::size_t length = 1;
        std::uint32_t codePoint = lead;
        if (lead >= 0xF0) {
            length = 4;
            codePoint = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            length = 2;
            codePoint = lead & 0x1Fu;
        }
        // Each further byte adds six bits: "通" is E9 80 9A, which goes from 0x9 to 0x240 to
        // 0x901A, a wide character of two cells. The bound on i + k keeps a sequence cut off at
        // the end from reading past the text.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        width += IsWide(codePoint) ? 2 : 1;
        i += length;
    }
    return width;
}

void PrintChannelList(const TextListView& list, std::ostream& out)
{
    // The headings count too: "通道" takes 4 cells, so a channel "12" gets 2 blanks before it.
    std::array<int, kColumnCount> widths{};
    for (int column = 0; column < kColumnCount; ++column) {
        widths[column] = DisplayWidth(kHeadings[column]);
        for (const TextListView::Row& row : list.Rows())
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    }

    // Every line is built whole so the trailing blanks of the last columns can be dropped.
    auto printLine = [&](auto cellText) {
        std::string line;
        for (int column = 0; column < kColumnCount; ++column) {
            const std::string text = cellText(column);
            // Not negative, because the widths were taken over these same texts; the casts below
            // depend on that.
            const int padding = widths[column] - DisplayWidth(text);
            if (column > 0) line += kColumnGap;
            if (column == ColumnChannel) line.append(static_cast<std::size_t>(padding), ' ');
            line += text;
            if (column != ColumnChannel) line.append(static_cast<std::size_t>(padding), ' ');
        }
        // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    printLine([](int column) { return std::string(kHeadings[column]); });
    for (const TextListView::Row& row : list.Rows())
        printLine([&row](int column) { return row[column]; });
}

}  // namespace switchboard::runner
