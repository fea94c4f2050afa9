/*
 * Turns the argument strings into a filled CommandLine or one fault text. ParseCommandLine goes
 * through the arguments once, finds each option in the Options table and lets that entry's Take
 * store the value or return a fault, while operands are gathered aside. OperandFault judges which
 * options and operands go together after the last argument, so it doesn't matter there in which
 * order they stood. The first fault found ends the reading.
 */
#include "cli/CommandLine.h"

#include "core/RenameByPlaylist.h"
#include "core/RunLogLines.h"

#include <string_view>
#include <utility>

namespace {

// The --digits option compares one character with '0' plus each limit, which holds only while both
// limits are one-digit numbers.
static_assert(OneDigit > 0 && MostDigits < 10, "--digits takes one digit");

// What an option's argument must be, as GNU's programs say it.
std::string InvalidArgument(std::string_view value, std::string_view option, std::string_view must)
{
    return "invalid argument " + Quoted(value) + " for \"" + std::string(option) + "\": " + std::string(must);
}

// Take is a plain function pointer, so the table's lambdas capture nothing and reach the command
// through their parameter.
struct Option {
    std::string_view Name;  // "--undo"
    std::string_view Short; // "-h", or empty
    bool TakesValue;
    // Puts the option into the command; a fault, or empty.
    std::string (*Take)(CommandLine& command, const std::string& value);
};

const Option Options[] = {
    {"--help", "-h", false,
        [](CommandLine& command, const std::string&) {
            command.Help = true;
            return std::string();
        }},
    {"--version", "", false,
        [](CommandLine& command, const std::string&) {
            command.Version = true;
            return std::string();
        }},
    {"--dry-run", "", false,
        [](CommandLine& command, const std::string&) {
            command.DryRun = true;
            return std::string();
        }},
    {"--digits", "", true,
        [](CommandLine& command, const std::string& digits) {
            // The size test comes first, so "03" is refused although its value might be in range,
            // and an empty value never has its first character read. Given twice, the later value
            // stands.
            if (digits == "auto")
                command.Digits = DigitsOfTheCount;
            else if (digits.size() == 1 && digits[0] >= '0' + OneDigit && digits[0] <= '0' + MostDigits)
                command.Digits = digits[0] - '0';
            else
                return InvalidArgument(digits, "--digits",
                    "a number from " + std::to_string(OneDigit) + " to " + std::to_string(MostDigits) + ", or auto");
            return std::string();
        }},
    {"--start", "", true,
        [](CommandLine& command, const std::string& start) {
            // Digits alone, as many as the highest number has at most.
            const bool digits = !start.empty() && start.size() <= static_cast<size_t>(MostDigits)
                && start.find_first_not_of("0123456789") == std::string::npos;
            // The checks above keep std::stoi from throwing: no sign or blank gets here, and at
            // most nine digits fit a 32-bit int. Malformed text becomes 0, which the next test
            // refuses as long as FirstNumber is above 0.
            const int number = digits ? std::stoi(start) : 0;
            if (number < FirstNumber)
                return InvalidArgument(start, "--start",
                    "a number from " + std::to_string(FirstNumber) + " to " + std::to_string(HighestNumber));
            command.Start = number;
            return std::string();
        }},
    {"--separator", "", true,
        [](CommandLine& command, const std::string& separator) {
            if (const std::string fault = SeparatorFault(separator); !fault.empty())
                return InvalidArgument(separator, "--separator", fault);
            command.Separator = separator;
            return std::string();
        }},
    {"--renumber", "", false,
        [](CommandLine& command, const std::string&) {
            command.Renumber = true;
            return std::string();
        }},
    {"--tags", "", false,
        [](CommandLine& command, const std::string&) {
            command.Tags = true;
            return std::string();
        }},
    {"--null", "-0", false,
        [](CommandLine& command, const std::string&) {
            command.ZeroSeparated = true;
            return std::string();
        }},
    {"--remove-numbers", "", false,
        [](CommandLine& command, const std::string&) {
            command.RemoveNumbers = true;
            return std::string();
        }},
    {"--copy-to", "", true,
        [](CommandLine& command, const std::string& target) {
            // A second target is a fault rather than a replacement. "--copy-to=" counts as given
            // too, since the optional then holds an empty string.
            if (command.CopyTarget)
                return std::string("option \"--copy-to\" given twice");
            command.CopyTarget = target;
            return std::string();
        }},
    {"--into-existing", "", false,
        [](CommandLine& command, const std::string&) {
            command.IntoExisting = true;
            return std::string();
        }},
    {"--partial", "", false,
        [](CommandLine& command, const std::string&) {
            command.Partial = true;
            return std::string();
        }},
    {"--no-playlist", "", false,
        [](CommandLine& command, const std::string&) {
            command.NoPlaylist = true;
            return std::string();
        }},
    {"--relative-to", "", true,
        [](CommandLine& command, const std::string& folder) {
            if (command.RelativeTo)
                return std::string("option \"--relative-to\" given twice");
            command.RelativeTo = folder;
            return std::string();
        }},
    {"--undo", "", true,
        [](CommandLine& command, const std::string& log) {
            if (command.UndoLog)
                return std::string("option \"--undo\" given twice");
            command.UndoLog = log;
            return std::string();
        }},
};

// The operands' fault: a run takes a playlist and a folder, a copy a
// playlist and maybe a folder, an undo none, and follows its log's numbers.
std::string OperandFault(const CommandLine& command, const std::vector<std::string>& operands)
{
    // The fault names the first match in this list's order, not the line's: "--undo LOG --tags
    // --digits=3" complains of "--digits". An option absent from these lists, such as --dry-run,
    // stays allowed with an undo.
    for (const auto& [given, name] :
        {std::pair{command.Digits.has_value(), "--digits"}, {command.Start.has_value(), "--start"},
            {command.Separator.has_value(), "--separator"}, {command.Renumber, "--renumber"},
            {command.RemoveNumbers, "--remove-numbers"}, {command.ZeroSeparated, "--null"}, {command.Tags, "--tags"}})
        if (command.UndoLog && given)
            return std::string("option \"") + name + "\" is for a run, not --undo";
    // Taking numbers off gives none.
    for (const auto& [given, name] : {std::pair{command.Renumber, "--renumber"}, {command.Start.has_value(), "--start"},
             {command.Tags, "--tags"}})
        if (command.RemoveNumbers && given)
            return std::string("option \"") + name + "\" is not for --remove-numbers";
    if (command.UndoLog && command.CopyTarget)
        return "option \"--copy-to\" is not for --undo";
    for (const auto& [given, name] : {std::pair{command.Renumber, "--renumber"}, {command.RemoveNumbers, "--remove-numbers"}})
        if (command.CopyTarget && given)
            return std::string("option \"") + name + "\" is for a run, not --copy-to";
    // An undo with a copy target was refused above, so these options are refused with --undo here
    // as well.
    for (const auto& [given, name] :
        {std::pair{command.IntoExisting, "--into-existing"}, std::pair{command.Partial, "--partial"},
            std::pair{command.NoPlaylist, "--no-playlist"}, std::pair{command.RelativeTo.has_value(), "--relative-to"}})
        if (given && !command.CopyTarget)
            return std::string("option \"") + name + "\" is for --copy-to";
    // Two is the most a run or a copy takes; the copy's leave to omit the folder is handled below.
    // With three operands the third is named as extra, with an undo the first.
    const size_t wanted = command.UndoLog ? 0 : 2;
    if (operands.size() > wanted)
        return "extra operand " + Quoted(operands[wanted]);
    if (operands.empty() && wanted)
        return command.CopyTarget ? "missing operand: a PLAYLIST" : "missing operand: a PLAYLIST and a FOLDER";
    // The empty case has returned by now, so operands[0] exists.
    if (operands.size() < wanted && !command.CopyTarget)
        return "missing FOLDER after " + Quoted(operands[0]);
    // Reaching this with --relative-to means a copy, so wanted is 2 and an equal count means that
    // a FOLDER was given.
    if (command.RelativeTo && operands.size() == wanted)
        return "option \"--relative-to\" is for a copy without a FOLDER";
    return {};
}

} // namespace

std::string Quoted(std::string_view text)
{
    // Built by appending: "\"" + text trips a false -Wrestrict in GCC 12's -O3.
    std::string quoted = "\"";
    quoted.append(LineBreaksShown(text));
    return quoted.append("\"");
}

ReadCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ReadCommandLine read;
    // Options are stored straight into the result. A fault during the loop returns a fresh
    // CommandLine instead, while one from OperandFault leaves the options read in place.
    CommandLine& command = read.Command;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (auto arg = args.begin(); arg != args.end(); ++arg) {
        // An empty argument is an operand too, and after "--" so is everything else, a second "--"
        // included.
        if (optionsEnded || *arg == "-" || !arg->starts_with("-")) {
            operands.push_back(*arg);
            continue;
        }
        if (*arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The first "=" parts name and value, so "--copy-to=a=b" gives the value "a=b". Short
        // options are not split or bundled: "-h0" is looked up whole and refused.
        const size_t equals = arg->starts_with("--") ? arg->find('=') : std::string::npos;
        const std::string_view name = std::string_view(*arg).substr(0, equals);
        const Option* option = nullptr;
        // An empty Short matches nothing, since a name that gets here begins with "-".
        for (const Option& known : Options)
            if (name == known.Name || name == known.Short)
                option = &known;
        if (!option)
            return {{}, (arg->starts_with("--") ? "unrecognized option " : "invalid option ") + Quoted(name)};
        std::string value;
        // "--digits=" has an argument, an empty one, and it is left to Take to refuse it.
        if (equals != std::string::npos) {
            if (!option->TakesValue)
                return {{}, "option " + Quoted(option->Name) + " doesn't allow an argument"};
            value = arg->substr(equals + 1);
        } else if (option->TakesValue) {
            // The next argument is the value whatever it looks like: "--undo --dry-run" reads a
            // log named "--dry-run". The increment below also keeps the loop from reading it
            // again.
            if (std::next(arg) == args.end())
                return {{}, "option " + Quoted(option->Name) + " requires an argument"};
            value = *++arg;
        }
        if (std::string fault = option->Take(command, value); !fault.empty())
            return {{}, fault};
        // Leaving before OperandFault lets "--help" stand without operands. A fault in an earlier
        // argument still comes first.
        if (command.Help || command.Version)
            return read;
    }
    read.Fault = OperandFault(command, operands);
    // Without a fault or an undo there is at least one operand, and a second one unless a copy
    // left its folder out.
    if (read.Fault.empty() && !command.UndoLog) {
        command.Playlist = operands[0];
        command.FolderGiven = operands.size() > 1;
        if (command.FolderGiven)
            command.Folder = operands[1];
    }
    return read;
}
