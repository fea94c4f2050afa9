/*
 * Runs a program with its standard handles redirected, waits for it without a time limit and
 * returns its exit status and output. Output goes to temporary files and not to pipes, so a
 * program that writes much never stalls for want of a reader, and the files are read after it has
 * ended. RunProgram() has the whole input ready before the start, while RunFedProgram() hands it
 * over piece by piece from a second thread and notes the peak memory meanwhile. Both go through
 * Start(), which lets the child inherit handles, so which pipe ends are inheritable or still open
 * at that moment matters.
 */
#include "tests/support/RunProgram.h"

#include "fileservices/windows/WideText.h"

#include "tests/support/windows/WideArguments.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// One word of a command line, quoted so that the program's start-up code
// splits it back out unchanged.
std::wstring Quoted(const std::wstring& word)
{
    // An empty word needs its quotes, or it would vanish from the line. Backslashes alone need
    // none.
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos)
        return word;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote, so they are counted until the next
        // character shows which case it is. Before a quote, one backslash becomes three: two for
        // itself and one to escape the quote. Before another character the count stays as it was.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    // These stand before the closing quote, so they are doubled to keep it a closing one: two at
    // the end of the word become four.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L'"';
}

// A temporary file the program inherits as its output; it goes with its handle.
class Capture {
public:
    Capture()
    {
        char folder[MAX_PATH], path[MAX_PATH];
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        // GetTempFileNameA with 0 already creates the file to reserve its name, hence
        // CREATE_ALWAYS and not CREATE_NEW. Handle stays invalid if any of the three calls fails,
        // so the one check below covers them all.
        if (GetTempPathA(MAX_PATH, folder) && GetTempFileNameA(folder, "qv", 0, path))
            Handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (Handle == INVALID_HANDLE_VALUE)
            throw std::runtime_error("no temporary file for a program's output");
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture() { CloseHandle(Handle); }

    HANDLE Get() const { return Handle; }

    std::string Text() const
    {
        // The child's inherited handle shares its file position with this one, which therefore
        // stands at the end of the output. Call this only after the program has ended, since
        // moving the position would also move where it writes.
        SetFilePointer(Handle, 0, nullptr, FILE_BEGIN);
        std::string text;
        char buffer[4096];
        DWORD got;
        while (ReadFile(Handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
            text.append(buffer, got);
        return text;
    }

private:
    HANDLE Handle = INVALID_HANDLE_VALUE;
};

std::vector<std::wstring> EachWidened(const std::vector<std::string>& args)
{
    std::vector<std::wstring> wide;
    for (const auto& arg : args)
        wide.push_back(Widened(arg));
    return wide;
}

// Starts the program in the folder with its arguments, reading the input
// given and writing into the captures; the process, or nothing.
std::optional<PROCESS_INFORMATION> Start(const std::string& program, const std::vector<std::wstring>& args,
    const std::string& folder, HANDLE input, const Capture& out, const Capture& err)
{
    // The program's own name is the first word, as its argv[0]. The string isn't const because
    // CreateProcessW may write to the buffer it is given.
    std::wstring commandLine = Quoted(Widened(program));
    for (const auto& arg : args)
        commandLine += L" " + Quoted(arg);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out.Get();
    startup.hStdError = err.Get();
    PROCESS_INFORMATION process;
    // Inheritance (the TRUE) is what makes the three standard handles usable in the child. Both
    // handles in the result are the caller's to close.
    if (!CreateProcessW(Widened(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
            Widened(folder).c_str(), &startup, &process))
        return std::nullopt;
    return process;
}

} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
    const std::optional<std::string>& input)
{
    return RunProgram(program, EachWidened(args), folder, input);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::wstring>& args, const std::string& folder,
    const std::optional<std::string>& input)
{
    const Capture out, err;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE nothing = INVALID_HANDLE_VALUE;
    if (input) {
        HANDLE writeEnd;
        DWORD written = 0;
        // The input is written before there is a program to read it, so the pipe is asked to hold
        // all of it. The extra byte keeps the size from being 0 for empty input, which would mean
        // the default size.
        if (!CreatePipe(&nothing, &writeEnd, &inherited, static_cast<DWORD>(input->size() + 1)))
            throw std::runtime_error("no pipe for the input of " + program);
        const bool wrote = WriteFile(writeEnd, input->data(), static_cast<DWORD>(input->size()), &written, nullptr)
            && written == input->size();
        // Closed before the start, so that the child inherits no write end and meets the end of
        // the input after its last byte.
        CloseHandle(writeEnd);
        if (!wrote)
            throw std::runtime_error("no pipe for the input of " + program);
    } else {
        nothing = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
            nullptr);
    }
    const auto started = Start(program, args, folder, nothing, out, err);
    CloseHandle(nothing);
    if (!started)
        throw std::runtime_error("can't start " + program);
    const PROCESS_INFORMATION& process = *started;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {static_cast<int>(status), out.Text(), err.Text()};
}

ProgramRun RunFedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
    const std::function<std::string_view()>& next)
{
    const Capture out, err;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    // Were the write end inherited, the program would itself hold its input open and never see it
    // end.
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0) || !SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0))
        throw std::runtime_error("no pipe for the input of " + program);
    const auto started = Start(program, EachWidened(args), folder, readEnd, out, err);
    // From here the child has the only read end, which lets a write fail when the program has
    // gone.
    CloseHandle(readEnd);
    if (!started) {
        CloseHandle(writeEnd);
        throw std::runtime_error("can't start " + program);
    }
    const PROCESS_INFORMATION& process = *started;
    // The peak as the program runs: Wine tells none for a program that has ended.
    size_t peak = 0;
    // A query that fails leaves the peak as it was. The writer thread calls this until it is
    // joined, and this thread only afterwards, so peak needs no lock.
    const auto notePeak = [&peak, &process] {
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        if (K32GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory))
            peak = std::max(peak, memory.PeakWorkingSetSize);
    };
    // A write fails once the program, the pipe's one reader, has gone.
    std::thread writer([&next, &notePeak, writeEnd] {
        // next() is called on this thread, and an empty piece ends the input. A write waits while
        // the pipe is full, so the pieces keep to the program's pace.
        for (std::string_view piece = next(); !piece.empty(); piece = next()) {
            DWORD wrote = 0;
            if (!WriteFile(writeEnd, piece.data(), static_cast<DWORD>(piece.size()), &wrote, nullptr))
                break;
            notePeak();
        }
        // Reached after a failed write too; for a program still reading, this is the end of its
        // input.
        CloseHandle(writeEnd);
    });
    writer.join();
    notePeak();
    WaitForSingleObject(process.hProcess, INFINITE);
    notePeak();
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {static_cast<int>(status), out.Text(), err.Text(), peak};
}
