#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "quorvane-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    Root = buffer.data();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Root, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    const fs::path file = Root / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string TempFolder::Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> TempFolder::Listing() const
{
    std::map<std::string, std::string> listing;
    for (const auto& entry : fs::recursive_directory_iterator(Root)) {
        const std::string name = fs::relative(entry.path(), Root).string();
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
