// Real static scenes from the assimp test models, converted by the real keldorin-import as
// rooms and read back by our mesh reader: every polygon's area survives (so nothing is
// lost, and concave faces are cut inside their outline), faces hold at most 4 corners
// wound counter-clockwise toward their normals, heights are the source's along its up
// axis times the scale, the plan is only turned, and texture coordinates are the source's.
// --fit brings a room into the captured square with its floor at z = 0 under (0, 0). The
// textures are 24-bit BMPs of the source pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <stb_image.h>

#include "model/meshreader.h"
#include "tests/support/offscreen_gl.h"
#include "tests/tools/import_support.h"
#include "tools/import/sceneread.h"

namespace {

struct TRoomCase {
    const char* name;
    const char* file;
    const char* args;
    aiVector3D up;
    double scale;
};

void PrintTo(const TRoomCase& c, std::ostream* os) { *os << c.name; }

const TRoomCase kRooms[] = {
    {"TDS_Test1", "3DS/test1.3ds", "--scale 2", {0, 0, 1}, 2},
    {"TDS_Rock", "3DS/fels.3ds", "--scale 0.5 --up y", {0, 1, 0}, 0.5},
    {"OBJ_Concave", "OBJ/concave_polygon.obj", "--scale 3", {0, 1, 0}, 3},
    {"OBJ_Spider", "OBJ/spider.obj", "", {0, 1, 0}, 1},
    {"DAE_Duck", "Collada/duck.dae", "--scale 0.25", {0, 1, 0}, 0.25},
    {"GLB_BoxTextured", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "--scale 40", {0, 1, 0}, 40},
    {"FBX_Spider", "FBX/spider.fbx", "--scale 0.1", {0, 1, 0}, 0.1},
    {"HMP_Terrain", "HMP/terrain.hmp", "", {0, 0, 1}, 1},
};

struct TSourcePolygon {
    std::vector<int> idx;  // into pos
    aiVector3D normals;    // sum of the corner normals
};

struct TSourceRoom {
    std::vector<aiVector3D> pos;  // scene space, in the importer's order
    std::vector<aiVector3D> uv;
    std::vector<TSourcePolygon> polygons;
};

// Twice the vector area: the same for the outline and for any cutting of it into pieces,
// flat or not.
aiVector3D VectorArea(const std::vector<aiVector3D>& p) {
    // About the first corner, so that float products far from the origin do not cancel.
    aiVector3D n(0, 0, 0);
    for (size_t i = 1; i + 1 < p.size(); ++i) n += (p[i] - p[0]) ^ (p[i + 1] - p[0]);
    return n;
}

// Nodes depth first, each node's meshes in order, every use of a mesh: the importer's order.
void Collect(const aiScene& scene, const aiNode* n, const aiMatrix4x4& parent, TSourceRoom& r) {
    const aiMatrix4x4 g = parent * n->mTransformation;
    aiMatrix3x3 ng(g);
    ng.Inverse().Transpose();
    for (unsigned k = 0; k < n->mNumMeshes; ++k) {
        const aiMesh& m = *scene.mMeshes[n->mMeshes[k]];
        const int base = static_cast<int>(r.pos.size());
        for (unsigned v = 0; v < m.mNumVertices; ++v) {
            r.pos.push_back(g * m.mVertices[v]);
            r.uv.push_back(m.HasTextureCoords(0) ? m.mTextureCoords[0][v] : aiVector3D());
        }
        for (unsigned f = 0; f < m.mNumFaces; ++f) {
            if (m.mFaces[f].mNumIndices < 3) continue;
            TSourcePolygon p{{}, aiVector3D(0, 0, 0)};
            for (unsigned c = 0; c < m.mFaces[f].mNumIndices; ++c) {
                p.idx.push_back(base + static_cast<int>(m.mFaces[f].mIndices[c]));
                if (m.HasNormals()) p.normals += (ng * m.mNormals[m.mFaces[f].mIndices[c]]).Normalize();
            }
            r.polygons.push_back(p);
        }
    }
    for (unsigned i = 0; i < n->mNumChildren; ++i) Collect(scene, n->mChildren[i], g, r);
}

aiVector3D P(const TVert& v) { return aiVector3D(v.x, v.y, v.z); }

class ImportedRoom : public testing::TestWithParam<TRoomCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OffscreenGLInit(64, 64)); }
};

TEST_P(ImportedRoom, KeepsEveryPolygonWoundToItsNormal) {
    const TRoomCase& c = GetParam();
    const std::string input = ModelPath(c.file);
    TTempDir dir;
    TModel m{};
    const TRun run = ImportModel("room", input, dir.path, c.args, m);
    ASSERT_EQ(run.status, 0) << run.err;

    Assimp::Importer importer;
    std::string error;
    const aiScene* scene = ReadScene(importer, input, false, error);
    ASSERT_NE(scene, nullptr) << error;
    TSourceRoom src;
    Collect(*scene, scene->mRootNode, aiMatrix4x4(), src);
    ASSERT_EQ(m.verts.size(), src.pos.size());

    // Heights along the up axis scaled; the plan only turned about z (distances to the
    // first vertex kept).
    double zErr = 0, planErr = 0, size = 0;
    const aiVector3D o = src.pos[0];
    for (size_t i = 0; i < src.pos.size(); ++i) {
        const aiVector3D d = src.pos[i] - o;
        const double up = d * c.up;
        const aiVector3D flat = d - c.up * float(up);
        zErr = std::max(zErr, std::fabs((m.verts[i].z - m.verts[0].z) - c.scale * up));
        const double plan = std::hypot(m.verts[i].x - m.verts[0].x, m.verts[i].y - m.verts[0].y);
        planErr = std::max(planErr, std::fabs(plan - c.scale * flat.Length()));
        size = std::max(size, c.scale * d.Length());
    }
    EXPECT_LT(zErr, 1e-5 * size);
    EXPECT_LT(planErr, 1e-5 * size);

    // Faces: at most 4 corners, each with the source's texture coordinates (a material of a
    // colour only gets a texture of that colour, taken at its middle). The faces come
    // polygon by polygon, a polygon's pieces using only its corners (n - 2 triangles, or one
    // quadrilateral); together they have the polygon's vector area, turned toward the
    // polygon's normals, and (a flat polygon) no piece overlaps another or looks the other way.
    for (const TPoligon& f : m.faces) {
        ASSERT_GE(f.count, 3);
        ASSERT_LE(f.count, 4);
        if (f.texName.rfind("colour-", 0) == 0) {
            for (int j = 0; j < f.count; ++j) {
                ASSERT_EQ(f.texCoords[j][0], 0.5f);
                ASSERT_EQ(f.texCoords[j][1], 0.5f);
            }
        } else if (f.textured)
            for (int j = 0; j < f.count; ++j) {
                const aiVector3D& uv = src.uv[f.vertIdx[j]];
                ASSERT_EQ(f.texCoords[j][0], uv.x);
                ASSERT_EQ(f.texCoords[j][1], uv.y);
            }
    }
    const float k = float(c.scale * c.scale);
    size_t next = 0, big = 0, flat = 0, kept = 0;
    double areaErr = 0, overlap = 0;
    for (const TSourcePolygon& sp : src.polygons) {
        std::vector<aiVector3D> outline;
        for (int i : sp.idx) outline.push_back(src.pos[i]);
        const aiVector3D want = VectorArea(outline) * k;
        aiVector3D sum(0, 0, 0);
        double pieces = 0;
        for (size_t taken = 0; next < m.faces.size() && taken + 2 < sp.idx.size(); ++taken) {
            const TPoligon& f = m.faces[next];
            bool mine = true;
            for (int j = 0; j < f.count && mine; ++j) mine = std::count(sp.idx.begin(), sp.idx.end(), f.vertIdx[j]) > 0;
            if (!mine) break;
            std::vector<aiVector3D> p;
            for (int j = 0; j < f.count; ++j) p.push_back(P(m.verts[f.vertIdx[j]]));
            const aiVector3D a = VectorArea(p);
            sum += a;
            pieces += a.Length();
            ++next;
            if (f.count == 4) break;
        }
        if (want.Length() == 0) continue;  // degenerate: may be dropped
        ++kept;
        big += sp.idx.size() > 4;
        // Our output is turned: compare lengths, and the direction against the turned normals
        // through the areas' own relation to the corner normals.
        areaErr = std::max(areaErr, double(std::fabs(sum.Length() - want.Length())) / want.Length());
        double off = 0;  // how far from flat, relative
        aiVector3D nrm = want;
        nrm.NormalizeSafe();
        for (int i : sp.idx) off = std::max(off, double(std::fabs((src.pos[i] - src.pos[sp.idx[0]]) * nrm)));
        if (off * c.scale < 1e-6 * std::sqrt(want.Length())) {
            ++flat;
            overlap = std::max(overlap, (pieces - sum.Length()) / want.Length());
        }
        if (sp.normals.Length() > 1e-3f) {
            // The source's winding agrees with its normals exactly when ours keeps it.
            const bool sourceAgrees = VectorArea(outline) * sp.normals > 0;
            std::vector<aiVector3D> ours;
            for (int i : sp.idx) ours.push_back(P(m.verts[i]));
            const bool keptWinding = VectorArea(ours) * sum > 0;
            EXPECT_EQ(keptWinding, sourceAgrees) << "polygon of " << sp.idx.size() << " corners at face " << next;
        }
    }
    EXPECT_EQ(next, m.faces.size()) << "faces that belong to no polygon";
    EXPECT_LT(areaErr, 1e-4);
    EXPECT_LT(overlap, 1e-4);
    std::printf("%s: %zu polygons (%zu of more than 4 corners, %zu flat) -> %zu faces; vector area error %.2g, "
                "overlap %.2g; height error %.2g, plan error %.2g of size %.4g\n",
                c.name, kept, big, flat, m.faces.size(), areaErr, overlap, zErr, planErr, size);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, ImportedRoom, testing::ValuesIn(kRooms),
                         [](const testing::TestParamInfo<TRoomCase>& i) { return std::string(i.param.name); });

// Height of the lowest upward face over (x, y), our own look at the output.
bool GroundAt(const TModel& m, float x, float y, float& z) {
    bool found = false;
    for (const TPoligon& f : m.faces)
        for (int j = 1; j + 1 < f.count; ++j) {
            const aiVector3D a = P(m.verts[f.vertIdx[0]]), b = P(m.verts[f.vertIdx[j]]), c = P(m.verts[f.vertIdx[j + 1]]);
            const aiVector3D n = (b - a) ^ (c - a);
            if (n.z <= 0.5f * n.Length()) continue;
            const double px = x - a.x, py = y - a.y, ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
            const double s = (px * vy - py * vx) / n.z, t = (ux * py - uy * px) / n.z;
            if (s < 0 || t < 0 || s + t > 1) continue;
            const float h = float(a.z + s * (b.z - a.z) + t * (c.z - a.z));
            if (!found || h < z) z = h;
            found = true;
        }
    return found;
}

class FittedRoom : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OffscreenGLInit(64, 64)); }
};

TEST_P(FittedRoom, FillsTheCapturedSquareWithItsFloorAtZeroUnderTheStart) {
    TTempDir dir;
    TModel m{};
    const TRun run = ImportModel("room", ModelPath(GetParam()), dir.path, "--fit", m);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("note:"), std::string::npos) << run.out;
    float lo[2], hi[2];
    PlanBox(m, lo, hi);
    EXPECT_NEAR(std::max(hi[0] - lo[0], hi[1] - lo[1]), 296, 1e-3);
    for (int a = 0; a < 2; ++a) {
        EXPECT_GE(lo[a], -148.001f);
        EXPECT_LE(hi[a], 148.001f);
        EXPECT_NEAR(lo[a] + hi[a], 0, 1e-3);
    }
    float z = 1e30f;
    ASSERT_TRUE(GroundAt(m, 0, 0, z));
    EXPECT_NEAR(z, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, FittedRoom, testing::Values("HMP/terrain.hmp", "3DS/test1.3ds", "3DS/fels.3ds"));

// The textures: 24-bit BMPs with a 40-byte information header, no colour table and a width
// that is a multiple of 4, showing the source picture (same mean colour).
struct TTexCase {
    const char* name;
    const char* command;  // "room" or "character"
    const char* file;
    const char* picture;  // the source picture, or "" for raw embedded texels
    const char* bmp;      // what the importer calls the texture made of it
};

void PrintTo(const TTexCase& c, std::ostream* os) { *os << c.name; }

const TTexCase kTextures[] = {
    {"PNG", "room", "glTF2/BoxTextured-glTF/BoxTextured.gltf", "glTF2/BoxTextured-glTF/CesiumLogoFlat.png",
     "CesiumLogoFlat.bmp"},
    {"JPEG", "room", "3DS/test1.3ds", "3DS/IMAGE1.jpg", "IMAGE1.bmp"},  // named IMAGE1.JPG in the file
    {"TGA", "room", "Collada/duck.dae", "Collada/duckCM.tga", "duckCM.bmp"},
    {"EmbeddedPNG", "room", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "glTF2/BoxTextured-glTF/CesiumLogoFlat.png",
     "embedded0.bmp"},
    {"EmbeddedTexels", "character", "MDL/MDL (HL1)/man.mdl", "", ""},
};

uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

class ImportedTexture : public testing::TestWithParam<TTexCase> {};

TEST_P(ImportedTexture, BecomesAPlainBmpOfThePicture) {
    const TTexCase& c = GetParam();
    TTempDir dir;
    const TRun run = RunImport(std::string(c.command) + " '" + ModelPath(c.file) + "' " + dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream nft(dir.path + (std::string(c.command) == "room" ? "/model.nft" : "/characteranimation.nft"));
    std::map<std::string, int> named;  // texture names the faces use
    std::string line, prev;
    while (std::getline(nft, line)) {
        if (prev == "face" && line != "NOTEXTURE") ++named[line];
        prev = line;
    }
    ASSERT_FALSE(named.empty());
    if (*c.bmp) {
        EXPECT_EQ(named.count(c.bmp), 1u);
    }
    for (const auto& [name, faces] : named) {
        std::ifstream f(dir.path + "/" + name, std::ios::binary);
        ASSERT_TRUE(f) << name << " is named by " << faces << " faces but missing";
        const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_GE(b.size(), 54u);
        const uint32_t w = Le32(b, 18), h = Le32(b, 22);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Le32(b, 10), 54u);
        EXPECT_EQ(Le32(b, 14), 40u);
        EXPECT_EQ(b[28] | b[29] << 8, 24);
        EXPECT_EQ(Le32(b, 30), 0u);
        EXPECT_EQ(Le32(b, 46), 0u);
        EXPECT_EQ(w % 4, 0u);
        ASSERT_EQ(b.size(), 54u + size_t(w) * h * 3);
        if (name != c.bmp) continue;
        int sw, sh, sn;
        unsigned char* px = stbi_load(ModelPath(c.picture).c_str(), &sw, &sh, &sn, 3);
        ASSERT_NE(px, nullptr);
        double want[3] = {0, 0, 0}, got[3] = {0, 0, 0};
        for (size_t i = 0; i < size_t(sw) * sh; ++i)
            for (int k = 0; k < 3; ++k) want[k] += px[i * 3 + k];
        stbi_image_free(px);
        for (size_t i = 0; i < size_t(w) * h; ++i)
            for (int k = 0; k < 3; ++k) got[k] += b[54 + i * 3 + 2 - k];  // stored blue, green, red
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k] / (double(w) * h), want[k] / (double(sw) * sh), 2.0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, ImportedTexture, testing::ValuesIn(kTextures),
                         [](const testing::TestParamInfo<TTexCase>& i) { return std::string(i.param.name); });

}  // namespace
