// The application: picks the board, shows the main dialog modally and ends when it closes.
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "app/window/BoardChoice.h"
#include "app/window/FontAliases.h"
#include "app/window/SwitchboardDialog.h"

namespace switchboard {

class SwitchboardApp : public wxApp {
public:
    bool OnInit() override
    {
        const wxString programFolder =
            wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
        board = ChooseBoard(programFolder);
        return true;
    }

    // The dialog is the program: its end is the application's end, with a clean exit status.
    int OnRun() override
    {
        SwitchboardDialog dialog(nullptr, *board.driver, board.beforeTick);
        SetTopWindow(&dialog);
        AttachBoard(dialog, board);
        dialog.ShowModal();
        return 0;
    }

private:
    ChosenBoard board;
};

}  // namespace switchboard

#ifdef _WIN32
wxIMPLEMENT_APP(switchboard::SwitchboardApp);
#else
wxIMPLEMENT_APP_NO_MAIN(switchboard::SwitchboardApp);

int main(int argc, char** argv)
{
    switchboard::UseProgramFontAliases();
    return wxEntry(argc, argv);
}
#endif
