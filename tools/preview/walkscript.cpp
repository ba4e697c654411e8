/*
 * Turns script text into a list of key holds, one line at a time: the comment is cut off, the rest
 * split into keys and a time, and the keys looked up in a small table. Reading from a file only
 * loads the text and passes it on with its path, which then heads the error messages. Holds are
 * appended as lines are accepted, so after a failure the list still has those of earlier lines.
 */
#include "tools/preview/walkscript.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/numconv.h"

namespace {

struct TKeyName {
    const char* name;
    int code;
};
const TKeyName kKeys[] = {{"left", 37}, {"up", 38}, {"right", 39}, {"down", 40}, {"wait", 0}};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool ParseWalkScript(const std::string& text, const std::string& name, std::vector<TKeyHold>& holds, std::string& error) {
    std::istringstream in(text);
    std::string line;
    float total = 0;
    for (size_t number = 1; std::getline(in, line); ++number) {
        const std::string where = name + ":" + std::to_string(number) + ": ";
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string keys, seconds, extra;
        if (!(words >> keys)) continue;
        float s = 0;
        // Written as !(s >= 0) so that a NaN is refused along with negative times.
        if (!(words >> seconds) || (words >> extra) || !TryStrToFloat(seconds, s) || !(s >= 0) || s > 3600) {
            error = where + "wanted KEYS SECONDS (for example \"Up 2.0\"), with 0 to 3600 seconds: \"" + line + "\"";
            return false;
        }
        TKeyHold hold{{}, s};
        // "Up+Left" gives "Up", then "Left", and from ends at 8, past the size of 7. The <= lets a
        // trailing plus yield an empty part, which is then refused as an unknown key.
        for (size_t from = 0; from <= keys.size();) {
            const size_t plus = std::min(keys.find('+', from), keys.size());
            const std::string part = keys.substr(from, plus - from);
            from = plus + 1;
            bool known = false;
            for (const TKeyName& k : kKeys)
                if (Lower(part) == k.name) {
                    known = true;
                    if (k.code != 0) hold.keys.push_back(k.code);
                }
            if (!known) {
                error = where + "'" + part + "' is not a key; the keys are Up, Down, Left, Right and Wait, joined by +";
                return false;
            }
        }
        total += s;
        holds.push_back(hold);
    }
    // Zero-length holds pass the line check, so a script of nothing but "Up 0" is caught here.
    if (!(total > 0)) {
        error = name + ": the script holds no time (lines like \"Up 2.0\")";
        return false;
    }
    return true;
}

bool ReadWalkScript(const std::string& path, std::vector<TKeyHold>& holds, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseWalkScript(text.str(), path, holds, error);
}
