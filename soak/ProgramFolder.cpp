/*
 * Builds the folder for one run under root. A single error_code passes through the steps, so a
 * failure skips the copies after it and ends in the clean-up.
 */
#include "soak/ProgramFolder.h"

#include <system_error>

namespace switchboard::traffic {

std::filesystem::path LayOutProgramFolder(const std::filesystem::path& root,
                                          const std::filesystem::path& prompts,
                                          std::string& problem)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = root / "build" / "bin";
    fs::create_directories(folder, error);
    if (!error) fs::create_directory_symlink(prompts, root / "demowav", error);
    if (error) {  // no links here: a copy serves as well
        error.clear();
        fs::copy(prompts, root / "demowav", fs::copy_options::recursive, error);
    }
    // copy_file fails where the name already exists, so root must be fresh.
    for (const char* name : {"switchover.wav", "background.wav"}) {
        if (!error) fs::copy_file(prompts / name, folder / name, error);
    }
    if (error) {
        // The reason is put into words before remove_all, which overwrites `error`.
        problem = "cannot lay out a program folder in " + root.string() + ": " + error.message();
        fs::remove_all(root, error);  // nothing half made is left behind
        return {};
    }
    return folder;
}

}  // namespace switchboard::traffic
