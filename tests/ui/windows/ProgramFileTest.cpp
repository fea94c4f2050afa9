// The program file as Windows sees it before it runs: a GUI program, with
// the icon Explorer shows and the version its properties show.

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Gives one string of the version resource, copied out of the block that info holds. The length
// that comes back counts the closing null, so "1.0" is reported as 4 and gives 3 characters. A
// name that isn't there gives "(none)", which a failed comparison then shows.
std::string VersionText(const std::vector<char>& info, const char* name)
{
    char* text = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
    return VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) && length > 0
        ? std::string(text, length - 1)
        : "(none)";
}

TEST(ProgramFileTest, IsAGuiProgramWithItsIconAndVersion)
{
    std::ifstream file(QUORVANE_PROGRAM, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    // A file that couldn't be opened leaves no bytes and stops here, before the header is read.
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    // The DOS header says where the NT headers start; they must lie within the bytes read.
    ASSERT_LT(size_t(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64), bytes.size());
    const auto& headers = *reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + dos.e_lfanew);
    EXPECT_EQ(headers.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    // Loaded as data, the program's resources can be searched without running its code.
    const HMODULE program = LoadLibraryExA(QUORVANE_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(program);
    EXPECT_TRUE(FindResourceW(program, L"IDI_ICON1", RT_GROUP_ICON));
    FreeLibrary(program);

    std::vector<char> info(GetFileVersionInfoSizeA(QUORVANE_PROGRAM, nullptr));
    // The size is 0 when the file has no version resource.
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoA(QUORVANE_PROGRAM, 0, DWORD(info.size()), info.data()));
    EXPECT_EQ(VersionText(info, "FileVersion"), QUORVANE_VERSION);
    EXPECT_EQ(VersionText(info, "ProductName"), "Quorvane");
    EXPECT_EQ(VersionText(info, "FileDescription"), "Velko's Quorvane");
    EXPECT_EQ(VersionText(info, "LegalCopyright"), "Copyright 2026 the Quorvane authors, under the MIT licence");
}

} // namespace
