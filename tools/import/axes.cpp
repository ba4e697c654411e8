/*
 * Settles which way a file's model stands and faces, and builds the rotation into the program's
 * own axes. The starting guess rests on the lowercased file extension, and for FBX on the scene's
 * metadata when it is usable. FormatAxes takes that guess and adds the reasons to show for it and
 * how sure they are. Directions travel as signed unit axes, the form that TurnAxes and AxisName
 * work with.
 */
#include "tools/import/axes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

bool ParseAxis(const std::string& text, TDVec& axis) {
    std::string s;
    for (char c : text) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    double sign = 1;
    // One leading sign is cut off before the letter is compared, so "-Y" gives {0, -1, 0}. A bare
    // "-" leaves nothing to match and returns false with axis unchanged.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        sign = s[0] == '-' ? -1 : 1;
        s = s.substr(1);
    }
    if (s == "x") axis = {sign, 0, 0};
    else if (s == "y") axis = {0, sign, 0};
    else if (s == "z") axis = {0, 0, sign};
    else return false;
    return true;
}

namespace {

// Any index other than 0 or 1 lands on z, so the caller checks the range first. A sign of 0 counts
// as positive.
TDVec Unit(int index, int sign) {
    TDVec v{0, 0, 0};
    (index == 0 ? v.x : index == 1 ? v.y : v.z) = sign < 0 ? -1 : 1;
    return v;
}

// Get succeeds only when the stored type is the one asked for, hence the two tries. On failure
// value keeps what the caller put there.
bool MetaInt(const aiScene& scene, const char* key, int& value) {
    if (!scene.mMetaData) return false;
    int32_t i32;
    if (scene.mMetaData->Get(key, i32)) {
        value = i32;
        return true;
    }
    uint64_t u64;
    if (scene.mMetaData->Get(key, u64)) {
        value = static_cast<int>(u64);
        return true;
    }
    return false;
}

}  // namespace

void DefaultAxes(const std::string& path, const aiScene& scene, TDVec& up, TDVec& front) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    up = {0, 1, 0};
    front = {0, 0, 1};
    if (ext == ".mdl") {
        // The library's Half-Life reader stands the skeleton y up, facing -z.
        up = {0, 1, 0};
        front = {0, 0, -1};
    } else if (ext == ".md2" || ext == ".md3" || ext == ".md5mesh" || ext == ".smd" || ext == ".vta" ||
        ext == ".bsp" || ext == ".pk3" || ext == ".mdc") {
        up = {0, 0, 1};
        front = {1, 0, 0};
    } else if (ext == ".3ds" || ext == ".iqm" || ext == ".blend" || ext == ".hmp") {
        up = {0, 0, 1};
        front = {0, -1, 0};
    } else if (ext == ".fbx") {
        int u, us = 1, f, fs = 1;
        // Two different indices guarantee the right angle TurnAxes insists on. Up axis 2, front
        // axis 1 and front sign -1 give z up and front -y; a missing sign stays 1.
        if (MetaInt(scene, "UpAxis", u) && MetaInt(scene, "FrontAxis", f) && u >= 0 && u < 3 && f >= 0 && f < 3 &&
            u != f) {
            MetaInt(scene, "UpAxisSign", us);
            MetaInt(scene, "FrontAxisSign", fs);
            up = Unit(u, us);
            front = Unit(f, fs);
        }
    }
}

int FormatAxes(const std::string& path, const aiScene& scene, TDVec& up, TDVec& front, std::string& upWhy,
               std::string& frontWhy) {
    DefaultAxes(path, scene, up, front);
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    int u = 0;
    if (ext == ".gltf" || ext == ".glb") {
        upWhy = "glTF is y up";
        frontWhy = "glTF figures usually face +z";
        return 1;
    }
    if (ext == ".dae") {
        upWhy = "COLLADA's up axis, turned to y by the model library";
        frontWhy = "COLLADA figures usually face +z";
        return 1;
    }
    if (ext == ".fbx" && MetaInt(scene, "UpAxis", u)) {
        upWhy = "the FBX file names it";
        frontWhy = "the FBX file names it";
        return 1;
    }
    upWhy = "the usual for " + (ext.empty() ? std::string("such") : ext.substr(1)) + " files";
    frontWhy = upWhy;
    return 0;
}

bool TurnAxes(const TDVec& up, const TDVec& front, TDMat& turn) {
    const double dot = up.x * front.x + up.y * front.y + up.z * front.z;
    // A zero vector would pass the right-angle test, so the lengths are checked too.
    if (std::fabs(dot) > 1e-9 || Length(up) < 0.5 || Length(front) < 0.5) return false;
    const TDVec side{up.y * front.z - up.z * front.y, up.z * front.x - up.x * front.z, up.x * front.y - up.y * front.x};
    turn = Identity();
    // Each row is dotted with the point, so up comes out as +z and front as -y. Taking side as up
    // cross front keeps the determinant at +1, so nothing is mirrored. With y up and front +z the
    // rows are (1,0,0), (0,0,-1), (0,1,0), and the point (0,2,0) goes to (0,0,2).
    const TDVec rows[3] = {side, {-front.x, -front.y, -front.z}, up};
    for (int i = 0; i < 3; ++i) {
        turn.m[i][0] = rows[i].x;
        turn.m[i][1] = rows[i].y;
        turn.m[i][2] = rows[i].z;
    }
    return true;
}

// Names the first component that is not zero, which is enough for a vector along one axis.
std::string AxisName(const TDVec& a) {
    if (a.x != 0) return a.x > 0 ? "+x" : "-x";
    if (a.y != 0) return a.y > 0 ? "+y" : "-y";
    return a.z > 0 ? "+z" : "-z";
}
