#include "app/window/BoardChoice.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/utils.h>

#include "app/BoardStartup.h"
#include "app/window/DriverTraceFile.h"
#include "simboard/SimBoard.h"
#include "simboard/panel/PhonePanel.h"
#ifdef _WIN32
#include "boarddriver/DllBoardDriver.h"
#include "simboard/library/LibraryBoardWorld.h"
#endif

namespace switchboard {

namespace {
// A problem with a setting: said on standard error now, and in a warning box once the window
// is up.
void Warn(ChosenBoard& chosen, const std::string& text)
{
    std::cerr << text << '\n';
    if (!chosen.warning.empty()) chosen.warning += "\n\n";
    chosen.warning += text;
}

// What the board could not do (a failed recording, a prompt it cannot read) is said on standard
// error; the phone panel shows failed recordings on their cards.
void SayNotices(SimBoardWorld& board)
{
    for (const BoardNotice& notice : board.TakeNotices())
        std::cerr << "switchboard: " << NoticeText(notice) << '\n';
}

ChosenBoard SimulatedBoard()
{
    ChosenBoard chosen;
    std::string problem;
    std::unique_ptr<SimBoard> board = MakeSimBoardFromEnvironment(&problem);
    if (!problem.empty()) Warn(chosen, problem);

    SimBoard& sim = *board;
    // The board's time is the time since the program started, so its playback and recording
    // counters run at the wall clock's pace.
    const auto origin = std::chrono::steady_clock::now();
    chosen.beforeTick = [&sim, origin] {
        const auto elapsed = std::chrono::steady_clock::now() - origin;
        sim.AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        SayNotices(sim);
    };
    chosen.showPanel = [&sim, catchUp = chosen.beforeTick](SwitchboardDialog& dialog) {
        ShowPhonePanelBeside(dialog, dialog.StartButton(), sim, ExtensionNumbersOf(sim), catchUp);
    };
    chosen.driver = std::move(board);
    return chosen;
}

#ifdef _WIN32
// The board's driver library in the program folder. When that is the simulated board built as
// the library, it has a phone panel as the built-in one has, acting through the library's named
// controls while the program calls the library by number as it calls the real one; the
// library keeps its board in step with the wall clock by itself. The real library has no named
// controls: it is loaded once here to look, and freed until Start.
ChosenBoard DriverLibrary(const wxString& programFolder)
{
    ChosenBoard chosen;
    const std::wstring folder = programFolder.ToStdWstring();
    auto library = std::make_unique<DllBoardDriver>(folder);
    // The driver (maybe inside a tracer) lives as long as the window that asks.
    chosen.openFailureText = [driver = library.get(), programFolder] {
        const bool launcherBeside = wxFileName::FileExists(
            wxFileName(programFolder, kSimulatedBoardLauncher).GetFullPath());
        return LibraryProblemMessage(driver->Problem(), launcherBeside);
    };
    chosen.driver = std::move(library);
    std::string notSimulated;
    std::shared_ptr<LibraryBoardWorld> world = LibraryBoardWorld::Open(folder, notSimulated);
    if (world) {
        chosen.beforeTick = [world] { SayNotices(*world); };
        chosen.showPanel = [world](SwitchboardDialog& dialog) {
            ShowPhonePanelBeside(dialog, dialog.StartButton(), *world, ExtensionNumbersOf(*world));
        };
    }
    return chosen;
}
#endif

void TraceDriverCalls(ChosenBoard& chosen)
{
    wxString path;
    if (!wxGetEnv("SWITCHBOARD_TRACE", &path) || path.empty()) return;
    DriverTraceFile trace = OpenDriverTraceFile(path);
    if (!trace.stream) {
        Warn(chosen, trace.problem);
        return;
    }
    chosen.driver = TracedDriver(std::move(chosen.driver), *trace.stream);
    chosen.takeProblem = [stream = trace.stream.get()] {
        const std::string failure = stream->TakeFailure();
        if (!failure.empty()) std::cerr << failure << '\n';
        return failure;
    };
    chosen.traceFile = std::move(trace.stream);
}
}  // namespace

// A newcomer without a board meets the missing library first: the simulated board is one step
// away, and this is where to say so.
std::string LibraryProblemMessage(const LibraryLoadFailure& failure, bool launcherBeside)
{
    if (failure.problem != LibraryProblem::Missing) return failure.text;
    const std::string typed =
        "在命令提示符中进入本程序所在的文件夹，先输入 set SWITCHBOARD_BOARD=sim，"
        "再运行 switchboard.exe";
    const std::string simulate =
        launcherBeside
            ? std::string("双击本程序旁边的 ") + kSimulatedBoardLauncher + "（或" + typed + "）"
            : typed;
    return failure.text + "\n\n请把板卡厂商提供的 ONDRELDRV.dll 复制到本程序所在的文件夹。" +
           "\n\n没有板卡时，可以在模拟板卡上运行本程序：" + simulate + "。";
}

std::vector<int> ExtensionNumbersOf(const SimBoardWorld& board)
{
    std::vector<int> types;
    for (int ch = 0; ch < board.ChannelCount(); ++ch) types.push_back(board.Channel(ch).type);
    return ExtensionNumbersByChannel(types);
}

ChosenBoard ChooseBoard(const wxString& programFolder)
{
    ChosenBoard chosen;
#ifdef _WIN32
    const char* choice = std::getenv("SWITCHBOARD_BOARD");
    if (choice == nullptr || std::strcmp(choice, "sim") != 0)
        chosen = DriverLibrary(programFolder);
    else
        chosen = SimulatedBoard();
#else
    (void)programFolder;
    chosen = SimulatedBoard();
#endif
    TraceDriverCalls(chosen);
    return chosen;
}

void AttachBoard(SwitchboardDialog& dialog, const ChosenBoard& board)
{
    dialog.openFailureText = board.openFailureText;
    if (board.showPanel) board.showPanel(dialog);
    if (!board.warning.empty()) dialog.WarnWhenShown(wxString::FromUTF8(board.warning));
    if (board.takeProblem) dialog.WarnOfProblemsWhileRunning(board.takeProblem);
}

}  // namespace switchboard
