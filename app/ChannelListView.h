#pragma once

#include <string>

namespace switchboard {

// The channel list of the main window, as start-up and the status refresh see it. Its cells are
// the one record of what is on screen: the refresh reads them back to decide what to write.
class ChannelListView {
public:
    virtual ~ChannelListView() = default;
    virtual void InsertRow(int row, const std::string& column0Text) = 0;
    virtual void SetCellText(int row, int column, const std::string& text) = 0;
    virtual std::string CellText(int row, int column) const = 0;
    virtual void DeleteAllRows() = 0;
};

// Column indexes of the channel list.
enum ChannelColumn : int {
    ColumnChannel = 0,
    ColumnType = 1,
    ColumnExtension = 2,
    ColumnState = 3,
    ColumnDtmf = 4,
    ColumnVoltage = 5,
    ColumnCallerId = 6,
    ColumnRecordTime = 7,
    ColumnRecordBytes = 8,
    ColumnPlayTime = 9,
    ColumnPlayBytes = 10,
    kColumnCount = 11,
};

}  // namespace switchboard
