#include "core/RunLogLines.h"

#include "core/IndexText.h"
#include "core/ToolsUnt.h"

namespace {

const std::string HeaderStart = "Renaming inside \"";
const std::string RenamedStart = "o -> \"";
const std::string RenamedEnd = "\" got index ";
const std::string NotRenamedStart = "x -> \"";
const std::string NotRenamedEnd = "\" could not be found or renamed";

// Names may hold quotes themselves, so a line is read from both of its ends.
std::optional<std::string_view> Between(std::string_view line, std::string_view start, std::string_view end)
{
    if (line.size() < start.size() + end.size() || !line.starts_with(start) || !line.ends_with(end))
        return std::nullopt;
    return line.substr(start.size(), line.size() - start.size() - end.size());
}

// The number as IndexText writes it, and only that: "07", "10", never "7" or "007".
std::optional<int> ReadIndex(std::string_view digits)
{
    constexpr size_t MostDigits = 9; // more would overflow an int
    if (digits.empty() || digits.size() > MostDigits)
        return std::nullopt;
    int index = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        index = index * 10 + (digit - '0');
    }
    if (index < 1 || IndexText(index) != digits)
        return std::nullopt;
    return index;
}

} // namespace

std::string HeaderLine(const std::string& folderPath) { return HeaderStart + folderPath + "\""; }

std::string RenamedLine(std::string_view name, int index)
{
    return Joined({RenamedStart, name, RenamedEnd, IndexText(index)});
}

std::string NotRenamedLine(std::string_view name) { return Joined({NotRenamedStart, name, NotRenamedEnd}); }

std::optional<std::string> HeaderFolder(std::string_view line)
{
    const auto folder = Between(line, HeaderStart, "\"");
    return folder ? std::optional<std::string>(*folder) : std::nullopt;
}

std::optional<RenamedEntry> ReadRenamedLine(std::string_view line)
{
    const size_t end = line.rfind(RenamedEnd);
    if (end == std::string_view::npos)
        return std::nullopt;
    const auto name = Between(line.substr(0, end + 1), RenamedStart, "\"");
    const auto index = ReadIndex(line.substr(end + RenamedEnd.size()));
    if (!name || !index)
        return std::nullopt;
    return RenamedEntry{*name, *index};
}

std::optional<std::string_view> ReadNotRenamedLine(std::string_view line)
{
    return Between(line, NotRenamedStart, NotRenamedEnd);
}

std::string GivenBackLine(std::string_view name, std::string_view numbered)
{
    return Joined({RenamedStart, name, "\" given back from \"", numbered, "\""});
}

std::string NotGivenBackLine(std::string_view name, std::string_view why)
{
    return Joined({NotRenamedStart, name, "\" not given back: ", why});
}

std::string GivingBackLine(const std::string& folderPath) { return "Giving back names inside \"" + folderPath + "\""; }

std::string NothingGivenBackLine(std::string_view why) { return Joined({"Nothing given back: ", why}); }
