#include "simboard/panel/ChannelCard.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "callcontrol/ChannelTable.h"
#include "simboard/panel/ChannelStatusText.h"

namespace switchboard {

namespace {
constexpr const char* kDefaultCallerId = "13800138000";
constexpr const char kKeys[] = "123456789*0#";
const wxSize kKeySize(28, -1);
constexpr int kButtonMargin = 20;
constexpr const char* kWidestStatusLine = "外拨已接通：12345678901#";

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// Labels change only when their text does, so the panel does not flicker at every refresh.
void SetLabelIfChanged(wxWindow* window, const wxString& label)
{
    if (window != nullptr && window->GetLabel() != label) window->SetLabel(label);
}

void EnableIf(wxWindow* window, bool enabled)
{
    if (window != nullptr && window->IsEnabled() != enabled) window->Enable(enabled);
}

bool PartyOnLine(OutsideParty party)
{
    return party == OutsideParty::Answered || party == OutsideParty::AnsweredDialOut;
}
}  // namespace

ChannelCard::ChannelCard(wxWindow* parent, SimBoardWorld& board, int ch,
                         std::function<void()> beforeAction)
    : wxPanel(parent, wxID_ANY),
      board(board),
      ch(ch),
      type(board.Channel(ch).type),
      beforeAction(std::move(beforeAction))
{
    const wxString title = wxString::Format("%s %d  ", Utf8("通道"), ch) +
                           Utf8(TypeDisplayText(static_cast<std::uint16_t>(type)));
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
    wxWindow* inside = box->GetStaticBox();

    if (IsTrunk()) box->Add(MakeCallRow(inside), 0, wxEXPAND | wxALL, 2);

    statusText = new wxStaticText(inside, wxID_ANY, "\n\n\n");
    // Wide enough for a dialled number or a recording's file name, so texts are not cut off.
    statusText->SetMinSize(wxSize(statusText->GetTextExtent(Utf8(kWidestStatusLine)).x, -1));
    box->Add(statusText, 0, wxEXPAND | wxALL, 4);

    if (IsTrunk() || IsExtension()) {
        box->Add(MakeKeypad(inside), 0, wxALL, 2);
        box->Add(MakeLineButtons(inside), 0, wxALL, 2);
    }
    SetSizer(box);
    ShowState();
}

bool ChannelCard::IsTrunk() const { return IsTrunkType(static_cast<std::uint16_t>(type)); }

bool ChannelCard::IsExtension() const { return IsStationType(static_cast<std::uint16_t>(type)); }

wxButton* ChannelCard::MakeActionButton(wxWindow* parent, const char* label,
                                        std::function<bool()> action)
{
    auto* button = new wxButton(parent, wxID_ANY, wxString::FromUTF8(label), wxDefaultPosition,
                                wxDefaultSize, wxBU_EXACTFIT);
    // As wide as its text and a margin: narrower than the toolkit's default width.
    button->SetMinSize(wxSize(button->GetTextExtent(button->GetLabel()).x + kButtonMargin, -1));
    button->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { Act(action); });
    return button;
}

wxSizer* ChannelCard::MakeCallRow(wxWindow* parent)
{
    callerIdField =
        new wxTextCtrl(parent, wxID_ANY, kDefaultCallerId, wxDefaultPosition, wxSize(120, -1));
    callerIdField->SetToolTip(Utf8("主叫号码（空：无主叫号码）"));
    callButton = MakeActionButton(parent, "来电", [this] {
        const std::string callerId = callerIdField->GetValue().ToStdString(wxConvUTF8);
        return board.IncomingCall(ch, callerId.empty() ? std::nullopt : std::optional(callerId));
    });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(callerIdField, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    row->Add(callButton, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

wxSizer* ChannelCard::MakeKeypad(wxWindow* parent)
{
    auto* keypad = new wxGridSizer(2, 6, 2, 2);
    for (const char* key = kKeys; *key != '\0'; ++key) {
        auto* button = new wxButton(parent, wxID_ANY, wxString(*key), wxDefaultPosition, kKeySize,
                                    wxBU_EXACTFIT);
        const std::string pressed(1, *key);
        button->Bind(wxEVT_BUTTON, [this, pressed](wxCommandEvent&) {
            Act([this, pressed] { return board.PressKeys(ch, pressed); });
        });
        keys.push_back(button);
        keypad->Add(button);
    }
    return keypad;
}

wxSizer* ChannelCard::MakeLineButtons(wxWindow* parent)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (IsTrunk()) {
        hangUpButton =
            MakeActionButton(parent, "对方挂机", [this] { return board.FarEndHangup(ch); });
        answerButton =
            MakeActionButton(parent, "接听外拨", [this] { return board.AnswerDialOut(ch); });
        row->Add(hangUpButton, 0, wxRIGHT, 3);
        row->Add(answerButton, 0, wxRIGHT, 3);
    } else {
        handsetButton = MakeActionButton(parent, "摘机", [this] {
            return board.Channel(ch).offHook ? board.PutDownHandset(ch) : board.LiftHandset(ch);
        });
        row->Add(handsetButton, 0, wxRIGHT, 3);
    }
    // Labelled with its longer text first, so it is wide enough for both.
    cutButton = MakeActionButton(parent, "恢复线路", [this] {
        return board.Channel(ch).cut ? board.RestoreLine(ch) : board.CutLine(ch);
    });
    row->Add(cutButton);
    return row;
}

void ChannelCard::Act(const std::function<bool()>& action)
{
    if (beforeAction) beforeAction();
    action();
    ShowState();
}

void ChannelCard::ShowState()
{
    const SimChannelState channel = board.Channel(ch);
    if (IsTrunk()) {
        SetLabelIfChanged(statusText, Utf8(TrunkStatusText(channel)));
        const bool free = channel.party == OutsideParty::None && !channel.offHook && !channel.cut;
        EnableIf(callButton, free);
        EnableIf(callerIdField, free);
        EnableIf(hangUpButton,
                 channel.party != OutsideParty::None && channel.party != OutsideParty::HungUp);
        EnableIf(answerButton, channel.party == OutsideParty::Dialled);
        for (wxButton* key : keys) EnableIf(key, PartyOnLine(channel.party));
    } else if (IsExtension()) {
        SetLabelIfChanged(statusText, Utf8(ExtensionStatusText(channel)));
        SetLabelIfChanged(handsetButton, Utf8(channel.offHook ? "挂机" : "摘机"));
        EnableIf(handsetButton, !channel.cut);
        for (wxButton* key : keys) EnableIf(key, channel.offHook && !channel.cut);
    } else {
        SetLabelIfChanged(statusText, Utf8("（不可操作）"));
    }
    SetLabelIfChanged(cutButton, Utf8(channel.cut ? "恢复线路" : "断线"));
    const wxString failure = Utf8(RecordingFailureText(channel));
    if (statusText->GetToolTipText() != failure) statusText->SetToolTip(failure);
}

}  // namespace switchboard
