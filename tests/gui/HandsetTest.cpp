// The phone panel's handset: one card at a time is heard on the speakers and speaks through the
// microphone; without a sound device the toggle is disabled and says why.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window/BoardChoice.h"
#include "simboard/SimBoard.h"
#include "simboard/panel/PhonePanel.h"
#include "tests/gui/GuiTestSupport.h"

namespace switchboard::testing {
namespace {

// Speakers and a microphone in memory.
class FakeSoundDevice : public SoundDevice {
public:
    struct Shared {
        std::string problem;
        bool failsToStart = false;
        bool running = false;
        std::vector<std::int16_t> played;
        std::vector<std::int16_t> toCapture;
    };
    explicit FakeSoundDevice(Shared& shared) : shared_(shared) {}

    std::string Problem() const override { return shared_.problem; }
    bool Start() override
    {
        if (shared_.failsToStart) shared_.problem = "the device is busy";
        shared_.running = !shared_.failsToStart;
        return shared_.running;
    }
    void Stop() override { shared_.running = false; }
    void Play(const std::int16_t* samples, std::size_t count) override
    {
        shared_.played.insert(shared_.played.end(), samples, samples + count);
    }
    std::size_t TakeCaptured(std::int16_t* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, shared_.toCapture.size());
        std::copy(shared_.toCapture.begin(), shared_.toCapture.begin() + static_cast<long>(count),
                  buffer);
        shared_.toCapture.erase(shared_.toCapture.begin(),
                                shared_.toCapture.begin() + static_cast<long>(count));
        return count;
    }
    double MeasuredOutputLatencyMs() const override { return 0; }

private:
    Shared& shared_;
};

class HandsetTest : public ::testing::Test {
protected:
    SimBoard board{{2, 1, 1}};  // a trunk, extensions 2000 and 2001
    FakeSoundDevice::Shared device;
    std::unique_ptr<PhonePanel> panel;

    void Open()
    {
        panel.reset(new PhonePanel(nullptr, board, ExtensionNumbersOf(board), {},
                                   std::make_unique<FakeSoundDevice>(device)));
    }
    void Toggle(int ch)
    {
        wxToggleButton* toggle = panel->Card(ch).HandsetToggle();
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(toggle->IsEnabled());
        toggle->SetValue(!toggle->GetValue());
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
        event.SetEventObject(toggle);
        event.SetInt(toggle->GetValue() ? 1 : 0);
        toggle->GetEventHandler()->ProcessEvent(event);
        for (int each = 0; each < panel->CardCount(); ++each) panel->Card(each).ShowState();
    }
    void Advance(std::int64_t ms)
    {
        board.AdvanceTo(board.NowMs() + ms);
        panel->PanelHandset().Exchange();
    }
};

TEST_F(HandsetTest, TheHolderIsHeardOnTheSpeakersAndSpeaksThroughTheMicrophone)
{
    Open();
    // The caller on trunk 0 talks with extension 2000 (channel 1).
    ASSERT_TRUE(board.IncomingCall(0, std::string("13800138000")));
    board.DrvOffHook(0);
    ASSERT_TRUE(board.LiftHandset(1));
    board.DrvConnect(1, 10, 0, 10);
    board.DrvStartTone(0, 1, 0, 0);  // something for the caller to hear

    Toggle(0);
    EXPECT_EQ(panel->PanelHandset().Holder(), 0);
    EXPECT_TRUE(device.running);
    EXPECT_TRUE(panel->Card(0).HandsetToggle()->GetValue());
    board.StartHearing(1);
    device.toCapture.assign(800, 1200);  // the person says something
    Advance(100);
    Advance(100);
    EXPECT_EQ(device.played.size(), 1600u) << "what the caller heard, sample for sample";
    EXPECT_NE(std::count(device.played.begin(), device.played.end(), 0), 1600);
    std::vector<std::int16_t> heard(1600);
    heard.resize(board.TakeHeard(1, heard.data(), heard.size()));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 1200), 800)
        << "the extension hears the microphone";
    EXPECT_TRUE(board.Channel(0).liveVoice);

    // One card at a time: taking it on the extension's card puts it back on the trunk's.
    Toggle(1);
    EXPECT_EQ(panel->PanelHandset().Holder(), 1);
    EXPECT_FALSE(panel->Card(0).HandsetToggle()->GetValue());
    EXPECT_TRUE(panel->Card(1).HandsetToggle()->GetValue());
    EXPECT_FALSE(board.Channel(0).liveVoice) << "the caller falls silent";
    Toggle(1);
    EXPECT_EQ(panel->PanelHandset().Holder(), -1);
    EXPECT_FALSE(device.running);
}

TEST_F(HandsetTest, WithoutASoundDeviceTheToggleIsDisabledAndSaysWhy)
{
    device.problem = "这台电脑没有声音设备";
    Open();
    for (int ch = 0; ch < panel->CardCount(); ++ch) {
        wxToggleButton* toggle = panel->Card(ch).HandsetToggle();
        EXPECT_FALSE(toggle->IsEnabled());
        EXPECT_EQ(toggle->GetToolTipText().ToStdString(wxConvUTF8), device.problem);
    }
    Click(*FindButton(panel->Card(0), "来电"));  // everything else works as before
    EXPECT_EQ(board.Channel(0).party, OutsideParty::RingingIn);
}

// A disabled control shows no tooltip everywhere: the reason stands below the cards too, in
// sight however small the panel is made, and only while there is one.
TEST_F(HandsetTest, WithoutASoundDeviceThePanelSaysWhyBelowTheCards)
{
    device.problem = "这台电脑没有声音设备";
    Open();
    panel->Show();
    panel->SetClientSize(panel->GetClientSize().x, panel->GetMinClientSize().y);
    const wxStaticText* reason = ShownTextSaying(*panel, device.problem);
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(WaitUntil([&] {
        return wxRect(panel->GetClientSize()).Contains(reason->GetRect()) &&
               reason->GetSize().y >= reason->GetBestSize().y;
    })) << "the reason out of sight";

    device.problem = "";
    Open();
    panel->Show();
    for (wxWindow* child : panel->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        EXPECT_FALSE(text != nullptr && text->IsShown() && !text->GetLabel().empty())
            << text->GetLabel();
    }
}

TEST_F(HandsetTest, ADeviceThatFailsToOpenDisablesTheToggleWithTheReason)
{
    device.failsToStart = true;
    Open();
    Toggle(2);
    wxToggleButton* toggle = panel->Card(2).HandsetToggle();
    EXPECT_EQ(panel->PanelHandset().Holder(), -1);
    EXPECT_FALSE(toggle->GetValue());
    EXPECT_FALSE(toggle->IsEnabled());
    EXPECT_EQ(toggle->GetToolTipText().ToStdString(wxConvUTF8), "the device is busy");
    EXPECT_TRUE(
        WaitUntil([&] { return ShownTextSaying(*panel, "the device is busy") != nullptr; }));
}

// This machine has no sound hardware: PortAudio finds no device, and says nothing about it on
// standard error (the libraries below it would print their probing there).
TEST(RealSoundDeviceTest, WithoutSoundHardwareTheToggleIsDisabledQuietly)
{
    SimBoard board{{2, 1}};
    ::testing::internal::CaptureStderr();
    std::unique_ptr<PhonePanel> panel(new PhonePanel(nullptr, board, ExtensionNumbersOf(board)));
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (panel->PanelHandset().Usable()) GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(said, "");
    wxToggleButton* toggle = panel->Card(1).HandsetToggle();
    EXPECT_FALSE(toggle->IsEnabled());
    EXPECT_EQ(toggle->GetToolTipText().ToStdString(wxConvUTF8), "这台电脑没有声音设备");
    EXPECT_NE(ShownTextSaying(*panel, "这台电脑没有声音设备"), nullptr);
    Click(*FindButton(panel->Card(1), "摘机"));
    EXPECT_TRUE(board.Channel(1).offHook);
}

}  // namespace
}  // namespace switchboard::testing
