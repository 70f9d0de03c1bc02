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
    // wxGTK drops a close box's click on a window other than a dialog while a modal dialog
    // runs, as the program's does all along: the panel takes it as a dialog would.
    SetExtraStyle(GetExtraStyle() | wxTOPLEVEL_EX_DIALOG);
    modalHook = std::make_unique<UsableBesideModalParent>(*this);
    cardArea = new wxScrolledWindow(this, wxID_ANY);
    cardArea->SetScrollRate(0, 20);
    cardArea->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    for (int ch = 0; ch < board.ChannelCount(); ++ch)
        cards.push_back(new ChannelCard(cardArea, board, ch, beforeAction, extensions, &handset));
    // Below the cards, never scrolled away: a disabled button shows no tooltip everywhere.
    handsetProblem =
        new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(cardArea, 1, wxEXPAND);
    whole->Add(handsetProblem, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGap);
    SetSizer(whole);
    ShowHandsetProblem();
    FitInto(kFirstLayout.x, kFirstLayout.y);
    // However small the window is made, a card keeps the size at which its controls work.
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    SetMinClientSize(
        wxSize(CardSize().x + 2 * kGap + scrollBar, CardSize().y + 2 * kGap + BelowCards()));

    cardArea->Bind(wxEVT_SIZE, &PhonePanel::OnCardAreaSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &PhonePanel::OnClose, this);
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

wxSize PhonePanel::CardSize() const
{
    wxSize card(1, 1);
    for (const ChannelCard* each : cards) card.IncTo(each->GetBestSize());
    return card;
}

int PhonePanel::ColumnsFitting(int width) const
{
    const int count = std::max(1, static_cast<int>(cards.size()));
    return std::clamp((width - kGap) / (CardSize().x + kGap), 1, count);
}

// Each column filled top to bottom.
void PhonePanel::LayOutColumns(int columnCount)
{
    columns = columnCount;
    const int count = static_cast<int>(cards.size());
    const int rows = (count + columns - 1) / columns;
    cardArea->SetSizer(nullptr);  // frees the cards from an earlier layout
    auto* grid = new wxFlexGridSizer(columns, kGap, kGap);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = column * rows + row;
            if (index < count) {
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
    cardArea->Layout();
}

bool PhonePanel::FitInto(int width, int maxHeight)
{
    const wxSize card = CardSize();
    const int count = std::max(1, static_cast<int>(cards.size()));
    auto gridWidth = [&](int columnCount) { return columnCount * (card.x + kGap) + kGap; };
    auto gridHeight = [&](int columnCount) {
        return (count + columnCount - 1) / columnCount * (card.y + kGap) + kGap;
    };
    const int below = BelowCards();
    const int cardsHeight = maxHeight - below;
    const int widest = ColumnsFitting(width);
    int columnCount = 1;
    while (columnCount < widest && gridHeight(columnCount) > cardsHeight) ++columnCount;
    const bool scrolls = gridHeight(columnCount) > cardsHeight;
    const int scrollBar = scrolls ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) : 0;
    if (scrolls && columnCount > 1 && gridWidth(columnCount) + scrollBar > width) --columnCount;

    LayOutColumns(columnCount);
    const wxSize all = cardArea->GetSizer()->GetMinSize();
    SetClientSize(all.x + scrollBar, std::min(all.y, cardsHeight) + below);
    Layout();
    return !scrolls && all.x <= width;
}

int PhonePanel::BelowCards() const
{
    return handsetProblem->IsShown() ? handsetProblem->GetBestSize().y + kGap : 0;
}

// A window made wider takes more columns, and narrower fewer; a card is never squeezed.
void PhonePanel::OnCardAreaSize(wxSizeEvent& event)
{
    event.Skip();
    const int fitting = ColumnsFitting(cardArea->GetClientSize().x);
    if (fitting != columns) LayOutColumns(fitting);
}

// The panel lives as long as the board (closed for good, it would leave the board with nobody
// beside it, and nothing would bring it back): its close box and Alt+F4 minimise it, as its
// minimise box does, and it comes back as any minimised window does. A close that cannot be
// refused ends it.
void PhonePanel::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        Destroy();
        return;
    }
    event.Veto();
    Iconize();
}

void PhonePanel::ShowHandsetProblem()
{
    const bool usable = handset.Usable();
    const wxString text =
        usable ? wxString() : wxString::FromUTF8("用此话机不可用：" + handset.Problem());
    if (handsetProblem->GetLabel() != text) {
        handsetProblem->SetLabel(text);
        handsetProblem->SetToolTip(text);
    }
    if (handsetProblem->IsShown() == usable) {
        handsetProblem->Show(!usable);
        Layout();
    }
}

void PhonePanel::OnRefresh(wxTimerEvent&)
{
    for (ChannelCard* each : cards) each->ShowState();
    ShowHandsetProblem();
}

namespace {
// The size of a window with the window manager's frame: known once it has framed the window,
// guessed before.
wxSize OuterSize(const wxTopLevelWindow& window)
{
    wxSize outer = window.GetSize();
    outer.IncTo(window.GetClientSize() + wxSize(kFrameAllowance, kTitleAllowance));
    return outer;
}

// Returns whether the panel stands beside the dialog, every card in sight.
bool PlaceBeside(PhonePanel& panel, wxDialog& dialog, const wxWindow& keepInSight)
{
    const wxRect screen = wxDisplay(&dialog).GetClientArea();
    const wxSize dialogSize = OuterSize(dialog);
    const int height = screen.height - kTitleAllowance;
    const bool beside = panel.FitInto(screen.width - dialogSize.x - kGap - kFrameAllowance, height);
    // Where the panel has to stand over the dialog's right part, it stays in front, or the
    // dialog coming to the front (a click on Start) would hide the cards. (A window manager
    // keeps a window above the one it belongs to too, but under GTK the modal dialog then took
    // no clicks.)
    panel.SetWindowStyleFlag(beside ? panel.GetWindowStyleFlag() & ~wxSTAY_ON_TOP
                                    : panel.GetWindowStyleFlag() | wxSTAY_ON_TOP);
    if (beside) {
        const wxSize panelSize = OuterSize(panel);
        const int left =
            screen.x + std::max(0, (screen.width - dialogSize.x - kGap - panelSize.x) / 2);
        const int top =
            screen.y + std::max(0, (screen.height - std::max(dialogSize.y, panelSize.y)) / 2);
        dialog.Move(left, top);
        panel.Move(left + dialogSize.x + kGap, top);
        return true;
    }
    // The dialog's border left of its client area, then the control and what is left of it.
    const int border = (dialogSize.x - dialog.GetClientSize().x) / 2;
    const int left = screen.x + border + keepInSight.GetRect().GetRight() + 1 + kGap;
    panel.FitInto(screen.GetRight() + 1 - left - kFrameAllowance, height);
    const wxSize panelSize = OuterSize(panel);
    dialog.Move(screen.x, std::clamp(dialog.GetPosition().y, screen.y,
                                     std::max(screen.y, screen.GetBottom() + 1 - dialogSize.y)));
    panel.Move(std::max(left, screen.GetRight() + 1 - panelSize.x), screen.y);
    return false;
}
}  // namespace

PhonePanel* ShowPhonePanelBeside(wxDialog& dialog, const wxWindow& keepInSight,
                                 SimBoardWorld& board, std::vector<int> extensions,
                                 std::function<void()> beforeAction)
{
    auto* panel = new PhonePanel(&dialog, board, std::move(extensions), std::move(beforeAction));
    PlaceBeside(*panel, dialog, keepInSight);
    // Shown once the dialog is up: a window manager takes a window as standing above another
    // only when that other is there as it maps it. It leaves the keyboard with the dialog.
    // The toolkit knows the cards' true sizes and the windows' frames once they are shown:
    // placed again then.
    dialog.CallAfter([panel, &dialog, &keepInSight] {
        panel->ShowWithoutActivating();
        panel->CallAfter(
            [panel, &dialog, &keepInSight] { PlaceBeside(*panel, dialog, keepInSight); });
    });
    return panel;
}

}  // namespace switchboard
