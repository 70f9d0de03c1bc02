/*
 * Writes a report on the driver library and then on the board itself. The library findings come
 * first, and a problem among them ends the check before the driver is called. Otherwise the board
 * is opened, its channels are listed with type, line state and voltage, and it is closed again.
 * The result is 0 once the board has opened and 1 when it could not be used.
 */
#include "runner/BoardCheck.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>

#include "boarddriver/BoardCodes.h"

namespace switchboard::runner {

std::string LineStateText(int lineState)
{
    // Stays for a code that matches none of the four below; the number is printed in either case.
    const char* name = "未知";
    if (lineState == kLineIdle) name = "空闲";
    if (lineState == kLineOffHook) name = "摘机";
    if (lineState == kLineRinging) name = "振铃";
    if (lineState == kLineLost) name = "断线";
    return std::to_string(lineState) + "（" + name + "）";
}

namespace {

void WriteExports(const LibraryFindings& library, std::ostream& report)
{
    // Without a list of needed exports the whole section is left out, the other exports included.
    if (library.exports.empty()) return;
    const auto missing = std::count_if(library.exports.begin(), library.exports.end(),
                                       [](const LibraryFindings::Export& e) { return !e.present; });
    report << "\n程序调用的导出：" << library.exports.size() << " 个，缺少 " << missing << " 个\n";
    for (const LibraryFindings::Export& entry : library.exports) {
        // setw holds for one field only, but left stays set on the stream, so right is restored
        // for the next row's number.
        report << std::setw(5) << entry.number << "  " << std::left << std::setw(20) << entry.name
               << std::right << (entry.present ? "有" : "缺少") << '\n';
    }
    report << "库中的其他导出：";
    if (library.otherExports.empty()) report << "无";
    for (std::size_t i = 0; i < library.otherExports.size(); ++i)
        report << (i > 0 ? "，" : "") << library.otherExports[i];
    report << '\n';
}

}  // namespace

int CheckBoard(const LibraryFindings& library, BoardDriver& driver,
               const std::function<std::string()>& convention, std::ostream& report)
{
    for (const std::string& line : library.about) report << line << '\n';
    WriteExports(library, report);
    if (!library.problem.empty()) {
        report << "\n不能使用驱动程序库：" << library.problem << "\n\n结果：没有打开板卡。\n";
        return 1;
    }

    report << '\n';
    const int opened = driver.DrvOpen("", "");
    report << "打开板卡：DrvOpen(\"\",\"\") = " << opened << (opened == 0 ? "，成功" : "，失败")
           << '\n';
    // DrvOpen reports success as 0. On failure the error text is fetched and the check ends
    // without DrvClose.
    if (opened != 0) {
        char errorText[kErrorTextSize] = {};
        const int result = driver.DrvGetErrorText(errorText, kErrorTextSize);
        errorText[kErrorTextSize - 1] = '\0';  // whatever the driver wrote
        report << "错误文本：DrvGetErrorText = " << result << "，\"" << errorText << "\"\n"
               << "调用约定：" << convention() << "\n\n结果：板卡没有打开。\n";
        return 1;
    }

    // Starts at 0, so a call that writes no count lists no channels; the call's own result is only
    // reported.
    std::int16_t count = 0;
    const int countResult = driver.DrvGetChannelCount(&count);
    report << "通道数：DrvGetChannelCount = " << countResult << "，" << count << " 个通道\n";
    // A negative count becomes 0, and a count above kMaxChannels is cut to it.
    const int listed = std::clamp<int>(count, 0, kMaxChannels);
    if (count > kMaxChannels)
        report << "（本程序最多使用 " << kMaxChannels << " 个通道，只列出前 " << kMaxChannels
               << " 个）\n";
    int trunks = 0;
    int stations = 0;
    for (int ch = 0; ch < listed; ++ch) {
        const int type = driver.DrvGetChannelType(ch);
        const int lineState = driver.DrvLineState(ch);
        const int voltage = driver.DrvLineVoltage(ch);
        // The program reads the type's low 16 bits, as the list shows it.
        const auto code = static_cast<std::uint16_t>(type);
        // A channel that is neither trunk nor station is listed but not counted, so the two totals
        // can add up to less than the channels listed.
        trunks += IsTrunkType(code) ? 1 : 0;
        stations += IsStationType(code) ? 1 : 0;
        report << "通道 " << ch << "：类型 " << type << "（" << TypeDisplayText(code)
               << "），线路状态 " << LineStateText(lineState) << "，线路电压 " << voltage << '\n';
    }
    // The result of closing is reported but does not change the return value.
    const int closed = driver.DrvClose();
    report << "关闭板卡：DrvClose() = " << closed << '\n'
           << "调用约定：" << convention() << "\n\n结果：板卡已打开并关闭，" << listed
           << " 个通道（外线 " << trunks << " 个，内线 " << stations << " 个）。\n";
    return 0;
}

}  // namespace switchboard::runner
