#include "simboard/panel/PhonePanel.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace switchboard {

namespace {
// The program's dialog is modal, and under GTK a modal window blocks every window of its window
// group. The panel must stay usable beside it, so it gets a group of its own. A window manager
// does the same with the X window group: a modal window without a parent of its own is modal to
// its whole group, and the manager hands the keyboard of every window of the group to it (under
// openbox, typing into the panel went to the dialog). So the panel leads an X group of its own.
void LeaveModalGroup(wxFrame& frame)
{
#ifdef __WXGTK__
    GtkWidget* widget = GTK_WIDGET(frame.GetHandle());
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(widget));
    g_object_unref(group);  // the window holds it now
    gtk_widget_realize(widget);
#ifdef GDK_WINDOWING_X11
    if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_set_group(window, window);
#endif
#else
    (void)frame;
#endif
}

// Where wxWidgets makes modality itself (MSW), a modal dialog's event loop disables every other
// top-level window for as long as it runs, the panel too, so no click or key would reach it. The
// panel of a modal dialog takes itself back out of that as soon as the loop has begun (the hook
// runs just before the loop disables the windows), and stays usable beside the dialog; another
// modal window, such as a message box, still blocks it while it is up.
class UsableBesideModalParent : public wxModalDialogHook {
public:
    explicit UsableBesideModalParent(wxFrame& panel) : panel_(panel) { Register(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dialog == panel_.GetParent()) panel_.CallAfter([this] { panel_.Enable(); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    wxFrame& panel_;
};

constexpr int kGap = 8;              // between the dialog and the panel, and between cards
constexpr int kFrameAllowance = 8;   // window borders, left and right together
constexpr int kTitleAllowance = 40;  // caption and borders, top and bottom together
constexpr int kFontPoints = 8;
const wxSize kFirstLayout(1024, 768);  // until the panel is placed beside a window
}  // namespace

PhonePanel::PhonePanel(wxWindow* parent, SimBoardWorld& board, std::vector<int> extensionNumbers,
                       std::function<void()> beforeAction, std::unique_ptr<SoundDevice> sound)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8("模拟电话板"), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER | wxSYSTEM_MENU |
                  wxTAB_TRAVERSAL),
      beforeAction(beforeAction),
      extensions(std::move(extensionNumbers)),
      handset(board, std::move(sound)),
      refreshTimer(this, wxWindow::NewControlId()),
      soundTimer(this, wxWindow::NewControlId())
{
    // A size smaller than the dialog's, so two columns of cards fit beside it. The system's own
    // face for windows, which the system gives the Chinese glyphs of the cards (on Windows
    // through its font links): a font without a face name is matched by its family alone,
    // and may have none.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(kFontPoints);
    SetFont(font);
    LeaveModalGroup(*this);
    modalHook = std::make_unique<UsableBesideModalParent>(*this);
    cardArea = new wxScrolledWindow(this, wxID_ANY);
    cardArea->SetScrollRate(0, 20);
    cardArea->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    for (int ch = 0; ch < board.ChannelCount(); ++ch)
        cards.push_back(new ChannelCard(cardArea, board, ch, beforeAction, extensions, &handset));
    FitInto(kFirstLayout.x, kFirstLayout.y);

    Bind(wxEVT_TIMER, &PhonePanel::OnRefresh, this, refreshTimer.GetId());
    Bind(wxEVT_TIMER, &PhonePanel::OnSound, this, soundTimer.GetId());
    refreshTimer.Start(kRefreshPeriodMs);
    soundTimer.Start(Handset::kExchangePeriodMs);
}

// The handset's sound is exchanged more often than the cards are refreshed, so that what the
// board's time brings reaches the speaker soon.
void PhonePanel::OnSound(wxTimerEvent&)
{
    if (handset.Holder() < 0) return;
    if (beforeAction) beforeAction();
    handset.Exchange();
}

bool PhonePanel::FitInto(int width, int maxHeight)
{
    wxSize card(1, 1);
    for (const ChannelCard* each : cards) card.IncTo(each->GetBestSize());
    const int count = std::max(1, static_cast<int>(cards.size()));
    const int widest = std::max(1, std::min(count, (width - kGap) / (card.x + kGap)));
    int columns = 1;
    auto rowsOf = [count](int columnCount) { return (count + columnCount - 1) / columnCount; };
    while (columns < widest && rowsOf(columns) * (card.y + kGap) + kGap > maxHeight) ++columns;
    const int rows = rowsOf(columns);

    cardArea->SetSizer(nullptr);  // frees the cards from an earlier layout
    auto* grid = new wxFlexGridSizer(columns, kGap, kGap);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = column * rows + row;
            if (index < static_cast<int>(cards.size())) {
                grid->Add(cards[static_cast<std::size_t>(index)], 0, wxEXPAND);
            } else {
                grid->AddSpacer(0);
            }
        }
    }
    auto* margin = new wxBoxSizer(wxVERTICAL);
    margin->Add(grid, 0, wxALL, kGap);
    cardArea->SetSizer(margin);
    cardArea->FitInside();

    const wxSize all = margin->GetMinSize();
    const int scrollBar = all.y > maxHeight ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) : 0;
    SetClientSize(all.x + scrollBar, std::min(all.y, maxHeight));
    return all.y <= maxHeight;
}

void PhonePanel::OnRefresh(wxTimerEvent&)
{
    for (ChannelCard* each : cards) each->ShowState();
}

namespace {
// Beside the dialog where there is room for every card; on a small screen the cards come first,
// and the panel stands at the screen's right edge over the dialog's last columns (the channel,
// its state and the Start button stay in sight). Returns whether it is beside the dialog.
bool PlaceBeside(PhonePanel& panel, wxDialog& dialog)
{
    const wxRect screen = wxDisplay(&dialog).GetClientArea();
    const wxRect beside = dialog.GetRect();
    const int roomRight = screen.GetRight() - beside.GetRight() - kGap;
    const int roomLeft = beside.GetLeft() - screen.GetLeft() - kGap;
    const bool right = roomRight >= roomLeft;
    // The decorations are known only once the window manager has framed the window.
    const wxSize frame(kFrameAllowance, kTitleAllowance);

    const int height = screen.height - frame.y;
    const bool besideDialog = panel.FitInto(std::max(roomRight, roomLeft) - frame.x, height);
    if (!besideDialog) panel.FitInto(screen.width - frame.x, height);
    const wxSize size = panel.GetSize();
    int x = right ? beside.GetRight() + kGap : beside.GetLeft() - kGap - size.x;
    if (!besideDialog) x = screen.GetRight() - size.x;
    x = std::clamp(x, screen.GetLeft(), std::max(screen.GetLeft(), screen.GetRight() - size.x));
    const int y = std::clamp(beside.GetTop(), screen.GetTop(),
                             std::max(screen.GetTop(), screen.GetBottom() - size.y - frame.y));
    panel.Move(x, y);
    return besideDialog;
}
}  // namespace

PhonePanel* ShowPhonePanelBeside(wxDialog& dialog, SimBoardWorld& board,
                                 std::vector<int> extensions, std::function<void()> beforeAction)
{
    auto* panel = new PhonePanel(&dialog, board, std::move(extensions), std::move(beforeAction));
    PlaceBeside(*panel, dialog);
    panel->Show();
    // The toolkit knows the cards' true sizes once they are shown: placed again then, and
    // brought to the front when they stand over the dialog.
    panel->CallAfter([panel, &dialog] {
        if (!PlaceBeside(*panel, dialog)) panel->Raise();
    });
    return panel;
}

}  // namespace switchboard
