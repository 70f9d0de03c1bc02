#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runner/ListPrinter.h"

namespace switchboard::runner {
namespace {

TEST(ListPrinterTest, WideCharactersTakeTwoCells)
{
    struct Case {
        const char* text;
        int width;
    };
    // clang-format off
    const Case cases[] = {
        {"", 0}, {"-48", 3}, {"空闲", 4}, {"Dtmf接收", 8}, {"岚拓外线＋内线演示", 18}, {"é", 1},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The display cell at which the byte offset `at` of a line begins.
int CellsBefore(const std::string& line, std::size_t at)
{
    return DisplayWidth(line.substr(0, at));
}

TEST(ListPrinterTest, ColumnsLineUpInTerminalCells)
{
    TextListView list;
    list.InsertRow(0, "0");
    list.SetCellText(0, 1, "模拟外线");
    list.SetCellText(0, 3, "等待按键选择");
    list.SetCellText(0, 5, "-8");
    list.InsertRow(1, "11");
    list.SetCellText(1, 1, "模拟坐席");
    list.SetCellText(1, 2, "2000");
    list.SetCellText(1, 3, "空闲");
    list.SetCellText(1, 5, "-48");

    std::ostringstream out;
    PrintChannelList(list, out);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("通道  类型", 0), 0u) << lines[0];

    // The state column starts at the same cell on every line, and so does the voltage column.
    const int stateCell = CellsBefore(lines[0], lines[0].find("状态"));
    EXPECT_EQ(CellsBefore(lines[1], lines[1].find("等待按键选择")), stateCell);
    EXPECT_EQ(CellsBefore(lines[2], lines[2].find("空闲")), stateCell);
    const int voltageCell = CellsBefore(lines[0], lines[0].find("电压"));
    EXPECT_EQ(CellsBefore(lines[1], lines[1].find("-8")), voltageCell);
    EXPECT_EQ(CellsBefore(lines[2], lines[2].find("-48")), voltageCell);

    // The channel number is right-aligned under its heading; lines carry no trailing blanks.
    EXPECT_EQ(lines[1].rfind("   0  ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("  11  ", 0), 0u) << lines[2];
    for (const std::string& line : lines) EXPECT_NE(line.back(), ' ');
}

}  // namespace
}  // namespace switchboard::runner
