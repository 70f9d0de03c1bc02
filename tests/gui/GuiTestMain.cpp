// Runs the window tests inside a wxWidgets application (under Xvfb in CTest). Listing the tests
// needs no display, so the build can discover them anywhere.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "app/window/FontAliases.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    switchboard::UseProgramFontAliases();
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the window system (no display?)\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
