/*
 * Lists the names in a folder of an exFAT image by reading its raw bytes, with no mount. The
 * Volume constructor works out from the boot sector where the FAT and the clusters lie; Folder
 * then gathers a folder's clusters through Contents and parses their 32-byte entries into nodes.
 * ExfatNames starts at the root and goes down one path piece at a time, each node found giving the
 * cluster to read next. An image that ends too early, or a piece that isn't there, ends in an
 * exception.
 */
#include "tests/support/ExfatDirectory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A little-endian number of the given bytes at the offset.
uint64_t Number(const std::string& bytes, size_t at, size_t size)
{
    uint64_t value = 0;
    // Runs from the last byte down, so the highest comes first: 34 12 gives 0x12, then 0x1234. An
    // offset past the end throws through at().
    while (size-- > 0)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + size));
    return value;
}

// UTF-16 code units (little-endian) as UTF-8.
std::string Utf8(const std::string& units)
{
    std::string text;
    for (size_t at = 0; at + 1 < units.size(); at += 2) {
        uint32_t c = static_cast<uint32_t>(Number(units, at, 2));
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < units.size()) {
            // A surrogate pair: D83C DFB5 gives 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5, and the
            // extra step skips its second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(Number(units, at + 2, 2)) - 0xDC00);
            at += 2;
        }
        if (c < 0x80) {
            text += static_cast<char>(c);
            continue;
        }
        // The number of continuation bytes, six bits in each: 0xE9 needs one, so 0xC0 | 0x03 and
        // 0x80 | 0x29 give C3 A9.
        const int more = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        constexpr unsigned char Lead[] = {0, 0xC0, 0xE0, 0xF0};
        text += static_cast<char>(Lead[more] | (c >> (6 * more)));
        for (int i = more - 1; i >= 0; --i)
            text += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
    }
    return text;
}

// A file or folder as its directory entry set gives it: the 0x85 entry,
// its stream extension (0xC0) and its name's pieces (0xC1).
struct Node {
    std::string Name;
    uint32_t FirstCluster;
    uint64_t Length;
    bool Contiguous; // its clusters follow one another, with no chain in the FAT
};

class Volume {
public:
    explicit Volume(const std::string& image) : Image(image, std::ios::binary)
    {
        const std::string boot = Read(0, 512);
        if (boot.substr(3, 8) != "EXFAT   ")
            throw std::runtime_error(image + " holds no exFAT file system");
        // Both sizes are stored as powers of two: 9 and 3 give 512-byte sectors and 4096-byte
        // clusters. The places of the FAT and the heap are stored in sectors and kept here in
        // bytes.
        const uint64_t sector = uint64_t{1} << Number(boot, 108, 1);
        ClusterSize = sector << Number(boot, 109, 1);
        Fat = Number(boot, 80, 4) * sector;
        Heap = Number(boot, 88, 4) * sector;
        Root = static_cast<uint32_t>(Number(boot, 96, 4));
    }

    // The folder's entries, in order; the root's clusters are always chained.
    std::vector<Node> Folder(const Node& folder)
    {
        const std::string bytes = Contents(folder);
        std::vector<Node> nodes;
        for (size_t at = 0; at + 32 <= bytes.size() && bytes[at] != 0; at += 32) {
            if (static_cast<unsigned char>(bytes[at]) != 0x85)
                continue; // the bitmap, the up-case table, the label, or a deleted entry
            const size_t secondaries = static_cast<unsigned char>(bytes[at + 1]);
            const size_t stream = at + 32;
            if (static_cast<unsigned char>(bytes.at(stream)) != 0xC0)
                throw std::runtime_error("a file entry without its stream extension");
            std::string units;
            for (size_t piece = stream + 32; piece <= at + 32 * secondaries; piece += 32)
                if (static_cast<unsigned char>(bytes.at(piece)) == 0xC1)
                    units += bytes.substr(piece + 2, 30);
            // A piece holds 15 units, the last one padded, so the stream extension's count cuts
            // the name: 20 units take two pieces, 60 bytes, of which 40 stay.
            units.resize(2 * Number(bytes, stream + 3, 1));
            nodes.push_back({Utf8(units), static_cast<uint32_t>(Number(bytes, stream + 20, 4)),
                Number(bytes, stream + 24, 8), (bytes[stream + 1] & 2) != 0});
            // Three secondaries add 96 here and the loop's own step 32, which lands on the next
            // set.
            at += 32 * secondaries;
        }
        return nodes;
    }

    // Length can be 0 because Contents reads it just for contiguous nodes; the chain itself tells
    // where the root ends.
    Node RootFolder() const { return {"", Root, 0, false}; }

private:
    std::string Read(uint64_t at, size_t size)
    {
        std::string bytes(size, '\0');
        if (!Image.seekg(static_cast<std::streamoff>(at)).read(bytes.data(), static_cast<std::streamsize>(size)))
            throw std::runtime_error("the image ends before its file system does");
        return bytes;
    }

    // Clusters are numbered from 2, the first in the heap: with 4096-byte clusters, number 5
    // starts 12288 bytes in.
    std::string Cluster(uint32_t cluster) { return Read(Heap + (cluster - uint64_t{2}) * ClusterSize, ClusterSize); }

    std::string Contents(const Node& node)
    {
        std::string bytes;
        if (node.Contiguous) {
            // Whole clusters are read, so a Length of 5000 gives 8192 bytes with 4096-byte
            // clusters, and 0 gives none.
            for (uint32_t cluster = node.FirstCluster; bytes.size() < node.Length; ++cluster)
                bytes += Cluster(cluster);
            return bytes;
        }
        // The chain ends at 0xFFFFFFFF; 0xFFFFFFF7 marks a bad cluster, and
        // 0 an empty file, which has none.
        for (uint32_t cluster = node.FirstCluster; cluster >= 2 && cluster < 0xFFFFFFF7;
             cluster = static_cast<uint32_t>(Number(Read(Fat + 4 * uint64_t{cluster}, 4), 0, 4)))
            bytes += Cluster(cluster);
        return bytes;
    }

    std::ifstream Image;
    uint64_t ClusterSize, Fat, Heap;
    uint32_t Root;
};

} // namespace

std::vector<std::string> ExfatNames(const std::string& image, const std::string& folder)
{
    Volume volume(image);
    std::vector<Node> nodes = volume.Folder(volume.RootFolder());
    std::istringstream path(folder);
    // An empty folder gives no piece and leaves the root's listing. Pieces match byte for byte,
    // letter case included.
    for (std::string name; std::getline(path, name, '/');) {
        const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const Node& node) { return node.Name == name; });
        if (found == nodes.end())
            throw std::runtime_error("no folder \"" + name + "\" in " + image);
        nodes = volume.Folder(*found);
    }
    std::vector<std::string> names;
    for (const Node& node : nodes)
        names.push_back(node.Name);
    return names;
}
