#include "simboard/panel/ChannelCard.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "audio/AudioFiles.h"
#include "boarddriver/BoardCodes.h"
#include "simboard/panel/ChannelStatusText.h"

namespace switchboard {

namespace {
constexpr const char* kDefaultCallerId = "13800138000";
constexpr const char kKeys[] = "123456789*0#";
const wxSize kKeySize(22, -1);
constexpr int kButtonMargin = 20;
constexpr const char* kWidestStatusLine = "外拨已接通：12345678901#";

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// Labels change only when their text does, so the panel does not flicker at every refresh.
// Under GTK a button relabelled once shown gets a new label inside it, which is laid out only
// when the button is laid out again, and until then it stayed blank (挂机, 不说了): the button
// is laid out again at once.
void SetLabelIfChanged(wxWindow* window, const wxString& label)
{
    if (window == nullptr || window->GetLabel() == label) return;
    window->SetLabel(label);
#ifdef __WXGTK__
    if (dynamic_cast<wxAnyButton*>(window) != nullptr) {
        GtkWidget* button = GTK_WIDGET(window->GetHandle());
        GtkAllocation place;
        gtk_widget_get_allocation(button, &place);
        if (place.width > 1) gtk_widget_size_allocate(button, &place);
    }
#endif
}

// GTK's theme makes text fields and buttons as tall as two lines of the panel's small font; the
// cards of a whole board must fit on a small screen, so the card's controls are made just tall
// enough for their text. The theme eases buttons into a new style over 200 ms (a CSS
// transition): a control measured within that time (the handset's toggle, its state set as it
// is made) took whatever height the easing had reached, so its row came out different at each
// start. Without the easing the compact height holds from the start.
void MakeCompact(wxWindow& control)
{
#ifdef __WXGTK__
    GtkCssProvider* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        style,
        "entry, button { min-height: 0; padding-top: 1px; padding-bottom: 1px; transition: none; }",
        -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(control.GetHandle())),
                                   GTK_STYLE_PROVIDER(style),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(style);
    control.InvalidateBestSize();  // it was measured at its creation, before the style
#else
    (void)control;
#endif
}

bool PartyOnLine(OutsideParty party)
{
    return party == OutsideParty::Answered || party == OutsideParty::AnsweredDialOut;
}
}  // namespace

ChannelCard::ChannelCard(wxWindow* parent, SimBoardWorld& board, int ch,
                         std::function<void()> beforeAction, const std::vector<int>& extensions,
                         Handset* handset)
    : wxPanel(parent, wxID_ANY),
      board(board),
      ch(ch),
      type(board.Channel(ch).type),
      beforeAction(std::move(beforeAction)),
      extensions(extensions),
      handset(handset)
{
    // An extension is known by its number, as its user knows it.
    const wxString title =
        IsExtension()
            ? wxString::Format("%s %d  (%s %d)", Utf8("分机"),
                               extensions.at(static_cast<std::size_t>(ch)), Utf8("通道"), ch)
            : wxString::Format("%s %d  ", Utf8("通道"), ch) +
                  Utf8(TypeDisplayText(static_cast<std::uint16_t>(type)));
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
    wxWindow* inside = box->GetStaticBox();

    if (IsTrunk()) box->Add(MakeCallRow(inside), 0, wxEXPAND | wxALL, 2);

    statusText = new wxStaticText(inside, wxID_ANY, "\n\n\n");
    // Wide enough for a dialled number or a recording's file name, so texts are not cut off.
    statusText->SetMinSize(wxSize(statusText->GetTextExtent(Utf8(kWidestStatusLine)).x, -1));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(statusText, 1, wxEXPAND | wxRIGHT, 4);
    // Beside the status lines, where the card has room, so the card is no taller for it.
    if (IsTrunk() || IsExtension()) top->Add(MakeVoiceColumn(inside), 0, wxALIGN_TOP);
    box->Add(top, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 3);
    hearingText = new wxStaticText(inside, wxID_ANY, "");
    box->Add(hearingText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);

    if (IsTrunk() || IsExtension()) {
        box->Add(MakeKeypad(inside), 0, wxALL, 2);
        box->Add(MakeLineButtons(inside), 0, wxALL, 2);
    }
    SetSizer(box);

    chooseVoiceFile = [this] {
        wxFileDialog chooser(this, Utf8("选择这一方说的语音文件"), "", "",
                             Utf8("语音文件 (*.wav;*.voc)|*.wav;*.WAV;*.voc;*.VOC|所有文件|*"),
                             wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
    };
    showProblem = [this](const wxString& text) {
        wxMessageBox(text, Utf8("模拟电话板"), wxOK | wxICON_WARNING, this);
    };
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
    MakeCompact(*button);
    button->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { Act(action); });
    return button;
}

wxSizer* ChannelCard::MakeCallRow(wxWindow* parent)
{
    callerIdField =
        new wxTextCtrl(parent, wxID_ANY, kDefaultCallerId, wxDefaultPosition, wxSize(120, -1));
    callerIdField->SetToolTip(Utf8("主叫号码（空：无主叫号码）"));
    MakeCompact(*callerIdField);
    callButton = MakeActionButton(parent, "来电", [this] {
        const std::string callerId = callerIdField->GetValue().ToStdString(wxConvUTF8);
        return board.IncomingCall(ch, callerId.empty() ? std::nullopt : std::optional(callerId));
    });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(callerIdField, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    row->Add(callButton, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

// The button that makes the party say a file or fall silent (labelled with its longer text
// first, so it is wide enough for both), and what the party says.
wxSizer* ChannelCard::MakeVoiceColumn(wxWindow* parent)
{
    sayingText = new wxStaticText(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                  wxST_ELLIPSIZE_MIDDLE);
    sayButton = new wxButton(parent, wxID_ANY, Utf8("说语音文件…"), wxDefaultPosition,
                             wxDefaultSize, wxBU_EXACTFIT);
    sayButton->SetMinSize(
        wxSize(sayButton->GetTextExtent(sayButton->GetLabel()).x + kButtonMargin, -1));
    sayButton->SetToolTip(Utf8("让这一方说一个语音文件（WAV 或 VOC），一遍又一遍"));
    MakeCompact(*sayButton);
    sayButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSayButton(); });
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(sayButton, 0, wxEXPAND);
    column->Add(sayingText, 0, wxEXPAND | wxTOP, 2);
    return column;
}

void ChannelCard::OnSayButton()
{
    if (!board.Channel(ch).voicePath.empty()) {
        Act([this] { return board.Say(ch, ""); });
        return;
    }
    const wxString path = chooseVoiceFile ? chooseVoiceFile() : wxString();
    if (!path.empty()) SayFile(path);
}

bool ChannelCard::SayFile(const wxString& path)
{
    const std::string utf8 = path.ToStdString(wxConvUTF8);
    if (beforeAction) beforeAction();
    const bool said = board.Say(ch, utf8);
    ShowState();
    if (!said && showProblem) {
        // The board reads the file as the runner's `say` does; the reason is read as it does.
        const std::string problem = audio::ReadAudioInfo(audio::HostPath(utf8)).problem;
        showProblem(Utf8("不能说这个文件：") + path + "\n\n" +
                    Utf8(problem.empty() ? std::string("it cannot be decoded") : problem));
    }
    return said;
}

wxSizer* ChannelCard::MakeKeypad(wxWindow* parent)
{
    auto* keypad = new wxGridSizer(1, 12, 2, 1);
    for (const char* key = kKeys; *key != '\0'; ++key) {
        auto* button = new wxButton(parent, wxID_ANY, wxString(*key), wxDefaultPosition, kKeySize,
                                    wxBU_EXACTFIT);
        MakeCompact(*button);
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
    row->Add(cutButton, 0, wxRIGHT, 3);
    handsetToggle = new wxToggleButton(parent, wxID_ANY, Utf8("用此话机"), wxDefaultPosition,
                                       wxDefaultSize, wxBU_EXACTFIT);
    handsetToggle->SetMinSize(
        wxSize(handsetToggle->GetTextExtent(handsetToggle->GetLabel()).x + kButtonMargin, -1));
    MakeCompact(*handsetToggle);
    handsetToggle->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { OnHandsetToggle(); });
    row->Add(handsetToggle);
    return row;
}

// A control disabled while it has the focus hands it on. wxMSW gives it to the next control, as
// Tab would and as Windows' dialogs do; a card given the focus gives it to its first control
// that takes it. On a trunk's card during and after a call (the key, call button or 对方挂机
// last pressed is disabled) that is 断线, and the space bar then cut the line. GTK gives it to
// none, and the keyboard has nowhere to go. So a trunk's card hands it on itself first, to its
// caller ID field, where a key edits the number at most: the field stays enabled for that, and
// takes no typing while the line is busy.
void ChannelCard::EnableIf(wxWindow* window, bool enabled)
{
    if (window == nullptr || window->IsEnabled() == enabled) return;
    if (!enabled && callerIdField != nullptr && window->HasFocus()) callerIdField->SetFocus();
    window->Enable(enabled);
}

void ChannelCard::Act(const std::function<bool()>& action)
{
    if (beforeAction) beforeAction();
    action();
    ShowState();
}

void ChannelCard::OnHandsetToggle()
{
    if (handset != nullptr) {
        if (beforeAction) beforeAction();
        handset->Take(handsetToggle->GetValue() ? ch : -1);
    }
    ShowHandset();
}

// Pressed on the card that holds the handset; disabled, saying why, without a sound device.
void ChannelCard::ShowHandset()
{
    if (handsetToggle == nullptr) return;
    const bool usable = handset != nullptr && handset->Usable();
    const bool held = handset != nullptr && handset->Holder() == ch;
    if (handsetToggle->GetValue() != held) handsetToggle->SetValue(held);
    EnableIf(handsetToggle, usable);
    const wxString tip =
        usable ? Utf8("用电脑的扬声器和麦克风当这一方的话机（一次一个）")
               : Utf8(handset == nullptr ? std::string("没有声音设备") : handset->Problem());
    if (handsetToggle->GetToolTipText() != tip) handsetToggle->SetToolTip(tip);
}

// Two extensions in a call with each other: one answered the other's ring, both handsets are
// still up, and no connection joins them.
std::string ChannelCard::CallWithoutPath(const SimChannelState& channel) const
{
    if (!IsExtension() || !channel.offHook || channel.connectedTo >= 0) return {};
    const std::string own = std::to_string(extensions.at(static_cast<std::size_t>(ch)));
    for (int other = 0; other < board.ChannelCount(); ++other) {
        const int number = extensions.at(static_cast<std::size_t>(other));
        if (other == ch || number == 0) continue;
        const SimChannelState peer = board.Channel(other);
        if (!peer.offHook || peer.cut || peer.connectedTo >= 0) continue;
        if (peer.answeredRingText == own || channel.answeredRingText == std::to_string(number))
            return std::to_string(number);
    }
    return {};
}

void ChannelCard::ShowState()
{
    const SimChannelState channel = board.Channel(ch);
    ShowHandset();
    if (IsTrunk() || IsExtension()) {
        const SimChannelState joined =
            channel.connectedTo >= 0 ? board.Channel(channel.connectedTo) : SimChannelState();
        SetLabelIfChanged(hearingText,
                          Utf8(HearingText(channel, channel.connectedTo >= 0 ? &joined : nullptr,
                                           CallWithoutPath(channel))));
    }
    if (IsTrunk()) {
        SetLabelIfChanged(statusText, Utf8(TrunkStatusText(channel)));
        const bool free = channel.party == OutsideParty::None && !channel.offHook && !channel.cut;
        EnableIf(callButton, free);
        if (callerIdField->IsEditable() != free) callerIdField->SetEditable(free);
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
    if (sayingText != nullptr) {
        SetLabelIfChanged(sayingText, Utf8(SayingText(channel)));
        const wxString voice = Utf8(channel.voicePath);
        if (sayingText->GetToolTipText() != voice) sayingText->SetToolTip(voice);
        SetLabelIfChanged(sayButton, Utf8(channel.voicePath.empty() ? "说语音文件…" : "不说了"));
    }
    const wxString failure = Utf8(RecordingFailureText(channel));
    if (statusText->GetToolTipText() != failure) statusText->SetToolTip(failure);
}

}  // namespace switchboard
