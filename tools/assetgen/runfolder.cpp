/*
 * Decides whether a file may be overwritten, by looking for a mark inside it and, failing that, by
 * comparing its write time with that of a stamp file. The checks run from cheapest claim to
 * weakest: absent, marked, then close in time. A small file beside the stamp switches the time
 * comparison off for good.
 */
#include "tools/assetgen/runfolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>

const char* const kGeneratedLine =
    "# Written by kd_assetgen at build time: a rebuild rewrites this file. To keep your own, remove this line.";

namespace {

const char* const kMarkedSuffix = ".marks";

bool Marked(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0) {
        unsigned char head[10] = {};
        // A file shorter than ten bytes fails the gcount test and counts as unmarked.
        in.read(reinterpret_cast<char*>(head), sizeof head);
        const uint32_t reserved = head[6] | head[7] << 8 | head[8] << 16 | static_cast<uint32_t>(head[9]) << 24;
        return in.gcount() == sizeof head && reserved == kGeneratedBmpMark;
    }
    std::string first;
    std::getline(in, first);
    // Lets the mark survive a conversion to CRLF line ends.
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return first == kGeneratedLine;
}

}  // namespace

bool GeneratorMayWrite(const std::string& path, const std::string& stamp) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    if (Marked(path)) return true;
    if (stamp.empty() || !fs::exists(stamp, ec) || fs::exists(stamp + kMarkedSuffix, ec)) return false;
    const auto written = fs::last_write_time(path, ec), stamped = fs::last_write_time(stamp, ec);
    const auto apart = stamped > written ? stamped - written : written - stamped;
    return !ec && apart <= std::chrono::seconds(10);
}

bool NoteMarking(const std::string& stamp) {
    // Without a stamp there is nothing to record, which counts as success.
    if (stamp.empty()) return true;
    std::ofstream out(stamp + kMarkedSuffix);
    out << "kd_assetgen marks the files it writes; only marked files are its own\n";
    return static_cast<bool>(out);
}
