// The status refresh writing into the real window's channel list, under a real X server (Xvfb):
// the dialog's virtual list beside a plain report list that holds its own cells, on a 256-channel
// board. "Busy": every channel plays and records, so columns 7 to 10 change at every tick.
// "Idle": nothing changes. Each iteration is one refresh; the "Painted" runs also repaint what
// the refresh invalidated before the next iteration, as the event loop would between ticks.
// The tick is 100 ms: a time of 2 ms per iteration is 2% of it ("of_budget", see
// BudgetCounter.h).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/listctrl.h>

#include "app/BoardStartup.h"
#include "app/StatusRefresh.h"
#include "app/window/ChannelListCtrl.h"
#include "app/window/FontAliases.h"
#include "bench/BudgetCounter.h"

namespace switchboard {
namespace {

constexpr int kChannels = 256;
const wxSize kListSize(724, 235);  // the dialog's list at its usual font

// Answers the refresh's questions from fields; acting calls do nothing.
class BusyDriver : public BoardDriver {
public:
    bool busy = false;
    int counter = 0;  // moves the counters on, so a busy board's columns change every tick

    int DrvOpen(const char*, const char*) override { return 0; }
    int DrvGetErrorText(char*, int) override { return 0; }
    int DrvGetChannelCount(std::int16_t* count) override
    {
        *count = kChannels;
        return 0;
    }
    int DrvGetChannelType(int ch) override { return ch % 2 == 0 ? TypeTrunk : TypeStation; }
    int DrvStationSetup(int, int) override { return 0; }
    int DrvChannelSetupA(int, int) override { return 0; }
    int DrvChannelSetupB(int, int) override { return 0; }
    int DrvBoardSetup(int, int) override { return 0; }
    int DrvTrunkSetup(int, int) override { return 0; }
    int DrvClose() override { return 0; }
    int DrvLineState(int) override { return 2; }
    int DrvReleaseCount(int) override { return 0; }
    int DrvSignalCount(int) override { return 0; }
    int DrvOffHook(int) override { return 0; }
    int DrvOnHook(int) override { return 0; }
    int DrvGetDtmf(int, char*, int, int) override { return 0; }
    int DrvClearDtmf(int) override { return 0; }
    int DrvGetCallerId(int, char*, int) override { return 0; }
    int DrvPlayFile(int, const char*, int, int, int) override { return 0; }
    int DrvClearPlayQueue(int) override { return 0; }
    int DrvQueuePlayFile(int, const char*, int, int) override { return 0; }
    int DrvPlayQueue(int) override { return 0; }
    int DrvRecordFile(int, const char*, const char*, int, int, int, int) override { return 0; }
    int DrvStopPlay(int) override { return 0; }
    int DrvStopRecord(int) override { return 0; }
    int DrvStopTone(int) override { return 0; }
    int DrvIsPlaying(int) override { return busy ? 1 : 0; }
    int DrvIsRecording(int) override { return busy ? 1 : 0; }
    int DrvIsOffHook(int) override { return 0; }
    int DrvIsRinging(int) override { return 0; }
    int DrvPlayTime(int) override { return counter / 10; }
    int DrvPlayBytes(int) override { return counter * 1600; }
    int DrvRecordTime(int) override { return counter / 10; }
    int DrvRecordBytes(int) override { return counter * 1600; }
    int DrvLineVoltage(int) override { return -8; }
    int DrvStartTone(int, int, int, int) override { return 0; }
    int DrvRingStation(int, const char*) override { return 0; }
    int DrvStopRing(int) override { return 0; }
    int DrvRingDone(int) override { return 0; }
    int DrvConnect(int, int, int, int) override { return 0; }
    int DrvDisconnect(int) override { return 0; }
    int DrvDialOut(int, const char*, const char*, int, int) override { return 0; }
};

// The straightforward adapter, for comparison: a report list that holds the cells itself, each
// read and write going through the control.
class PlainChannelList : public wxListCtrl, public ChannelListView {
public:
    PlainChannelList(wxWindow* parent)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, kListSize,
                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES)
    {
        InsertChannelColumns(*this);
    }
    void InsertRow(int row, const std::string& text) override
    {
        InsertItem(row, wxString::FromUTF8(text));
    }
    void SetCellText(int row, int column, const std::string& text) override
    {
        SetItem(row, column, wxString::FromUTF8(text));
    }
    std::string CellText(int row, int column) const override
    {
        return GetItemText(row, column).ToStdString(wxConvUTF8);
    }
    void DeleteAllRows() override { DeleteAllItems(); }
};

// A shown window with one list on a started 256-channel board, refreshed once.
template <typename List>
struct Window {
    std::unique_ptr<wxFrame> frame{new wxFrame(nullptr, wxID_ANY, "list")};
    List* list;
    BusyDriver driver;
    ChannelTable table;

    explicit Window(bool busy)
    {
        if constexpr (std::is_same_v<List, ChannelListCtrl>)
            list = new ChannelListCtrl(frame.get(), wxID_ANY, wxDefaultPosition, kListSize);
        else
            list = new List(frame.get());
        frame->SetClientSize(kListSize);
        frame->Show();
        driver.busy = busy;
        StartBoard(table, driver, *list);
        StatusRefresh(table, driver, *list);
        Paint();
    }
    void Paint()
    {
        frame->Update();
        wxTheApp->Yield(true);
    }
};

template <typename List>
void Refresh(benchmark::State& state, bool busy, bool paint)
{
    Window<List> window(busy);
    for (auto _ : state) {
        ++window.driver.counter;
        StatusRefresh(window.table, window.driver, *window.list);
        if (paint) window.Paint();
    }
    state.counters["of_budget"] = ShareOfBudget();
}

void VirtualList(benchmark::State& state, bool busy, bool paint)
{
    Refresh<ChannelListCtrl>(state, busy, paint);
}
void PlainList(benchmark::State& state, bool busy, bool paint)
{
    Refresh<PlainChannelList>(state, busy, paint);
}

BENCHMARK_CAPTURE(VirtualList, Busy, true, false);
BENCHMARK_CAPTURE(PlainList, Busy, true, false);
BENCHMARK_CAPTURE(VirtualList, Idle, false, false);
BENCHMARK_CAPTURE(PlainList, Idle, false, false);
BENCHMARK_CAPTURE(VirtualList, BusyPainted, true, true);
BENCHMARK_CAPTURE(PlainList, BusyPainted, true, true);
BENCHMARK_CAPTURE(VirtualList, IdlePainted, false, true);
BENCHMARK_CAPTURE(PlainList, IdlePainted, false, true);

}  // namespace
}  // namespace switchboard

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    switchboard::UseProgramFontAliases();
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
