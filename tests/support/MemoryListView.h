/*
 * Holds a channel list as rows of strings and logs cell changes beside it. Only SetCellText adds
 * to `writes`; inserting or clearing rows changes just `rows`.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/ChannelListView.h"

namespace switchboard::testing {

// An in-memory channel list that keeps every write, so tests can tell what was written, not
// only what is shown.
class MemoryListView : public ChannelListView {
public:
    struct Write {
        int row;
        int column;
        std::string text;
        bool operator==(const Write& other) const
        {
            return row == other.row && column == other.column && text == other.text;
        }
    };

    std::vector<std::array<std::string, kColumnCount>> rows;
    std::vector<Write> writes;

    void InsertRow(int row, const std::string& column0Text) override
    {
        // `row` must lie between 0 and the current number of rows. Later rows move down, while
        // entries in `writes` keep their old row numbers.
        rows.insert(rows.begin() + row, std::array<std::string, kColumnCount>{});
        rows[static_cast<std::size_t>(row)][0] = column0Text;
    }
    void SetCellText(int row, int column, const std::string& text) override
    {
        rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
        // Reached only if both at() checks pass, and added even when the text is unchanged, so
        // needless rewrites show.
        writes.push_back({row, column, text});
    }
    std::string CellText(int row, int column) const override
    {
        return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
    // `writes` survives, so tests can still see what was written before the clearing.
    void DeleteAllRows() override { rows.clear(); }

    const std::string& Cell(int row, int column) const
    {
        return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
};

}  // namespace switchboard::testing
