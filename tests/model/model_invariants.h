// model_invariants: what the records of an accepted model file always satisfy.
//
// MeshInvariantBroken(model) checks a model that LoadMesh accepted, SkeletonInvariantBroken
// one that LoadMesh and then LoadSkeleton accepted (its mesh records included); each returns
// "" when every promise of meshreader.h / skelreader.h holds, or the first one broken, in
// words. The tests of files and the fuzz targets both call them on whatever a reader did not
// refuse. Floats are compared by their bits, so that a -0 or a NaN where a reader promises a
// value is a broken promise too.
#pragma once

#include <cstddef>
#include <cstring>
#include <map>
#include <string>

#include "model/render.h"

// Two NaNs with the same bits count as the same here, although == would deny it, while 0.0f and
// -0.0f count as different, although == would accept them.
inline bool SameFloatBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The promises of the mesh records, which the skeleton reader keeps.
inline std::string MeshRecordsBroken(const TModel& m) {
    if (m.verts.empty()) return "no vertex";
    // Seeding both from the first vertex needs the empty check above. The strict comparisons keep
    // the first of equal values, so with z values 0 and then -0 the expected minZ carries the sign
    // of the 0 that comes first.
    float least = m.verts[0].z, greatest = m.verts[0].z;
    for (const TVert& v : m.verts) {
        if (v.z < least) least = v.z;
        if (v.z > greatest) greatest = v.z;
    }
    if (!SameFloatBits(m.minZ, least)) return "minZ is not the least z";
    // The same float subtraction is repeated here, so rounding agrees: z values 1, 3 and 2 give 3
    // - 1 = 2. A flat model gives +0, and a height of -0 is refused.
    if (!SameFloatBits(m.height, greatest - least)) return "height is not the greatest z less minZ";
    // Two maps, because names and textures must pair one to one: the first finds a name with two
    // ids, the second an id with two names.
    std::map<std::string, uint32_t> texIdOfName;
    std::map<uint32_t, std::string> nameOfTexId;
    for (size_t i = 0; i < m.faces.size(); ++i) {
        const TPoligon& f = m.faces[i];
        const std::string face = "face " + std::to_string(i) + ": ";
        // Checked before the corner loop, which uses count to tell used corners from unused ones
        // among the four slots.
        if (f.count < 0 || f.count > 4) return face + "count " + std::to_string(f.count);
        for (int j = 0; j < 4; ++j) {
            if (j < f.count) {
                // The negative test comes first, since a cast of -1 to size_t would give a huge
                // number.
                if (f.vertIdx[j] < 0 || static_cast<size_t>(f.vertIdx[j]) >= m.verts.size())
                    return face + "corner " + std::to_string(j) + " outside verts";
                continue;
            }
            // An unused corner must hold plain zeros in its index, normal and texture coordinates,
            // so with count 3 the whole of corner 3 is compared.
            bool zero = f.vertIdx[j] == 0;
            for (int k = 0; k < 3; ++k) zero = zero && SameFloatBits(f.normals[j][k], 0.0f);
            for (int k = 0; k < 2; ++k) zero = zero && SameFloatBits(f.texCoords[j][k], 0.0f);
            if (!zero) return face + "data beyond count in corner " + std::to_string(j);
        }
        if ((f.textured != 0) != (f.texName != "NOTEXTURE")) return face + "textured does not follow the name";
        // The comparison above treats any nonzero flag as textured, so a flag of 2 on a named face
        // passes it and is stopped here.
        if (f.textured != 0 && f.textured != 1) return face + "textured is neither 0 nor 1";
        if (!f.textured) {
            if (f.texId != 0) return face + "untextured with a texture";
            for (int j = 0; j < 4; ++j)
                if (!SameFloatBits(f.texCoords[j][0], 0.0f) || !SameFloatBits(f.texCoords[j][1], 0.0f))
                    return face + "untextured with coordinates";
            continue;
        }
        if (f.texId == 0) return face + "textured without a texture";
        // emplace leaves an existing entry alone and returns it. If "t.bmp" came with 7 and comes
        // again with 8, the stored 7 differs from 8 and the face is reported.
        auto known = texIdOfName.emplace(f.texName, f.texId);
        if (known.first->second != f.texId) return face + "a name with two textures";
        auto owner = nameOfTexId.emplace(f.texId, f.texName);
        if (owner.first->second != f.texName) return face + "a texture shared by two names";
    }
    return "";
}

inline std::string MeshInvariantBroken(const TModel& m) {
    std::string broken = MeshRecordsBroken(m);
    if (!broken.empty()) return broken;
    if (!m.baseVerts.empty() || !m.anim.actions.empty() || !m.anim.nodes.empty() || !m.anim.pose.empty() ||
        m.anim.nodeCount != 0)
        return "the mesh alone filled skeleton records";
    return "";
}

inline std::string SkeletonInvariantBroken(const TModel& m) {
    std::string broken = MeshRecordsBroken(m);
    if (!broken.empty()) return broken;
    const TSkelAnim& a = m.anim;
    if (a.nodeCount < 0 || a.nodes.size() != static_cast<size_t>(a.nodeCount)) return "node list of the wrong length";
    // A parent must have a smaller index than its child, so node 0 can only be a root, no cycle is
    // possible, and one pass in list order meets parents before children.
    for (size_t k = 0; k < a.nodes.size(); ++k)
        if (a.nodes[k].parent != -1 && (a.nodes[k].parent < 0 || static_cast<size_t>(a.nodes[k].parent) >= k))
            return "node " + std::to_string(k) + " has parent " + std::to_string(a.nodes[k].parent);
    for (size_t i = 0; i < a.actions.size(); ++i) {
        const TAction& action = a.actions[i];
        if (action.frameCount < 0 || action.frames.size() != static_cast<size_t>(action.frameCount))
            return "action " + std::to_string(i) + " has a frame list of the wrong length";
        for (const TFrame& frame : action.frames)
            if (frame.nodes.size() != a.nodes.size()) return "action " + std::to_string(i) + " has a short key frame";
    }
    // The bind pose is frame 0 of the first action; a later action with frames does not stand in
    // for it.
    bool bindPose = !a.actions.empty() && !a.actions[0].frames.empty();
    // This must come before the loop, which indexes baseVerts by the positions of verts.
    if (m.baseVerts.size() != m.verts.size()) return "baseVerts of the wrong length";
    for (size_t i = 0; i < m.verts.size(); ++i) {
        const std::string vertex = "vertex " + std::to_string(i) + ": ";
        const std::vector<TWeight>& w = m.verts[i].weights;
        const std::vector<TWeight>& b = m.baseVerts[i].weights;
        if (w.size() != b.size()) return vertex + "baseVerts weights differ";
        for (size_t j = 0; j < w.size(); ++j) {
            if (w[j].node != b[j].node || !SameFloatBits(w[j].weight, b[j].weight))
                return vertex + "baseVerts weights differ";
            if (w[j].node < 0 || w[j].node >= a.nodeCount) return vertex + "weight on a node outside the skeleton";
            if (!bindPose) return vertex + "weights without a bind pose";
        }
    }
    if (a.pose.size() != a.nodes.size()) return "pose of the wrong length";
    if (a.prevFrame != 1 || a.nextFrame != 2 || a.prevAction != -1 || a.curAction != -1 || !SameFloatBits(a.t, 0.0f))
        return "playback does not start at frames 1 and 2";
    return "";
}
