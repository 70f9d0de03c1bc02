/*
 * Checks the channel list's cells by two readings: what the wxListCtrl base reports as the item's
 * text, and what CellText returns. The two are compared separately because they may differ, as
 * they can for bytes that are not valid UTF-8. Rows must be inserted before their cells are
 * written, since a write to a row that does not exist is dropped.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "app/window/ChannelListCtrl.h"

namespace switchboard::testing {
namespace {

std::string Shown(wxListCtrl& list, int row, int column)
{
    // Encoded as UTF-8 so that the result compares with the Chinese literals here.
    return list.GetItemText(row, column).ToStdString(wxConvUTF8);
}

class ChannelListCtrlTest : public ::testing::Test {
protected:
    std::unique_ptr<wxFrame> frame{new wxFrame(nullptr, wxID_ANY, "list")};
    // Owned by the frame, which destroys its children: deleting it here too would free it twice.
    // The frame is declared first because this initializer uses it.
    ChannelListCtrl* list =
        new ChannelListCtrl(frame.get(), wxID_ANY, wxDefaultPosition, wxSize(700, 300));
};

TEST_F(ChannelListCtrlTest, CellsAreWhatTheListShows)
{
    list->InsertRow(0, "0");
    list->InsertRow(1, "1");
    list->SetCellText(1, ColumnState, "空闲");
    list->SetCellText(1, ColumnVoltage, "-48");

    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Shown(*list, 1, ColumnChannel), "1");
    EXPECT_EQ(Shown(*list, 1, ColumnState), "空闲");
    EXPECT_EQ(list->CellText(1, ColumnState), "空闲");
    EXPECT_EQ(list->CellText(1, ColumnVoltage), "-48");
    EXPECT_EQ(list->CellText(0, ColumnState), "");

    // A row inserted in between moves the rows below it down, as in a list control.
    list->InsertRow(1, "new");
    EXPECT_EQ(list->CellText(2, ColumnState), "空闲");
    EXPECT_EQ(Shown(*list, 1, ColumnChannel), "new");

    list->DeleteAllRows();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->CellText(0, ColumnChannel), "");
}

TEST_F(ChannelListCtrlTest, BytesThatAreNotUtf8DoNotBlankACell)
{
    list->InsertRow(0, "0");
    // A lone B0 is a UTF-8 continuation byte with no lead byte. What is shown in its place is left
    // open, so only its neighbours are checked.
    list->SetCellText(0, ColumnDtmf, "1\xB0#");
    const std::string shown = Shown(*list, 0, ColumnDtmf);
    EXPECT_EQ(shown.front(), '1');
    EXPECT_EQ(shown.back(), '#');
    EXPECT_EQ(list->CellText(0, ColumnDtmf), "1\xB0#") << "the cell keeps what was written";
}

TEST_F(ChannelListCtrlTest, CellsOutsideTheListAreIgnoredAndReadEmpty)
{
    list->InsertRow(0, "0");
    list->SetCellText(1, ColumnState, "x");
    list->SetCellText(-1, ColumnState, "x");
    // Columns run from 0 to kColumnCount - 1, so this is the first one past the end.
    list->SetCellText(0, kColumnCount, "x");
    list->InsertRow(5, "far");
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->CellText(1, ColumnState), "");
    EXPECT_EQ(list->CellText(0, -1), "");
}

TEST_F(ChannelListCtrlTest, DraggedColumnsDoNotChangeWhichCellIsWritten)
{
    list->InsertRow(0, "0");
    wxArrayInt reversed;
    for (int column = kColumnCount - 1; column >= 0; --column) reversed.push_back(column);
    list->SetColumnsOrder(reversed);  // where the toolkit supports it, as a user's drag would

    list->SetCellText(0, ColumnState, "空闲");
    list->SetCellText(0, ColumnPlayBytes, "8000");
    EXPECT_EQ(Shown(*list, 0, ColumnState), "空闲");
    EXPECT_EQ(Shown(*list, 0, ColumnPlayBytes), "8000");
    EXPECT_EQ(Shown(*list, 0, ColumnChannel), "0");
    // The column that the reversed order puts at position ColumnState: the text would land here if
    // a position were taken for a column index.
    EXPECT_EQ(Shown(*list, 0, kColumnCount - 1 - ColumnState), "");
}

}  // namespace
}  // namespace switchboard::testing
