/*
 * Reads the options for importing a room, then runs the import and tells the user how it came out.
 * RoomOption is fed the command line a word at a time and fills a TRoomArgs; RoomOptionsAgree
 * looks at the finished set, since options may come in any order. RoomConvert has ImportRoom build
 * the model and a TRoomReport, adds the findings to the record and has WriteOutput store the
 * result. The printing helpers run after that has succeeded and work from the report and the
 * finished model.
 */
#include "tools/import/roomcommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/import/axes.h"
#include "tools/import/cliwords.h"
#include "tools/import/roomwalk.h"

const char* kRoomUsage =
    "ROOM OPTIONS: [--scale S | --units m|cm|in|ft] [--fit] [--start X Y Z] [--two-sided] [--drop NAME]... [--level Z]\n"
    "  --units U    the file's unit: the room is scaled so that the 14-unit character stands as a 1.8 m person\n"
    "  --fit        without --scale or --units, the scale that brings the room within the captured square\n"
    "               (-150 to 150 around the start); without --start, the start on the floor under the plan's middle\n"
    "  --start X Y Z  the point of the file (in its own coordinates and units) that becomes the start (0, 0, 0)\n"
    "  --two-sided  every face also written the other way round (walls and roofs seen from inside);\n"
    "               faces the file marks two-sided are doubled without it\n"
    "  --drop NAME  leaves out the parts of that name (a mesh, or a node and all below it)\n"
    "  --level Z    adds two vertices that no face uses so that one capture level lies at height Z (ours);\n"
    "               given twice, one level at each height (a storey each)\n";

namespace {

// The character's height in our units; divided by the scale it gives the height in file units, and
// times metres per unit the height in metres. A file in metres at scale 7.78 gives 14 / 7.78 * 1 =
// 1.8 m.
constexpr double kCharacterUnits = 14;
constexpr double kShortPerson = 0.5, kTallPerson = 5;  // metres
constexpr size_t kPartsShown = 6;
constexpr size_t kOutliers = 3;    // at most this many parts are taken for helpers that set the extent
constexpr double kOutlier = 4;     // so many times the size of the next part
constexpr size_t kFloorsShown = 6;

// Rounding noise of the placement shown as the 0 it is.
double Tidy(double v) { return std::fabs(v) < 1e-4 ? 0 : v; }

// Relies on the order ImportRoom leaves in r.parts, largest extent first: both the short list and
// the search for outliers compare a part with the one after it.
void PrintParts(const TRoomReport& r) {
    std::printf("parts, largest first (extent along x, y and up in the file's units):\n");
    for (size_t i = 0; i < r.parts.size() && i < kPartsShown; ++i) {
        const TRoomPart& p = r.parts[i];
        std::printf("  \"%s\": %.4g x %.4g x %.4g, %zu faces%s\n", p.name.c_str(), p.size.x, p.size.y, p.size.z, p.faces,
                    p.dropped ? " (dropped)" : "");
    }
    if (r.parts.size() > kPartsShown) std::printf("  and %zu smaller parts\n", r.parts.size() - kPartsShown);
    // A few parts far larger than all the rest (a light's cones, a sky, a far helper) set
    // the room's extent: the first step of more than kOutlier between neighbours in size.
    std::vector<const TRoomPart*> kept;
    // Dropped parts put no vertices in the model, so they cannot set its extent and are left out
    // of the comparison. The pointers stay good because r.parts does not change here.
    for (const TRoomPart& p : r.parts)
        if (!p.dropped) kept.push_back(&p);
    auto extent = [](const TRoomPart* p) { return std::max({p->size.x, p->size.y, p->size.z}); };
    // With extents 100, 90, 10 and 8 the first step fails (100 is not above 4 * 90) and the second
    // holds (90 is above 4 * 10), so the first two parts are named together. Writing i + 1 < size
    // keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < kept.size() && i < kOutliers; ++i) {
        if (!(extent(kept[i]) > kOutlier * extent(kept[i + 1]))) continue;
        std::string names, drops;
        for (size_t k = 0; k <= i; ++k) {
            names += (k ? ", \"" : "\"") + kept[k]->name + "\"";
            drops += (k ? " --drop \"" : "--drop \"") + kept[k]->name + "\"";
        }
        // The ratio is that of the smallest outlier to the largest ordinary part. The floor of
        // 1e-300 avoids a division by zero when the next part has no extent, as with a mesh of one
        // point.
        std::printf("warning: %s %s %.3g times the size of any other part and set%s the room's extent; %s leaves %s "
                    "out\n",
                    names.c_str(), i ? "are" : "is", extent(kept[i]) / std::max(extent(kept[i + 1]), 1e-300),
                    i ? "" : "s", drops.c_str(), i ? "them" : "it");
        // The first large step settles it; a later one would name the same parts again.
        break;
    }
}

void PrintScale(const TRoomReport& r) {
    std::printf("scale: %.6g units a file unit", r.scale);
    if (r.metresPerUnit > 0) {
        // For a file in metres at scale 1 this is 14 m, which is reported as a giant; the same
        // scale with a file in centimetres gives 0.14 m, a doll.
        const double tall = kCharacterUnits / r.scale * r.metresPerUnit;
        std::printf(" (file in %s): the character is %.3g m tall here\n", r.units.c_str(), tall);
        if (tall < kShortPerson || tall > kTallPerson)
            std::printf("warning: a %.3g m person is %s; --units m|cm|in|ft gives the file's unit and scales the room "
                        "to a 1.8 m person\n",
                        tall, tall < kShortPerson ? "a doll's size" : "a giant");
    } else {
        // Without a known unit there is no height in metres to judge, so the height is given in
        // file units and no warning about size is made.
        std::printf(": the character is %.4g file units tall here (the file's unit is not known: "
                    "--units m|cm|in|ft)\n",
                    kCharacterUnits / r.scale);
    }
}

// The offer is built first because two messages below may end with it; it stays empty when
// ImportRoom found no better point, and the messages then read on without it.
void PrintStart(const TRoomReport& r) {
    std::string offer;
    if (r.hasSuggestion) {
        char text[200];
        std::snprintf(text, sizeof text, " (--start %.6g %.6g %.6g is on the room's lowest floor)", Tidy(r.suggestion.x),
                      Tidy(r.suggestion.y), Tidy(r.suggestion.z));
        offer = text;
    }
    std::printf("start: the file's point (%.6g, %.6g, %.6g) is at (0, 0, 0)%s", r.start.x, r.start.y, r.start.z,
                r.startFound ? ", on the floor --fit found under the plan's middle" : "");
    if (r.floorUnderStart)
        std::printf("; it lies %.4g above the room's lowest upward face\n", Tidy(r.aboveLowestFloor));
    else
        std::printf("; no face looks up under it%s\n", offer.c_str());
    if (r.below)
        std::printf("warning: the start stands on a face that has faces below it, down to z = %.4g (a roof, a table or "
                    "an upper storey?); --start X Y Z puts the start where you mean it%s\n",
                    r.belowZ, offer.c_str());
}

// Must be given the finished model, after placement and any level guides, because the levels are
// computed from its vertices.
void PrintLevels(const TModel& m, bool guides) {
    float levels[kLevelCount];
    CaptureLevels(m, levels);
    std::vector<TFloor> floors = Floors(m);
    if (floors.size() > kFloorsShown) floors.resize(kFloorsShown);
    const std::vector<TServedFloor> served = ServeFloors(m, levels, floors);
    std::printf("capture levels (the least and greatest y of all vertices%s, each plus 7; a floor at z is served by the "
                "lowest level above z + %g):\n",
                guides ? " with the two level guides" : "", 1 + kWalkProbe);
    for (int k = 0; k < kLevelCount; ++k) {
        std::printf("  level %d at %.2f:", k, levels[k]);
        bool any = false;
        // A floor can be assigned to a level that is not high enough for it. Such a floor is not
        // listed here, and the loop over the served floors below deals with it using the same
        // limit.
        for (const TServedFloor& s : served)
            if (s.layer == k && levels[k] > s.floor.z + 1 + kWalkProbe) {
                std::printf("%s floor at %.2f (area %.4g)", any ? "," : "", Tidy(s.floor.z), s.floor.area);
                any = true;
            }
        std::printf("%s\n", any ? "" : " no floor");
    }
    // The first entry's area is the measure for the others, so the order in which the floors
    // arrive matters; an empty list gives 0 and the loop does nothing.
    const double largest = served.empty() ? 0 : served[0].floor.area;
    for (const TServedFloor& s : served) {
        const float level = levels[s.layer];
        if (s.floor.area < kFloorShare * largest) continue;  // a wall's top, a sill: not worth a level
        if (level <= s.floor.z + 1 + kWalkProbe) {
            if (!s.roofed) continue;  // a roof: nobody is meant to walk there
            // The height offered is one unit above the limit, since a level exactly at the limit
            // still counts as too low.
            std::printf("warning: no level lies above the floor at %.2f (+ %g): the walker finds no ground there; "
                        "--level %.4g puts one there\n",
                        s.floor.z, 1 + kWalkProbe, s.floor.z + 1 + kWalkProbe + 1);
        } else if (s.covered) {
            // The height offered is the middle between the floor's limit and one unit above the
            // covering surface. For a floor at 0 under a surface at 20 that is (1 + kWalkProbe +
            // 21) / 2, or 11 plus half the probe.
            std::printf("warning: the level at %.2f that serves the floor at %.2f also sees the surface at %.2f over it "
                        "(a ceiling or a gallery), which the walker takes for ground; --level %.4g puts a level "
                        "between\n",
                        level, s.floor.z, s.cover, (s.floor.z + 1 + kWalkProbe + s.cover + 1) / 2);
        }
    }
}

}  // namespace

// On return i stands on the last word taken, so the caller still has to step once: with --start at
// index 4 and its numbers at 5 to 7, i ends at 7. A bad value still returns true, because the word
// was a room option, and the caller must look at why.
bool RoomOption(int argc, char** argv, int& i, TRoomArgs& a, std::string& why) {
    const std::string w = argv[i];
    TRoomOptions& o = a.opt;
    // Takes the following word whatever it looks like, so a part whose name begins with dashes can
    // be dropped. At the end of the line it leaves i and out alone.
    auto next = [&](std::string& out) {
        if (i + 1 >= argc) return false;
        out = argv[++i];
        return true;
    };
    std::string v, v2, v3;
    why.clear();
    if (w == "--scale") {
        if (!next(v) || !ReadNumberWord(v, o.scale) || o.scale <= 0) why = "--scale needs a positive number";
        // Noted separately because opt.scale holds a usable value even when the option was not
        // given, and RoomOptionsAgree has to tell the two apart.
        a.scaleGiven = true;
    } else if (w == "--units") {
        if (!next(o.units) || MetresPer(o.units) == 0) why = "--units takes m, cm, in or ft";
    } else if (w == "--fit") {
        o.fit = true;
    } else if (w == "--start") {
        // The three words are taken before the first is read as a number, so a bad number does not
        // leave the rest behind as stray words.
        if (!next(v) || !next(v2) || !next(v3) || !ReadNumberWord(v, o.start.x) || !ReadNumberWord(v2, o.start.y) ||
            !ReadNumberWord(v3, o.start.z))
            why = "--start needs three numbers, a point of the file";
        o.hasStart = true;
    } else if (w == "--two-sided") {
        o.twoSided = true;
    } else if (w == "--drop") {
        if (!next(v) || v.empty()) why = "--drop needs the name of a part";
        o.drop.push_back(v);
    } else if (w == "--level") {
        double z = 0;
        if (!next(v) || !ReadNumberWord(v, z)) why = "--level needs a height";
        // Tested before the push, so two heights pass and the third is refused.
        if (o.levels.size() == 2) why = "--level is given at most twice: the guides place two levels";
        o.levels.push_back(z);
    } else {
        // Neither i nor the arguments have changed here, so the caller can try the word as
        // something else.
        return false;
    }
    return true;
}

// --units with --fit is allowed: ImportRoom then takes the scale from the unit and uses --fit for
// the start alone.
std::string RoomOptionsAgree(const TRoomArgs& a) {
    if (a.scaleGiven && !a.opt.units.empty()) return "--scale and --units exclude each other";
    if (a.scaleGiven && a.opt.fit) return "--scale and --fit exclude each other (--start places a scaled room)";
    return "";
}

// The record is taken by value, so the lines added here stay out of the caller's copy. A failure
// in the import or the writing ends the run before any of the summary is printed.
int RoomConvert(const TRoomArgs& a, const std::string& input, const std::string& outDir, const TOutputPlan& plan,
                const aiScene& scene, TTextureSet& textures, TImportRecord record) {
    TModel model{};
    TRoomReport r;
    std::string error;
    if (!ImportRoom(scene, a.opt, textures, model, r, error)) return ImportFailed(input, error);
    // A unit given by the user wins over the one the file's format implies.
    r.units = a.opt.units.empty() ? FormatUnits(input, scene) : a.opt.units;
    // MetresPer gives 0 for this word too, so the record says that the unit is unknown while the
    // lines in metres are left out.
    if (r.units.empty()) r.units = "none";
    r.metresPerUnit = MetresPer(r.units);
    RecordText(record, "units", r.units);
    RecordNumbers(record, "scale", {r.scale});
    RecordNumbers(record, "start", {r.start.x, r.start.y, r.start.z});
    if (r.metresPerUnit > 0) RecordNumbers(record, "metres_per_character", {kCharacterUnits / r.scale * r.metresPerUnit});
    if (!WriteOutput(plan, "model.nft", model, false, textures, record, error)) return ImportFailed(input, error);

    std::printf("%s -> %s/model.nft: %zu vertices, %zu faces, %zu textures; up %s\n", input.c_str(), outDir.c_str(),
                model.verts.size(), model.faces.size(), textures.images.size(), AxisName(a.opt.up).c_str());
    PrintParts(r);
    // Faces the file marks are counted in both numbers, so the difference is what --two-sided
    // added: 100 doubled with 30 marked means 70 by the option.
    if (r.doubled > 0 && r.doubledByFile == 0)
        std::printf("two-sided: %zu faces doubled, written both ways (by --two-sided)\n", r.doubled);
    else if (r.doubled > 0)
        std::printf("two-sided: %zu faces doubled, written both ways (%zu marked two-sided in the file%s)\n", r.doubled,
                    r.doubledByFile, a.opt.twoSided ? ", the rest by --two-sided" : "");
    else
        std::printf("one-sided: no face is marked two-sided; --two-sided writes every face both ways, so that walls "
                    "are seen from inside\n");
    for (const std::string& name : r.colourTextures)
        std::printf("colour texture %s for a material with a colour and no picture\n", name.c_str());
    PrintScale(r);
    PrintStart(r);
    PrintLevels(model, r.guides);
    for (const std::string& note : RoomNotes(model)) std::printf("note: %s\n", note.c_str());
    return 0;
}
