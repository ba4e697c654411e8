/*
 * Goes through the vertices with their weights, then the faces, then the node states of each
 * action's key frames, and returns at the first number that is infinite or NaN. Finite tests a run
 * of floats, and FiniteModel gathers separate fields into such runs. The staged WriteOutput calls
 * it before it makes its folder.
 */
#include "tools/import/modelcheck.h"

#include <cmath>

namespace {

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

}  // namespace

bool FiniteModel(const TModel& model, std::string& error) {
    for (size_t i = 0; i < model.verts.size(); ++i) {
        const TVert& v = model.verts[i];
        const float p[3] = {v.x, v.y, v.z};
        bool ok = Finite(p, 3);
        for (const TWeight& w : v.weights) ok = ok && std::isfinite(w.weight);
        if (!ok) {
            error = "vertex " + std::to_string(i) + " lands at (" + std::to_string(v.x) + ", " + std::to_string(v.y) +
                    ", " + std::to_string(v.z) + ") or has a weight that is no finite number; the file's numbers are "
                    "out of range";
            return false;
        }
    }
    for (size_t i = 0; i < model.faces.size(); ++i) {
        const TPoligon& f = model.faces[i];
        // Four corners of three and of two floats are tested whatever the face's count, so the
        // unused corner of a triangle must hold finite numbers too; AppendFaces zeroes its
        // polygons for a start.
        if (!Finite(&f.normals[0][0], 12) || !Finite(&f.texCoords[0][0], 8)) {
            error = "face " + std::to_string(i) + " has a normal or texture coordinate that is no finite number";
            return false;
        }
    }
    for (const TAction& a : model.anim.actions)
        for (size_t k = 0; k < a.frames.size(); ++k)
            for (size_t n = 0; n < a.frames[k].nodes.size(); ++n) {
                const TNodeState& s = a.frames[k].nodes[n];
                const float v[6] = {s.pos.x, s.pos.y, s.pos.z, s.rot.x, s.rot.y, s.rot.z};
                if (!Finite(v, 6)) {
                    // A frame may hold more states than the model has nodes, so the name is added
                    // only where there is one.
                    error = "node " + std::to_string(n) + (n < model.anim.nodes.size() ? " (" + model.anim.nodes[n].name + ")" : "") + " of key frame " +
                            std::to_string(k) + " has a position or angle that is no finite number";
                    return false;
                }
            }
    return true;
}
