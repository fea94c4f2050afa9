// A fuzzer's properties checked over a fixed set of inputs, where libFuzzer
// is not at hand (MinGW-w64 brings none): every seed of the given corpus
// folders, then inputs drawn from a fixed seed, each a random first two
// bytes and pieces of the dictionary, random bytes and line breaks. A
// failed property aborts, naming the input.
//   <fuzzer>-inputs DICTIONARY COUNT CORPUS...

#include "fuzz/Check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The quoted pieces of a libFuzzer dictionary, with their \\, \" and \xNN.
std::vector<std::string> DictionaryPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t open = line.find('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos)
            continue;
        std::string piece;
        for (size_t i = open + 1; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] != '\\' || i + 1 == line.size()) {
                piece += line[i];
            } else if (line[i + 1] == 'x' && i + 3 < line.size()) {
                piece += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                piece += line[++i];
            }
        }
        pieces.push_back(piece);
    }
    return pieces;
}

std::string RandomInput(std::mt19937& random, const std::vector<std::string>& pieces)
{
    const auto below = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    std::string input = {static_cast<char>(below(256)), static_cast<char>(below(256))};
    for (size_t count = below(12); count-- > 0;) {
        switch (below(4)) {
        case 0:
            input += below(2) ? "\n" : "\r\n";
            break;
        case 1:
            input += static_cast<char>(below(256));
            break;
        default:
            input += pieces[below(pieces.size())];
        }
    }
    return input;
}

void Run(const std::string& input, const std::string& name)
{
    std::fprintf(stderr, "input %s\n", name.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DICTIONARY COUNT CORPUS...\n", argv[0]);
        return 64;
    }
    const std::vector<std::string> pieces = DictionaryPieces(ReadFile(argv[1]));
    Check(!pieces.empty(), "the dictionary has pieces");
    for (int i = 3; i < argc; ++i)
        for (const auto& seed : std::filesystem::directory_iterator(argv[i]))
            Run(ReadFile(seed.path()), seed.path().filename().string());
    std::mt19937 random(16);
    for (long n = std::strtol(argv[2], nullptr, 10), i = 0; i < n; ++i)
        Run(RandomInput(random, pieces), "drawn " + std::to_string(i));
    return 0;
}
