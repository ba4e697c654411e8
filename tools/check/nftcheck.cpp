/*
 * Reads a model file from memory in two passes, noting problems instead of stopping at them. Each
 * pass walks the lines with a TPass cursor, hands a keyword line to its section reader and ignores
 * lines it does not know; the section readers move the same cursor on through Take. The mesh pass
 * must come first, because the skeleton pass checks the vertex weights it stored and relies on its
 * hasSkeleton flag. The line-number vectors grow in step with the model's vertices, faces, actions
 * and nodes, so one index serves both.
 */
#include "tools/check/nftcheck.h"

#include <algorithm>
#include <cstdint>

#include "model/_StrMan.h"
#include "platform/numconv.h"
#include "platform/textfile.h"

namespace {

const std::string kSpace = " ";
const char* const kMeshKeys[] = {"verts", "face"};
const char* const kSkelKeys[] = {"action", "nodes", "frame"};

bool IsOneOf(const std::string& line, const char* const* keys, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (line == keys[i]) return true;
    return false;
}
bool IsMeshKey(const std::string& line) { return IsOneOf(line, kMeshKeys, 2); }
bool IsSkelKey(const std::string& line) { return IsOneOf(line, kSkelKeys, 3); }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// One pass over the lines; `other` says which keywords belong to the reader that is not
// reading now, so that a data line made of one of them can be named.
struct TPass {
    TCheckedFile* file;
    const std::vector<std::string>* raw;
    size_t next;          // index of the next line to take (line number next + 1)
    bool ended;           // a section ran past the end of the file
    bool (*otherKey)(const std::string&);
    const char* otherReader;
};

size_t LineOf(const TPass& p) { return p.next; }  // number of the line taken last

// The next line, trimmed as the readers trim it; past the end "" and the section is noted
// as cut short once.
std::string Take(TPass& p, const char* section, size_t sectionLine) {
    if (p.next >= p.raw->size()) {
        if (!p.ended)
            Report(*p.file, sectionLine,
                   std::string("the file ends inside this ") + section + " section: its counts ask for more lines");
        p.ended = true;
        ++p.next;
        return "";
    }
    std::string line = Trim((*p.raw)[p.next++]);
    // Both passes see the whole file, so a face whose texture line is just "nodes" is data here
    // but opens a section in the skeleton pass. The line is reported and still returned as data,
    // which keeps the count of lines taken right.
    if (p.otherKey(line))
        Report(*p.file, LineOf(p),
               Quoted(line) + " alone on a data line: the " + p.otherReader +
                   " reader takes it for the start of a section");
    return line;
}

bool Int(TPass& p, const std::string& text, int32_t& value, const char* what) {
    if (TryStrToInt(text, value)) return true;
    if (p.ended) return false;
    Report(*p.file, LineOf(p), Quoted(text) + " is not a valid integer value (" + what + ")");
    return false;
}

// A word that does not convert is reported and read as 0, so the rest of the section can still be
// checked. Past the end of the file nothing more is reported, since Take has already noted the
// cut; Int keeps quiet there in the same way.
float Real(TPass& p, const std::string& line, uint8_t word, const char* what) {
    float value = 0;
    std::string w = GetWord(line, kSpace, word);
    if (TryStrToFloat(w, value) || p.ended) return value;
    if (w.empty())
        Report(*p.file, LineOf(p), std::string("word ") + std::to_string(word) + " (" + what + ") is missing");
    else
        Report(*p.file, LineOf(p), Quoted(w) + " is not a valid floating point value (" + what + ")");
    return 0;
}

struct TCorner {
    size_t face, line;
    int32_t written;  // as the file gives it, within its vertex block
    // 64 bits wide, so that adding the base to a corner near the int32_t limit cannot overflow.
    int64_t index;    // with the block's base added
};

// Sets base to the number of vertices read before this block, and the faces that follow add it to
// their corners. After a block of 8 vertices the next block has base 8, so corner 0 of a face
// behind it means vertex 8. A block with a bad count returns early and leaves base as it was.
void VertexBlock(TPass& p, int32_t& base, size_t at) {
    TCheckedFile& f = *p.file;
    int32_t count = 0;
    if (!Int(p, Take(p, "vertex", at), count, "vertex count")) return;
    if (count < 1) {
        Report(f, LineOf(p), "vertex count " + std::to_string(count) + " is below 1");
        return;
    }
    base = static_cast<int32_t>(f.model.verts.size());
    for (int32_t i = 0; i < count && !p.ended; ++i) {
        TVert v{};
        std::string pos = Take(p, "vertex", at);
        size_t posLine = LineOf(p);
        v.x = Real(p, pos, 1, "x");
        v.y = Real(p, pos, 2, "y");
        v.z = Real(p, pos, 3, "z");
        int32_t weights = 0;
        bool ok = Int(p, Take(p, "vertex", at), weights, "weight count");
        if (ok && weights < 0) {
            Report(f, LineOf(p), "weight count " + std::to_string(weights) + " is below 0");
            ok = false;
        }
        // The vertex is stored even when its weight count is bad, and before the return below, so
        // that verts, vertLine and weightLine keep the same length.
        f.model.verts.push_back(v);
        f.vertLine.push_back(posLine);
        f.weightLine.push_back(0);
        if (!ok) return;
        for (int32_t j = 0; j < weights && !p.ended; ++j) {
            std::string line = Take(p, "vertex", at);
            if (j == 0) f.weightLine.back() = LineOf(p);
            TWeight w{};
            // The weight is kept even if its node does not convert: SkeletonPass finds the line of
            // weight j as the first weight line plus j, which holds only while no weight is
            // dropped.
            Int(p, GetWord(line, kSpace, 1), w.node, "weight node");
            w.weight = Real(p, line, 2, "weight");
            f.model.verts.back().weights.push_back(w);
        }
    }
}

// After the texture name and the count come one line per corner, one per normal and, for a
// textured face only, one per texture coordinate: 9 lines for a textured triangle, 6 for one
// marked NOTEXTURE. The face is stored before its count is checked, so faces and faceLine stay in
// step even when the count is refused.
void Face(TPass& p, int32_t base, size_t at, std::vector<TCorner>& corners) {
    TCheckedFile& f = *p.file;
    TPoligon face{};
    face.texName = Take(p, "face", at);
    face.textured = face.texName != "NOTEXTURE";
    f.model.faces.push_back(face);
    f.faceLine.push_back(at);
    TPoligon& out = f.model.faces.back();
    int32_t count = 0;
    if (!Int(p, Take(p, "face", at), count, "corner count")) return;
    if (count < 0 || count > 4) {
        Report(f, LineOf(p), "a face has " + std::to_string(count) + " corners, 0 to 4 allowed");
        return;
    }
    out.count = count;
    for (int32_t j = 0; j < count; ++j) {
        int32_t index = 0;
        std::string line = Take(p, "face", at);
        if (Int(p, line, index, "corner vertex"))
            corners.push_back({f.model.faces.size() - 1, LineOf(p), index, static_cast<int64_t>(index) + base});
        // No vertex yet: a face may stand before its vertices, so MeshPass resolves the corners
        // once all blocks are read.
        out.vertIdx[j] = -1;
    }
    for (int32_t j = 0; j < count; ++j) {
        std::string line = Take(p, "face", at);
        out.normals[j][0] = Real(p, line, 1, "normal x");
        out.normals[j][1] = Real(p, line, 2, "normal y");
        out.normals[j][2] = Real(p, line, 3, "normal z");
    }
    if (!out.textured) return;
    for (int32_t j = 0; j < count; ++j) {
        std::string line = Take(p, "face", at);
        out.texCoords[j][0] = Real(p, line, 1, "u");
        out.texCoords[j][1] = Real(p, line, 2, "v");
    }
}

void MeshPass(TCheckedFile& f, const std::vector<std::string>& raw) {
    TPass p{&f, &raw, 0, false, IsSkelKey, "skeleton"};
    int32_t base = 0;
    std::vector<TCorner> corners;
    while (p.next < raw.size()) {
        std::string line = Trim(raw[p.next++]);
        // The keyword's own line number, used for problems of the whole section, such as a file
        // that ends inside it.
        size_t at = LineOf(p);
        p.ended = false;
        if (line == "verts") VertexBlock(p, base, at);
        else if (line == "face") Face(p, base, at, corners);
        else if (IsSkelKey(line)) f.hasSkeleton = true;
    }
    if (f.model.verts.empty()) Report(f, 0, "the file holds no vertex");
    // A face may come before its vertex block: corners are judged against the whole list.
    std::vector<int32_t> cornerSeen(f.model.faces.size(), 0);
    for (const TCorner& c : corners) {
        TPoligon& face = f.model.faces[c.face];
        int32_t j = cornerSeen[c.face]++;
        if (c.index >= 0 && c.index < static_cast<int64_t>(f.model.verts.size()))
            face.vertIdx[j] = static_cast<int32_t>(c.index);
        else
            Report(f, c.line, "corner vertex " + std::to_string(c.written) + " (vertex " + std::to_string(c.index) +
                                  " of the file, counting from its block) lies outside the " +
                                  std::to_string(f.model.verts.size()) + " vertices");
    }
}

// Carried from section to section. The node count of the latest action tells how many lines a
// nodes section and each key frame take, so an action has to come before both; with no action yet,
// a nodes section takes no lines.
struct TSkelState {
    int32_t nodeCount = 0;
    bool anyAction = false;
    std::vector<bool> nodeNamed;
};

void Action(TPass& p, TSkelState& s, size_t at) {
    TCheckedFile& f = *p.file;
    TAction act{};
    act.name = Take(p, "action", at);
    int32_t speed = 0, frames = 0, nodes = 0;
    if (Int(p, Take(p, "action", at), speed, "speed")) act.speed = static_cast<float>(speed);
    Int(p, Take(p, "action", at), frames, "key-frame count");
    size_t framesLine = LineOf(p);
    if (frames < 0) Report(f, framesLine, "key-frame count " + std::to_string(frames) + " is below 0");
    bool nodesOk = Int(p, Take(p, "action", at), nodes, "node count");
    if (nodesOk && nodes < 0) Report(f, LineOf(p), "node count " + std::to_string(nodes) + " is below 0");
    // A count no file of this length can hold is noted and not allocated.
    const int32_t limit = static_cast<int32_t>(std::min<size_t>(p.raw->size(), INT32_MAX));
    if (frames > limit) {
        Report(f, framesLine, "key-frame count " + std::to_string(frames) + " is larger than the file");
        frames = 0;
    }
    if (nodes > limit) {
        Report(f, LineOf(p), "node count " + std::to_string(nodes) + " is larger than the file");
        nodes = 0;
    }
    // Negative counts were reported above; they must become 0 before the resizes below, where a
    // cast of -1 to size_t would ask for an enormous vector.
    frames = std::max(frames, 0);
    nodes = std::max(nodes, 0);
    if (s.anyAction && nodes != s.nodeCount)
        Report(f, LineOf(p), "this action has " + std::to_string(nodes) + " nodes, an earlier one " +
                                 std::to_string(s.nodeCount) + ": all actions share one skeleton");
    s.anyAction = true;
    s.nodeCount = nodes;
    act.frameCount = frames;
    act.frames.resize(static_cast<size_t>(frames));
    f.model.anim.actions.push_back(act);
    f.actionLine.push_back(at);
    f.frameCountLine.push_back(framesLine);
    // 0 means not filled yet; Frames puts its section line here, and SkeletonPass reports an
    // action with key frames that still has 0.
    f.frameLine.push_back(0);
    f.model.anim.nodeCount = nodes;
    // The node list follows the latest action, while key frames already read for earlier actions
    // keep the number of nodes they were filled with.
    f.model.anim.nodes.resize(static_cast<size_t>(nodes));
    f.nodeLine.resize(static_cast<size_t>(nodes), 0);
    s.nodeNamed.resize(static_cast<size_t>(nodes), false);
}

// A node's index is the position of its line in the section; word 1 is not read. A later nodes
// section overwrites the names and line numbers of an earlier one.
void Nodes(TPass& p, TSkelState& s, size_t at) {
    TCheckedFile& f = *p.file;
    for (int32_t k = 0; k < s.nodeCount && !p.ended; ++k) {
        std::string line = Take(p, "nodes", at);
        TNode& node = f.model.anim.nodes[static_cast<size_t>(k)];
        node.name = GetWord(line, kSpace, 2);
        f.nodeLine[static_cast<size_t>(k)] = LineOf(p);
        s.nodeNamed[static_cast<size_t>(k)] = true;
        int32_t parent = -1;
        if (!Int(p, GetWord(line, kSpace, 3), parent, "parent index")) continue;
        // Node 3 may name parent 0, 1, 2 or -1. With parents always earlier, world matrices can be
        // built in one pass from the first node to the last.
        if (parent != -1 && (parent < 0 || parent >= k))
            Report(f, LineOf(p), "node " + std::to_string(k) + " names parent " + std::to_string(parent) +
                                     ": a parent is -1 or an earlier node");
        else
            node.parent = parent;
    }
}

// Fills the key frames of the latest action. Each takes one line per node and two closing lines,
// so 10 key frames of 3 nodes take 50 lines.
void Frames(TPass& p, TSkelState& s, size_t at) {
    TCheckedFile& f = *p.file;
    if (f.model.anim.actions.empty()) {
        Report(f, at, "a frame section before any action section");
        return;
    }
    TAction& act = f.model.anim.actions.back();
    f.frameLine.back() = at;
    for (TFrame& frame : act.frames) {
        frame.nodes.resize(static_cast<size_t>(s.nodeCount));
        for (TNodeState& n : frame.nodes) {
            std::string line = Take(p, "frame", at);
            // Braces evaluate their values from left to right, so several problems on one line are
            // noted in word order.
            n.pos = {Real(p, line, 2, "x"), Real(p, line, 3, "y"), Real(p, line, 4, "z")};
            n.rot = {Real(p, line, 5, "rotation x"), Real(p, line, 6, "rotation y"), Real(p, line, 7, "rotation z")};
        }
        Take(p, "frame", at);  // the two closing lines are not converted
        Take(p, "frame", at);
        if (p.ended) return;
    }
}

void SkeletonPass(TCheckedFile& f, const std::vector<std::string>& raw) {
    TPass p{&f, &raw, 0, false, IsMeshKey, "mesh"};
    TSkelState s;
    while (p.next < raw.size()) {
        std::string line = Trim(raw[p.next++]);
        size_t at = LineOf(p);
        p.ended = false;
        if (line == "action") Action(p, s, at);
        else if (line == "nodes") Nodes(p, s, at);
        else if (line == "frame") Frames(p, s, at);
    }
    if (!f.hasSkeleton) return;
    TSkelAnim& anim = f.model.anim;
    for (size_t k = 0; k < s.nodeNamed.size(); ++k)
        if (!s.nodeNamed[k]) Report(f, 0, "node " + std::to_string(k) + " is named by no nodes section");
    for (size_t a = 0; a < anim.actions.size(); ++a)
        if (anim.actions[a].frameCount > 0 && f.frameLine[a] == 0)
            Report(f, f.actionLine[a], "this action's key frames are filled by no frame section");
    const bool bindPose = !anim.actions.empty() && !anim.actions[0].frames.empty();
    for (size_t i = 0; i < f.model.verts.size(); ++i) {
        const TVert& v = f.model.verts[i];
        for (size_t j = 0; j < v.weights.size(); ++j) {
            // One report is enough here: without a bind pose every weight in the file has the same
            // problem.
            if (!bindPose) {
                Report(f, f.weightLine[i], "vertex weights but no bind pose (action 0 with key frame 0)");
                return;
            }
            if (v.weights[j].node < 0 || v.weights[j].node >= anim.nodeCount)
                Report(f, f.weightLine[i] + j, "weight names node " + std::to_string(v.weights[j].node) +
                                                   ", outside the " + std::to_string(anim.nodeCount) + " nodes");
        }
    }
}

}  // namespace

void Report(TCheckedFile& file, size_t line, const std::string& text) { file.problems.push_back({line, text}); }

bool ReadChecked(const std::string& path, TCheckedFile& f) {
    f = TCheckedFile{};
    f.path = path;
    size_t slash = path.find_last_of("/\\");
    f.dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    DecimalSeparator = '.';
    TTextFile text{};
    // A failed open is the only false result; faults in the content go to the problem list.
    if (TextOpen(text, path) != 0) return false;
    std::vector<std::string> raw;
    while (!TextEof(text)) raw.push_back(TextReadLine(text));
    TextClose(text);
    MeshPass(f, raw);
    SkeletonPass(f, raw);
    return true;
}
