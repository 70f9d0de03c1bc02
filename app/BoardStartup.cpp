/*
 * Opens the board and turns what the driver reports about its channels into table records, pool
 * entries and list rows. One pass in channel order hands out the extension numbers, and a second
 * function derives the same numbers from a list of types alone, so both must keep to the same
 * counting rule.
 */
#include "app/BoardStartup.h"

#include <string>

#include "boarddriver/DriverText.h"

namespace switchboard {

namespace {
// Stations are numbered from kFirstExtension up, in channel order.
std::uint16_t ExtensionNumber(int stationsBefore)
{
    return static_cast<std::uint16_t>(kFirstExtension + stationsBefore);
}

constexpr int kStationSetupValue = 18;
constexpr int kChannelSetupValue = 1;

void GiveStartValues(ChannelRecord& record)
{
    record.lineState = kLineNotRead;
    record.shownVoltage = 0;
    record.since = 0;
    record.digits.clear();
    record.dtmfText.clear();
    record.callerId.clear();
    // Channel indexes start at 0, so -1 can name no channel.
    record.peer = -1;
}
}  // namespace

StartResult StartBoard(ChannelTable& table, BoardDriver& driver, ChannelListView& list)
{
    // Emptied before the open, so a failed open leaves no channel in either pool.
    table.trunkPool.fill(0);
    table.stationPool.fill(0);
    table.trunkCount = 0;
    table.stationCount = 0;

    if (driver.DrvOpen("", "") != 0) {
        char errorText[kErrorTextSize] = {};
        driver.DrvGetErrorText(errorText, kErrorTextSize);
        errorText[kErrorTextSize - 1] = '\0';  // whatever the driver wrote
        return {false, TextFromDriverBuffer(errorText, kErrorTextSize - 1)};
    }

    std::int16_t count = 0;
    driver.DrvGetChannelCount(&count);
    // Channels beyond kMaxChannels are ignored, which keeps the loop's record index below that
    // limit.
    if (count > kMaxChannels) count = kMaxChannels;
    if (count < 0) count = 0;  // a negative count means no channel, and stays harmless as a bound
    table.channelCount = count;

    for (int ch = 0; ch < table.channelCount; ++ch) {
        list.InsertRow(ch, std::to_string(ch));
        ChannelRecord& record = table.records[static_cast<std::size_t>(ch)];
        record.type = static_cast<std::uint16_t>(driver.DrvGetChannelType(ch));

        if (IsStationType(record.type)) {
            // Reads stationCount before the pool line below raises it, so the first station gets
            // kFirstExtension.
            record.extension = ExtensionNumber(table.stationCount);
            list.SetCellText(ch, ColumnExtension, std::to_string(record.extension));
            driver.DrvStationSetup(ch, kStationSetupValue);
            table.stationPool[static_cast<std::size_t>(table.stationCount++)] =
                static_cast<std::uint8_t>(ch);
            record.state = CallState::StationIdle;
        } else if (IsTrunkType(record.type)) {
            table.trunkPool[static_cast<std::size_t>(table.trunkCount++)] =
                static_cast<std::uint8_t>(ch);
            record.state = CallState::TrunkIdle;
        }
        // Types that are neither station nor trunk get here too: they have a row and the setup
        // calls, but no pool entry and no new state.
        list.SetCellText(ch, ColumnType, TypeDisplayText(record.type));

        driver.DrvClearDtmf(ch);
        GiveStartValues(record);
        driver.DrvChannelSetupA(ch, kChannelSetupValue);
        driver.DrvChannelSetupB(ch, kChannelSetupValue);
    }
    driver.DrvBoardSetup(0, 7);
    return {true, {}};
}

std::vector<int> ExtensionNumbersByChannel(const std::vector<int>& channelTypes)
{
    std::vector<int> numbers;
    int stations = 0;
    // Station, trunk, station gives kFirstExtension, 0, kFirstExtension + 1, because stations++
    // runs only for a station.
    for (int type : channelTypes)
        numbers.push_back(
            IsStationType(static_cast<std::uint16_t>(type)) ? ExtensionNumber(stations++) : 0);
    return numbers;
}

}  // namespace switchboard
