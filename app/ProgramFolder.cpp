#include "app/ProgramFolder.h"

#include <cstdlib>
#include <random>
#include <system_error>

#include "app/OwnFolder.h"
#include "callcontrol/VoiceFiles.h"

namespace switchboard {

namespace fs = std::filesystem;

namespace {

// The setting that names the temporary folder, for a message: "TMPDIR=/nowhere ", or nothing.
std::string TemporaryFolderSetting()
{
#ifndef _WIN32
    if (const char* setting = std::getenv("TMPDIR"); setting != nullptr && *setting != '\0')
        return "TMPDIR=" + std::string(setting) + " ";
#endif
    return "";
}

}  // namespace

fs::path LayOutProgramFolder(const fs::path& root, const fs::path& prompts, std::string& problem)
{
    std::error_code error;
    const fs::path folder = root / "build" / "bin";
    fs::create_directories(folder, error);
    if (!error) fs::create_directory_symlink(prompts, root / "demowav", error);
    if (error) {  // no links here: a copy serves as well
        error.clear();
        fs::copy(prompts, root / "demowav", fs::copy_options::recursive, error);
    }
    for (const char* name : {voice::Switchover, voice::Background}) {
        if (!error) fs::copy_file(prompts / name, folder / name, error);
    }
    if (error) {
        problem = "cannot lay out a program folder in " + root.u8string() + ": " + error.message();
        fs::remove_all(root, error);
        return {};
    }
    return folder;
}

fs::path FreshProgramFolder(const std::string& name, std::string& problem)
{
    std::error_code error;
    const fs::path own = OwnFolder();
    const fs::path prompts = fs::canonical(own / ".." / ".." / "demowav", error);
    if (error) {
        problem = "no prompts at " + (own / ".." / ".." / "demowav").u8string() + "; give --folder";
        return {};
    }
    // Without a temporary folder the path comes back empty, and the run's root would be made in
    // the current directory; a relative TMPDIR would move with the run's current directory.
    fs::path temporary = fs::temp_directory_path(error);
    if (!error) temporary = fs::absolute(temporary, error);
    if (error || temporary.empty()) {
        problem = "the temporary folder " + TemporaryFolderSetting() + "cannot be used (" +
                  error.message() + "): set TMPDIR to a folder that exists, or give --folder";
        return {};
    }
    // A root nobody else has: another run may have drawn the same number.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && !error; ++attempt) {
        const fs::path root = temporary / (name + "-" + std::to_string(random()));
        if (fs::create_directory(root, error)) return LayOutProgramFolder(root, prompts, problem);
    }
    problem = "cannot make a folder in " + temporary.u8string() + ": " +
              (error ? error.message() : std::string("every name tried is taken"));
    return {};
}

}  // namespace switchboard
