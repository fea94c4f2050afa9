/*
 * Gives a test a folder of its own, filled and read back through 8-bit names that AnsiPath and
 * AnsiText turn into paths and back. Construction makes a new folder under the parent, and the
 * other methods work below that Root. Destruction first gives the owner full access throughout the
 * tree, then removes it.
 */
#include "tests/support/TempFolder.h"

#include "tests/support/SystemFiles.h"

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path()) {}

TempFolder::TempFolder(const fs::path& parent)
{
    std::random_device random;
    // create_directory gives false for a name already there, so another number is drawn; other
    // errors throw.
    do
        Root = parent / ("quorvane-" + std::to_string(random()));
    while (!fs::create_directory(Root));
}

TempFolder::~TempFolder()
{
    // Whatever a test took away, read-only files included, must not keep the
    // folder from going.
    std::error_code ignored;
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Each entry is opened up before the increment that would enter it, so a locked folder is
    // walked too. Symlinks are left out, since permissions would change their targets.
    for (auto entry = fs::recursive_directory_iterator(Root, fs::directory_options::skip_permission_denied, ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored))
        if (!entry->is_symlink())
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Root, ignored);
}

std::string TempFolder::operator/(const std::string& name) const { return AnsiText(Root / AnsiPath(name)); }

void TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    const fs::path file = Root / AnsiPath(name);
    fs::create_directories(file.parent_path());
    // File streams take 8-bit names in the ANSI code page, not wide ones.
    std::ofstream(AnsiText(file), std::ios::binary) << bytes;
}

std::string TempFolder::Read(const fs::path& file)
{
    std::ifstream in(AnsiText(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempFolder::IgnoresLetterCase() const
{
    Write("case-probe", "");
    const bool ignores = fs::exists(Root / "CASE-PROBE");
    fs::remove(Root / "case-probe");
    return ignores;
}

std::map<std::string, std::string> TempFolder::Listing() const
{
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::recursive_directory_iterator(Root)) {
        std::string name;
        for (const auto& part : entry.path().lexically_relative(Root)) {
            if (!name.empty())
                name += '/';
            name += AnsiText(part);
        }
        // Symlinks are asked for first because is_directory and is_regular_file follow them: a
        // link to a folder would show as "<dir>".
        if (entry.is_symlink())
            listing[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            listing[name] = "<dir>";
        else if (entry.is_regular_file())
            listing[name] = Read(entry.path());
        else
            listing[name] = "<special>";
    }
    return listing;
}
