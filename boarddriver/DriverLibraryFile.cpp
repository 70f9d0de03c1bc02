/*
 * Finds, loads and examines the driver library, and turns a failed load into a message a person
 * can act on. The examination reads the file's headers as plain bytes, so it also works on a file
 * that Windows refuses to load. InspectLibraryFile sorts the file into a kind, and
 * DriverLibraryLoadFailure uses that kind first and the Windows error only when the header
 * explains nothing. ReadLibraryExports goes further into the file: ImageFile must read the section
 * list before an address from the export table can be turned into a file offset. Both readers get
 * their numbers through ReadOnlyFile.
 */
#include "boarddriver/DriverLibraryFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "boarddriver/DllBoardDriver.h"
#include "boarddriver/TextConversion.h"

namespace switchboard {

std::wstring DriverLibraryPath(const std::wstring& programFolder)
{
    std::wstring joined = programFolder;
    // An empty folder gets no separator: the bare name stays relative instead of becoming a path
    // at the root of the drive.
    if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/') joined += L'\\';
    joined += DllBoardDriver::kLibraryName;
    // Absolute and normalised, as LoadLibraryExW needs it to load exactly this file.
    DWORD length = GetFullPathNameW(joined.c_str(), 0, nullptr, nullptr);
    if (length == 0) return joined;
    // The first call counts the terminating zero, the second does not, hence the resize below. For
    // the folder C:\App the first answers 21 and the second 20, the length of
    // C:\App\ONDRELDRV.dll.
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(joined.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return full;
}

// The library is named by its full path, so no search path is involved in finding it. Its own
// dependencies are looked up only in its folder and in System32, never in the current directory
// or PATH. Windows without the KB2533623 update rejects those flags as an invalid parameter;
// there, LOAD_WITH_ALTERED_SEARCH_PATH still loads exactly this file and looks up its
// dependencies starting from its folder.
HMODULE LoadDriverLibrary(const std::wstring& path)
{
    HMODULE module = LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Only this one error leads to a second attempt. After any other failure the error of the
    // first attempt stays in place for the caller to read.
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module;
}

namespace {

// The parts of a Windows executable's headers (the PE format) that tell what it is for.
constexpr std::uint16_t kDosSignature = 0x5A4D;       // "MZ"
constexpr std::uint32_t kPeSignatureOffsetAt = 0x3C;  // where the DOS header keeps it
constexpr std::uint32_t kPeSignature = 0x00004550;    // "PE\0\0"
constexpr std::uint32_t kMachineAfterSignature = 4;   // the file header follows the signature
// The characteristics are 18 bytes into the file header, which itself starts 4 bytes after the
// start of the signature.
constexpr std::uint32_t kCharacteristicsAfterSignature = 4 + 18;
constexpr std::uint16_t kFileIsDll = 0x2000;

// With `bits` 0 a machine can never match ProgramBits(), so its library is reported as one for
// another processor.
struct Machine {
    std::uint16_t code;
    int bits;
    const char* name;
};
constexpr Machine kMachines[] = {
    {0x014C, 32, "x86"}, {0x8664, 64, "x64"}, {0xAA64, 0, "ARM64"},
    {0x01C4, 0, "ARM"},  {0x01C0, 0, "ARM"},  {0x0200, 0, "IA-64"},
};

// Owns one file handle for as long as it lives. Copying is deleted because two owners would close
// the same handle twice.
class ReadOnlyFile {
public:
    // All three sharing modes are granted, so the file opens even while another program has it
    // open for writing or deletion. Failure is not thrown; IsOpen tells.
    explicit ReadOnlyFile(const std::wstring& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~ReadOnlyFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    // A size that cannot be obtained counts as 0, the same as an empty file.
    std::int64_t Size() const
    {
        LARGE_INTEGER size{};
        return GetFileSizeEx(handle_, &size) ? size.QuadPart : 0;
    }

    // The little-endian number at `offset`; false when the file ends before it.
    template <typename Number>
    bool ReadAt(std::int64_t offset, Number& number) const
    {
        // Each read seeks first, so reads may come in any order. On failure `number` keeps the
        // value it had.
        LARGE_INTEGER position{};
        position.QuadPart = offset;
        unsigned char bytes[sizeof(Number)] = {};
        DWORD read = 0;
        if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) ||
            !ReadFile(handle_, bytes, sizeof bytes, &read, nullptr) || read != sizeof bytes)
            return false;
        number = 0;
        // Goes from the last byte to the first, so the result does not depend on the processor's
        // byte order: the bytes 4D 5A give 0x5A, then 0x5A4D.
        for (std::size_t i = sizeof bytes; i-- > 0;)
            number = static_cast<Number>((number << 8) | bytes[i]);
        return true;
    }

private:
    HANDLE handle_;
};

// `problem` is put in parentheses inside the message of DriverLibraryLoadFailure, so it has to be
// a short clause without a full stop.
LibraryFile NotWindows(const char* problem)
{
    LibraryFile file;
    file.kind = LibraryFile::NotWindows;
    file.problem = problem;
    return file;
}

std::string MachineCode(std::uint16_t code)
{
    // Six characters and the terminating zero fit: 0x1C2 becomes "0x01C2".
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", code);
    return text;
}

std::string BitnessText(int bits) { return std::to_string(bits) + " 位"; }

// The program of the other bitness stands in the package's other folder.
const char* PackageFolderFor(int bits) { return bits == 32 ? "bin\\x86" : "bin\\x64"; }

std::string WrongBitnessText(const LibraryFile& file)
{
    // Must come before the general text: PackageFolderFor answers bin\x64 for everything but 32,
    // and no program in the package fits another processor.
    if (file.bits == 0) {
        return "驱动程序库 ONDRELDRV.dll 是 " + file.machine + " 处理器的，本程序是 " +
               (ProgramBits() == 32 ? "x86（32 位）" : "x64（64 位）") +
               "程序，不能加载它。请向板卡厂商索取 x86（32 位）或 x64（64 位）的驱动程序库。";
    }
    // A 64-bit library beside the 32-bit program, for instance, sends the person to the 64-bit
    // program in bin\x64. The advice is to change the program, not the library.
    return "驱动程序库 ONDRELDRV.dll 是 " + BitnessText(file.bits) + "的，本程序是 " +
           BitnessText(ProgramBits()) + "的：程序只能加载与自己位数相同的库。请改用软件包 " +
           PackageFolderFor(file.bits) + " 文件夹中的 " + BitnessText(file.bits) +
           "程序，把 ONDRELDRV.dll 放在它旁边。";
}

}  // namespace

LibraryFile InspectLibraryFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Read at once, before another Windows call can replace the error. Access denied, for
        // example, ends as Unreadable, because something may well be there.
        const DWORD error = GetLastError();
        LibraryFile file;
        file.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                        ? LibraryFile::Missing
                        : LibraryFile::Unreadable;
        return file;
    }
    // CreateFileW, as called here, does not open folders, so without this test a folder would be
    // reported as unreadable.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NotWindows("这是一个文件夹");

    ReadOnlyFile input(path);
    if (!input.IsOpen()) {
        LibraryFile file;
        file.kind = LibraryFile::Unreadable;
        return file;
    }
    if (input.Size() == 0) return NotWindows("文件是空的");
    std::uint16_t dosSignature = 0;
    if (!input.ReadAt(0, dosSignature) || dosSignature != kDosSignature)
        return NotWindows("文件开头不是 Windows 程序的文件头");
    std::uint32_t peOffset = 0;
    std::uint32_t peSignature = 0;
    std::uint16_t machine = 0;
    std::uint16_t characteristics = 0;
    // The order matters, as each step relies on the one before: the offset leads to the signature,
    // and only a right signature gives the later fields a meaning. With peOffset 0x80 the machine
    // is read at 0x84 and the characteristics at 0x96. The sums are made in 64 bits, so a huge
    // offset from a damaged file cannot wrap round to a small one.
    if (!input.ReadAt(kPeSignatureOffsetAt, peOffset) || !input.ReadAt(peOffset, peSignature) ||
        peSignature != kPeSignature ||
        !input.ReadAt(std::int64_t(peOffset) + kMachineAfterSignature, machine) ||
        !input.ReadAt(std::int64_t(peOffset) + kCharacteristicsAfterSignature, characteristics))
        return NotWindows("只有 DOS 程序的文件头，没有 Windows 的");

    LibraryFile file;
    file.kind = LibraryFile::Windows;
    // The code stands in as the name until the table gives a better one; an unknown machine keeps
    // it, with `bits` 0.
    file.machine = MachineCode(machine);
    for (const Machine& known : kMachines) {
        if (known.code != machine) continue;
        file.bits = known.bits;
        file.machine = known.name;
    }
    file.isDll = (characteristics & kFileIsDll) != 0;
    return file;
}

namespace {

// Where the parts of a PE file that the export table needs are.
constexpr std::uint32_t kSectionCountAfterSignature = 4 + 2;
constexpr std::uint32_t kOptionalHeaderSizeAfterSignature = 4 + 16;
constexpr std::uint32_t kOptionalHeaderAfterSignature = 4 + 20;
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint32_t kExportDirectoryInPe32 = 96;  // the first data directory
// 16 more than in PE32, because four stack and heap sizes before the directories take 8 bytes each
// instead of 4.
constexpr std::uint32_t kExportDirectoryInPe32Plus = 112;
constexpr std::uint32_t kSectionHeaderSize = 40;
// The name table refers to functions by 16-bit numbers, so no name can reach an entry beyond this
// count.
constexpr std::uint32_t kMostExports = 65536;
constexpr std::size_t kLongestName = 256;

// Addresses inside the export table are relative to the loaded image; the sections tell where
// each lies in the file.
class ImageFile {
public:
    explicit ImageFile(const std::wstring& path) : file_(path) {}

    // Must succeed before the other methods are of use: until then there are no sections, and
    // every address counts as not in the file.
    bool ReadSections()
    {
        std::uint16_t dos = 0;
        std::uint32_t signature = 0;
        if (!file_.IsOpen() || !file_.ReadAt(0, dos) || dos != kDosSignature ||
            !file_.ReadAt(kPeSignatureOffsetAt, pe_) || !file_.ReadAt(pe_, signature) ||
            signature != kPeSignature)
            return false;
        std::uint16_t sections = 0;
        std::uint16_t optionalSize = 0;
        if (!file_.ReadAt(std::int64_t(pe_) + kSectionCountAfterSignature, sections) ||
            !file_.ReadAt(std::int64_t(pe_) + kOptionalHeaderSizeAfterSignature, optionalSize))
            return false;
        const std::int64_t optional = std::int64_t(pe_) + kOptionalHeaderAfterSignature;
        std::uint16_t magic = 0;
        if (!file_.ReadAt(optional, magic)) return false;
        const std::uint32_t exportDirectory = magic == kPe32       ? kExportDirectoryInPe32
                                              : magic == kPe32Plus ? kExportDirectoryInPe32Plus
                                                                   : 0;
        // A directory entry is an address and a size, 8 bytes together, and must lie inside the
        // optional header; for PE32 that takes at least 96 + 8 = 104 bytes. An unknown magic
        // number leaves 0 and is refused here.
        if (exportDirectory == 0 || exportDirectory + 8 > optionalSize ||
            !file_.ReadAt(optional + exportDirectory, exportTable_))
            return false;
        for (std::uint16_t i = 0; i < sections; ++i) {
            // The section headers follow the optional header, whose size varies, so the size the
            // file states is used and not a constant.
            const std::int64_t header =
                optional + optionalSize + std::int64_t(i) * kSectionHeaderSize;
            Section section;
            if (!file_.ReadAt(header + 12, section.virtualAddress) ||
                !file_.ReadAt(header + 16, section.rawSize) ||
                !file_.ReadAt(header + 20, section.rawOffset))
                return false;
            sections_.push_back(section);
        }
        return true;
    }

    std::uint32_t ExportTable() const { return exportTable_; }

    // The file offset of an address of the image; -1 when no section holds it in the file.
    std::int64_t OffsetOf(std::uint32_t address) const
    {
        // The lower bound is tested first, as the unsigned subtraction would wrap for a smaller
        // address. With a section at 0x1000, raw size 0x200 and raw offset 0x400, address 0x1010
        // gives 0x410, while 0x1200 is already outside. The raw size is what counts: memory beyond
        // it has no bytes in the file.
        for (const Section& section : sections_) {
            if (address >= section.virtualAddress &&
                address - section.virtualAddress < section.rawSize)
                return std::int64_t(section.rawOffset) + (address - section.virtualAddress);
        }
        return -1;
    }

    template <typename Number>
    bool ReadAtAddress(std::uint32_t address, Number& number) const
    {
        const std::int64_t offset = OffsetOf(address);
        return offset >= 0 && file_.ReadAt(offset, number);
    }

    // A zero-terminated name at an address of the image, cut at kLongestName.
    std::string NameAt(std::uint32_t address) const
    {
        std::string name;
        // Every byte is translated separately, so a name without a zero ends where its section's
        // data ends.
        for (std::size_t i = 0; i < kLongestName; ++i) {
            std::uint8_t byte = 0;
            if (!ReadAtAddress(address + static_cast<std::uint32_t>(i), byte) || byte == 0) break;
            name += static_cast<char>(byte);
        }
        return name;
    }

private:
    struct Section {
        std::uint32_t virtualAddress = 0, rawSize = 0, rawOffset = 0;
    };
    ReadOnlyFile file_;
    std::uint32_t pe_ = 0;
    std::uint32_t exportTable_ = 0;
    std::vector<Section> sections_;
};

}  // namespace

std::vector<LibraryExport> ReadLibraryExports(const std::wstring& path)
{
    ImageFile image(path);
    // An address of 0 is how a library without exports says so.
    if (!image.ReadSections() || image.ExportTable() == 0) return {};
    const std::uint32_t table = image.ExportTable();
    std::uint32_t base = 0, functionCount = 0, nameCount = 0, functions = 0, names = 0,
                  nameNumbers = 0;
    if (!image.ReadAtAddress(table + 16, base) || !image.ReadAtAddress(table + 20, functionCount) ||
        !image.ReadAtAddress(table + 24, nameCount) ||
        !image.ReadAtAddress(table + 28, functions) || !image.ReadAtAddress(table + 32, names) ||
        !image.ReadAtAddress(table + 36, nameNumbers))
        return {};
    // A damaged table must not keep the check reading for ever.
    functionCount = std::min(functionCount, kMostExports);
    nameCount = std::min(nameCount, kMostExports);

    std::vector<LibraryExport> exports;
    // Maps an entry of the function table to its place in `exports`, or -1 for an empty entry.
    // With base 1 and the middle one of three entries empty, the numbers are 1 and 3 and this
    // holds 0, -1, 1.
    std::vector<int> indexOf(functionCount, -1);
    for (std::uint32_t i = 0; i < functionCount; ++i) {
        std::uint32_t address = 0;
        if (!image.ReadAtAddress(functions + 4 * i, address) || address == 0) continue;
        indexOf[i] = static_cast<int>(exports.size());
        exports.push_back({static_cast<int>(base + i), ""});
    }
    for (std::uint32_t i = 0; i < nameCount; ++i) {
        std::uint32_t nameAddress = 0;
        std::uint16_t function = 0;
        // The two tables run in parallel: entry i of one holds the name's address, entry i of the
        // other the function's index, without the base added. An index that is out of range or
        // leads to an empty entry is skipped. When several names share a function, the last one
        // stays.
        if (!image.ReadAtAddress(names + 4 * i, nameAddress) ||
            !image.ReadAtAddress(nameNumbers + 2 * i, function) || function >= functionCount ||
            indexOf[function] < 0)
            continue;
        exports[static_cast<std::size_t>(indexOf[function])].name = image.NameAt(nameAddress);
    }
    return exports;
}

LibraryLoadFailure DriverLibraryLoadFailure(const std::wstring& path, DWORD error)
{
    // The header is asked before the error code because it tells more exactly what is wrong.
    // `error` was passed in by value, so the Windows calls made here cannot disturb it.
    const LibraryFile file = InspectLibraryFile(path);
    switch (file.kind) {
    case LibraryFile::Missing:
        return {LibraryProblem::Missing, "找不到驱动程序库 " + WideToUtf8(path)};
    case LibraryFile::NotWindows:
        return {LibraryProblem::NotALibrary, "ONDRELDRV.dll 不是 Windows 的 DLL 文件（" +
                                                 file.problem +
                                                 "），不能加载。请换上板卡厂商提供的驱动程序库。"};
    case LibraryFile::Windows:
        // Bitness goes before the DLL test, so a program of the other bitness is reported as wrong
        // bitness.
        if (file.bits != ProgramBits())
            return {LibraryProblem::WrongBitness, WrongBitnessText(file)};
        if (!file.isDll) {
            return {LibraryProblem::NotALibrary,
                    "ONDRELDRV.dll 是 Windows 程序，不是 DLL，不能加载。"
                    "请换上板卡厂商提供的驱动程序库。"};
        }
        // The header shows nothing wrong, so the Windows error has to explain the failure, as it
        // does for an unreadable file.
        break;
    case LibraryFile::Unreadable: break;
    }
    const std::string code = "（Windows 错误 " + std::to_string(error) + "）";
    if (error == ERROR_BAD_EXE_FORMAT)
        return {LibraryProblem::CannotLoad,
                "驱动程序库 ONDRELDRV.dll 的文件无法识别，可能已损坏" + code};
    // A missing library was answered above, so this error is put down to a DLL that the library
    // itself needs.
    if (error == ERROR_MOD_NOT_FOUND)
        return {LibraryProblem::CannotLoad, "驱动程序库 ONDRELDRV.dll 所需的 DLL 找不到" + code};
    return {LibraryProblem::CannotLoad, "无法加载驱动程序库 ONDRELDRV.dll" + code};
}

}  // namespace switchboard
