/*
 * Keeps the list as a vector of fixed-size string rows, so code written against ChannelListView
 * can run without a window and its cells can be read afterwards through Rows.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/ChannelListView.h"

namespace switchboard {

// The runner's channel list: the cells of the window's list, kept in memory.
class TextListView : public ChannelListView {
public:
    using Row = std::array<std::string, kColumnCount>;

    void InsertRow(int row, const std::string& column0Text) override
    {
        // The row may be 0 up to the current count, where it appends; existing rows from there on
        // shift down by one.
        rows_.insert(rows_.begin() + row, Row{});
        rows_[static_cast<std::size_t>(row)][ColumnChannel] = column0Text;
    }
    void SetCellText(int row, int column, const std::string& text) override
    {
        rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
    std::string CellText(int row, int column) const override
    {
        return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    void DeleteAllRows() override { rows_.clear(); }

    const std::vector<Row>& Rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};

}  // namespace switchboard
