#pragma once

#include <array>
#include <string>
#include <vector>

#include <wx/listctrl.h>

#include "app/ChannelListView.h"

namespace switchboard {

// Adds the 11 columns of the channel list (headings, alignments, widths) in column order.
void InsertChannelColumns(wxListCtrl& list);

// The dialog's channel list: a virtual report list whose cells live here, row by row, and are
// drawn on demand. Writing a cell repaints only its row, and only when the text changed, so a
// tick that changes nothing costs nothing on screen. Cells are addressed by column index, never
// by where the user has dragged a column.
class ChannelListCtrl : public wxListCtrl, public ChannelListView {
public:
    ChannelListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    void InsertRow(int row, const std::string& column0Text) override;
    void SetCellText(int row, int column, const std::string& text) override;
    std::string CellText(int row, int column) const override;
    void DeleteAllRows() override;

    int RowCount() const { return static_cast<int>(rows.size()); }

private:
    wxString OnGetItemText(long item, long column) const override;

    std::vector<std::array<std::string, kColumnCount>> rows;
};

}  // namespace switchboard
