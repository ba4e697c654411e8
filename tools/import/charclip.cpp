/*
 * Picks an animation clip from a scene, measures the ticks it covers and describes the clips in
 * text. ChooseClip tries ever looser matches and falls back on edit distance only to suggest a
 * name in its error. ClipSpan builds on KeySpan, which scans the keys of the node channels.
 * ClipLines prints the span ClipSpan returns, converted to seconds.
 */
#include "tools/import/charclip.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/import/scenepose.h"

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string AfterBar(const std::string& s) {
    const size_t bar = s.rfind('|');
    return bar == std::string::npos ? s : s.substr(bar + 1);
}

// Levenshtein distance in a single row: diag holds the previous row's value one column to the
// left, saved before it is overwritten. "wlk" and "walk" are 1 apart.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// Reads just the end keys of each track, so it counts on keys being in time order. The step is the
// widest average spacing of any track: 25 keys from tick 1 to 25 give 24 / 24 = 1.
void KeySpan(const aiAnimation& clip, double& first, double& last, double& step) {
    first = 1e300, last = -1e300, step = 0;
    const auto look = [&](double a, double b, unsigned count) {
        first = std::min(first, a);
        last = std::max(last, b);
        if (count > 1) step = std::max(step, (b - a) / (count - 1));
    };
    for (unsigned c = 0; c < clip.mNumChannels; ++c) {
        const aiNodeAnim& ch = *clip.mChannels[c];
        if (ch.mNumPositionKeys)
            look(ch.mPositionKeys[0].mTime, ch.mPositionKeys[ch.mNumPositionKeys - 1].mTime, ch.mNumPositionKeys);
        if (ch.mNumRotationKeys)
            look(ch.mRotationKeys[0].mTime, ch.mRotationKeys[ch.mNumRotationKeys - 1].mTime, ch.mNumRotationKeys);
        if (ch.mNumScalingKeys)
            look(ch.mScalingKeys[0].mTime, ch.mScalingKeys[ch.mNumScalingKeys - 1].mTime, ch.mNumScalingKeys);
    }
    // Without a single key the starting extremes are still crossed, and the span becomes 0 to 0.
    if (first > last) first = last = 0;
}

}  // namespace

int ChooseClip(const aiScene& scene, const std::string& wanted, std::string& error) {
    const int n = static_cast<int>(scene.mNumAnimations);
    if (n == 0) return -1;
    const auto name = [&](int i) { return std::string(scene.mAnimations[i]->mName.C_Str()); };
    if (wanted.empty()) {
        for (int i = 0; i < n; ++i)
            if (Lower(name(i)).find("walk") != std::string::npos) return i;
        return 0;
    }
    for (int i = 0; i < n; ++i)
        if (wanted == name(i)) return i;
    for (int i = 0; i < n; ++i)
        if (Lower(wanted) == Lower(name(i))) return i;
    // The prefix is dropped on both sides, so "Rig|Walk" also finds "Armature|walk".
    for (int i = 0; i < n; ++i)
        if (Lower(AfterBar(wanted)) == Lower(AfterBar(name(i)))) return i;
    // Numbers come after names, so a clip that is itself called "2" wins over clip number 2. At
    // most eight digits reach stoi, which keeps the value within an int.
    if (std::all_of(wanted.begin(), wanted.end(), [](unsigned char c) { return std::isdigit(c); }) &&
        wanted.size() < 9) {
        const int i = std::stoi(wanted);
        if (i < n) return i;
    }
    int nearest = 0;
    // The strict comparison lets the earliest clip win a tie.
    for (int i = 1; i < n; ++i)
        if (EditDistance(Lower(wanted), Lower(name(i))) < EditDistance(Lower(wanted), Lower(name(nearest))))
            nearest = i;
    error = "no clip \"" + wanted + "\" (did you mean \"" + name(nearest) + "\"?); the file has:";
    for (int i = 0; i < n; ++i) error += " " + std::to_string(i) + " \"" + name(i) + "\"";
    return -2;
}

void ClipSpan(const aiAnimation& clip, double& firstTick, double& endTick) {
    double first, last, step;
    KeySpan(clip, first, last, step);
    firstTick = first;
    endTick = last;
    // Keys on ticks 0 to 29 with a step of 1 and a duration of 100 end at 30; a duration of 30 is
    // not beyond one step, so the end stays at 29. A clip with one key time keeps a span of zero
    // length.
    if (clip.mDuration > last + step && last > first && step > 0) endTick = last + step;
}

std::vector<std::string> ClipLines(const aiScene& scene) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < scene.mNumAnimations; ++i) {
        const aiAnimation& clip = *scene.mAnimations[i];
        double t0, t1;
        ClipSpan(clip, t0, t1);
        const double tps = TicksPerSecond(clip);
        char buf[1400];
        // Keys from tick 1 to 25 at 24 ticks a second read as 1 s, from 0.04167 s to 1.042 s. A
        // line too long for the buffer is cut short.
        std::snprintf(buf, sizeof buf, "clip %u \"%s\": %.4g s, keys from %.4g s to %.4g s, %.6g ticks a second%s", i,
                      clip.mName.C_Str(), (t1 - t0) / tps, t0 / tps, t1 / tps, tps,
                      clip.mTicksPerSecond > 0 ? "" : " (the file says none; taken as 25)");
        lines.push_back(buf);
    }
    return lines;
}
