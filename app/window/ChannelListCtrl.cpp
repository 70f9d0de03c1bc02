/*
 * Shows the channel cells in a virtual list control: the texts live in rows, and the control asks
 * OnGetItemText for them when it paints. A change therefore updates rows first and then tells the
 * control the new count or which items to repaint. Calls with a row or column out of range change
 * nothing, or read as empty text.
 */
#include "app/window/ChannelListCtrl.h"

#include "app/window/LenientText.h"

#ifdef __WXMSW__
#include <wx/msw/wrapcctl.h>
#endif

namespace switchboard {

namespace {
struct ColumnLayout {
    const char* heading;  // UTF-8
    wxListColumnFormat alignment;
    int width;  // pixels
};

// The position in this array is the column index, so the order must match ChannelColumn.
constexpr ColumnLayout kColumns[kColumnCount] = {
    {"通道", wxLIST_FORMAT_RIGHT, 20},     {"类型", wxLIST_FORMAT_LEFT, 60},
    {"分机号", wxLIST_FORMAT_LEFT, 40},    {"状态", wxLIST_FORMAT_LEFT, 120},
    {"Dtmf接收", wxLIST_FORMAT_LEFT, 100}, {"电压", wxLIST_FORMAT_LEFT, 38},
    {"主叫", wxLIST_FORMAT_LEFT, 100},     {"录音时间", wxLIST_FORMAT_LEFT, 60},
    {"录音字节", wxLIST_FORMAT_LEFT, 60},  {"放音时间", wxLIST_FORMAT_LEFT, 60},
    {"放音字节", wxLIST_FORMAT_LEFT, 60},
};

// Columns 0 to 10 pass and 11, kColumnCount itself, does not; the row must already exist.
bool IsCell(std::size_t rowCount, int row, int column)
{
    return row >= 0 && static_cast<std::size_t>(row) < rowCount && column >= 0 &&
           column < kColumnCount;
}
}  // namespace

void InsertChannelColumns(wxListCtrl& list)
{
    for (int column = 0; column < kColumnCount; ++column) {
        const ColumnLayout& layout = kColumns[column];
        list.InsertColumn(column, wxString::FromUTF8(layout.heading), layout.alignment,
                          layout.width);
    }
}

ChannelListCtrl::ChannelListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                 const wxSize& size)
    : wxListCtrl(parent, id, position, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES |
                     wxBORDER_SUNKEN)
{
#ifdef __WXMSW__
    // Grid lines, sub-item images, header drag and drop and full-row select, added to whatever
    // the toolkit set.
    constexpr DWORD kExtras =
        LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT;
    // The first kExtras is the mask, so extended styles outside it keep their setting.
    ListView_SetExtendedListViewStyleEx(static_cast<HWND>(GetHWND()), kExtras, kExtras);
#endif
    InsertChannelColumns(*this);
}

void ChannelListCtrl::InsertRow(int row, const std::string& column0Text)
{
    // A row equal to the current count is allowed and appends; a larger one is ignored.
    if (row < 0 || static_cast<std::size_t>(row) > rows.size()) return;
    rows.insert(rows.begin() + row, std::array<std::string, kColumnCount>{});
    rows[static_cast<std::size_t>(row)][ColumnChannel] = column0Text;
    // A virtual list holds no items of its own, so it learns of the added row only through this
    // count.
    SetItemCount(static_cast<long>(rows.size()));
    // The rows from the inserted one down now show other contents, so they are all repainted.
    RefreshItems(row, static_cast<long>(rows.size()) - 1);
}

void ChannelListCtrl::SetCellText(int row, int column, const std::string& text)
{
    if (!IsCell(rows.size(), row, column)) return;
    std::string& cell = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    // Equal text returns early and causes no repaint.
    if (cell == text) return;
    cell = text;
    RefreshItem(row);
}

std::string ChannelListCtrl::CellText(int row, int column) const
{
    if (!IsCell(rows.size(), row, column)) return {};
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void ChannelListCtrl::DeleteAllRows()
{
    rows.clear();
    SetItemCount(0);
    Refresh();
}

wxString ChannelListCtrl::OnGetItemText(long item, long column) const
{
    if (!IsCell(rows.size(), static_cast<int>(item), static_cast<int>(column))) return {};
    return LenientUtf8(rows[static_cast<std::size_t>(item)][static_cast<std::size_t>(column)]);
}

}  // namespace switchboard
