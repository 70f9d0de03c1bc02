/*
 * Carries what the table and the driver hold into the list, channel by channel. Most cells are
 * compared with the list's own contents, while the voltage is compared with the value kept in the
 * channel record. The state goes first, because a return to idle blanks cells that the later steps
 * may fill again.
 */
#include "app/StatusRefresh.h"

#include <cstdint>
#include <limits>
#include <string>

#include "boarddriver/DriverText.h"

namespace switchboard {

namespace {

// The integer a cell shows: its leading decimal number (blanks, a sign, digits), 0 when it does
// not begin with one. Saturates rather than overflows on a cell that is not ours.
std::int64_t CellInteger(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    // A cell of " -42x" gives -42: reading stops at the first character that is no digit.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Up to this limit value * 10 + 9 still fits; past it the remaining digits are dropped and
        // the value so far stands.
        if (value > std::numeric_limits<std::int64_t>::max() / 10 - 1) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

void ShowCounter(ChannelListView& list, int row, int column, int value)
{
    // An empty cell reads as 0, so a counter at 0 leaves it blank.
    if (CellInteger(list.CellText(row, column)) != value)
        list.SetCellText(row, column, std::to_string(value));
}

void ShowState(const ChannelRecord& record, ChannelListView& list, int ch)
{
    const char* text = StateDisplayText(record.state);
    // Unchanged text ends here, so the clearing below happens on the change to idle and not on
    // each idle tick.
    if (list.CellText(ch, ColumnState) == text) return;
    list.SetCellText(ch, ColumnState, text);
    // Back to idle: the call's columns are cleared for the next call.
    if (record.state == CallState::TrunkIdle || record.state == CallState::StationIdle) {
        for (int column : {ColumnCallerId, ColumnDtmf, ColumnPlayTime, ColumnPlayBytes,
                           ColumnRecordTime, ColumnRecordBytes})
            list.SetCellText(ch, column, std::string());
    }
}

void ShowCallerId(const ChannelRecord& record, BoardDriver& driver, ChannelListView& list, int ch)
{
    // Once a number is shown, the driver is not asked again until the cell is emptied.
    if (record.lineState != kLineRinging || !list.CellText(ch, ColumnCallerId).empty()) return;
    // One byte more than the driver is told of, which leaves room for the terminator.
    char callerId[kCallerIdSize + 1] = {};
    if (driver.DrvGetCallerId(ch, callerId, kCallerIdSize) == 0) return;
    callerId[kCallerIdSize] = '\0';  // whatever the driver wrote
    list.SetCellText(ch, ColumnCallerId, TextFromDriverBuffer(callerId, kCallerIdSize));
}

void RefreshChannel(ChannelRecord& record, BoardDriver& driver, ChannelListView& list, int ch)
{
    ShowState(record, list, ch);

    if (list.CellText(ch, ColumnDtmf) != record.dtmfText)
        list.SetCellText(ch, ColumnDtmf, record.dtmfText);

    ShowCallerId(record, driver, list, ch);

    const int voltage = driver.DrvLineVoltage(ch);
    // Start-up sets shownVoltage to 0, so the cell stays blank until a reading other than 0 comes.
    if (voltage != record.shownVoltage) {
        record.shownVoltage = voltage;
        list.SetCellText(ch, ColumnVoltage, std::to_string(voltage));
    }

    // Counters are written only while a recording runs, so the last values stay on screen until
    // the state returns to idle.
    if (driver.DrvIsRecording(ch) != 0) {
        const int time = driver.DrvRecordTime(ch);
        const int bytes = driver.DrvRecordBytes(ch);
        ShowCounter(list, ch, ColumnRecordTime, time);
        ShowCounter(list, ch, ColumnRecordBytes, bytes);
    }

    if (driver.DrvIsPlaying(ch) != 0) {
        const int bytes = driver.DrvPlayBytes(ch);
        const int time = driver.DrvPlayTime(ch);
        ShowCounter(list, ch, ColumnPlayBytes, bytes);
        ShowCounter(list, ch, ColumnPlayTime, time);
    }
}
}  // namespace

void StatusRefresh(ChannelTable& table, BoardDriver& driver, ChannelListView& list)
{
    for (int ch = 0; ch < table.channelCount && ch < kMaxChannels; ++ch) {
        ChannelRecord& record = table.records[static_cast<std::size_t>(ch)];
        if (IsPolledType(record.type)) RefreshChannel(record, driver, list, ch);
    }
}

}  // namespace switchboard
