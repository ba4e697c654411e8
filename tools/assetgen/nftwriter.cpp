/*
 * Prints a model as text, in one pass from top to bottom: the optional header, the mesh, then the
 * skeleton if asked for. Both writers share one open stream and check nothing themselves. Errors
 * gather in the stream and are looked at once, at the end.
 */
#include "tools/assetgen/nftwriter.h"

#include <cstdio>

namespace {

void WriteMesh(FILE* f, const TModel& model) {
    std::fprintf(f, "verts\n%zu\n", model.verts.size());
    for (const TVert& v : model.verts) {
        std::fprintf(f, "%.9g %.9g %.9g\n%zu\n", v.x, v.y, v.z, v.weights.size());
        for (const TWeight& w : v.weights) std::fprintf(f, "%d %.9g\n", w.node, w.weight);
    }
    for (const TPoligon& p : model.faces) {
        std::fprintf(f, "face\n%s\n%d\n", p.texName.c_str(), p.count);
        for (int j = 0; j < p.count; ++j) std::fprintf(f, "%d\n", p.vertIdx[j]);
        for (int j = 0; j < p.count; ++j)
            std::fprintf(f, "%.9g %.9g %.9g\n", p.normals[j][0], p.normals[j][1], p.normals[j][2]);
        // The flag, not the texture name, decides whether coordinates follow, so the two must
        // agree, as AddFace ensures.
        if (p.textured)
            for (int j = 0; j < p.count; ++j) std::fprintf(f, "%.9g %.9g\n", p.texCoords[j][0], p.texCoords[j][1]);
    }
}

void WriteSkeleton(FILE* f, const TSkelAnim& anim) {
    for (size_t a = 0; a < anim.actions.size(); ++a) {
        const TAction& act = anim.actions[a];
        // The cast drops any fraction of the speed.
        std::fprintf(f, "action\n%s\n%d\n%d\n%d\n", act.name.c_str(), static_cast<int>(act.speed), act.frameCount,
                     anim.nodeCount);
        // Names and parents belong to the whole skeleton rather than to one action, so they are
        // written once.
        if (a == 0) {
            std::fprintf(f, "nodes\n");
            for (int i = 0; i < anim.nodeCount; ++i)
                std::fprintf(f, "%d %s %d\n", i, anim.nodes[i].name.c_str(), anim.nodes[i].parent);
        }
        std::fprintf(f, "frame\n");
        for (int k = 0; k < act.frameCount; ++k) {
            for (int i = 0; i < anim.nodeCount; ++i) {
                // Each action needs frameCount frames, and each of those nodeCount node states;
                // the loops rely on it.
                const TNodeState& s = act.frames[k].nodes[i];
                std::fprintf(f, "%d %.9g %.9g %.9g %.9g %.9g %.9g\n", i, s.pos.x, s.pos.y, s.pos.z, s.rot.x, s.rot.y,
                             s.rot.z);
            }
            // The reader skips two lines after every key frame.
            std::fprintf(f, "# end of key frame %d\n#\n", k);
        }
    }
}

}  // namespace

bool WriteModelFile(const std::string& path, const TModel& model, bool withSkeleton, const std::string& header) {
    FILE* f = std::fopen(path.c_str(), "wb");  // LF line ends on every system
    if (!f) return false;
    if (!header.empty()) std::fprintf(f, "%s\n", header.c_str());
    WriteMesh(f, model);
    if (withSkeleton) WriteSkeleton(f, model.anim);
    // The error flag has to be read before fclose ends the stream. fclose can still fail while
    // flushing buffered output, so both results count.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}
