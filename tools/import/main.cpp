// keldorin-import: brings a character or a room made elsewhere into the program's files.
//
//   keldorin-import character INPUT OUTDIR [--clip NAME|INDEX] [--height H] [--up AXIS]
//                   [--front AXIS] [--range T0 T1] [--texture FILE] [COMMON]
//   keldorin-import room INPUT OUTDIR [ROOM OPTIONS] [--up AXIS] [COMMON]   (roomcommand.h)
//   keldorin-import --help
//
// Writes OUTDIR/characteranimation.nft or OUTDIR/model.nft with their BMP textures and
// import.txt, all or nothing. Exit status 0 on success (and for --help), 1 when the input
// cannot be converted (whatever the model library does with it), 2 for a wrong command line.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/import/axes.h"
#include "tools/import/charimport.h"
#include "tools/import/cliwords.h"
#include "tools/import/guard.h"
#include "tools/import/importrecord.h"
#include "tools/import/outfolder.h"
#include "tools/import/roomcommand.h"
#include "tools/import/sceneread.h"

namespace {

constexpr double kCycleSeconds = 9.0 / 8.0;  // 9 key-frame steps at 8 a second
// Over one cycle of 1.125 s this comes to 24.75 units, the stride at which the feet stay put on
// the floor.
constexpr double kWalkSpeed = 22;            // units per second
constexpr double kShortest = 7, kTallest = 28;  // the character heights the checker takes

const char* kUsage =
    "usage: keldorin-import character INPUT OUTDIR [--clip NAME|INDEX] [--height H] [--up AXIS] [--front AXIS]\n"
    "                       [--range T0 T1] [--texture FILE] [--anim FILE] [--still] [COMMON]\n"
    "       keldorin-import room INPUT OUTDIR [ROOM OPTIONS] [--up AXIS] [COMMON]\n"
    "       keldorin-import --help\n"
    "COMMON: [--matte RRGGBB] [--textures DIR]... [--time-limit S] [--memory-limit MB]\n"
    "AXIS is x, y or z with an optional sign (+y, -z), an axis of the file as the model library hands it over:\n"
    "glTF, FBX and COLLADA come y up, so a figure made in Blender facing its +Y faces -z there (--front -z),\n"
    "one facing Blender's -Y (its usual front) +z. Without --up and --front the importer takes what the file\n"
    "states and finds the rest from the walk (the way it travels, the way a lifted foot moves) and says why.\n"
    "--clip takes an index or a name (\"Walk\" finds FBX's \"Armature|Walk\"); T0 and T1 are seconds into the\n"
    "clip (default: its first key to its last). --anim takes the clips from a second file with the same\n"
    "skeleton and units (an .md5anim, a glTF or FBX of animation only). --texture gives a picture to\n"
    "meshes whose material names none. --still writes a figure without skeleton standing still.\n"
    "OUTDIR is replaced as a whole when the import succeeds (files of your own in it are kept) and left as it\n"
    "was when it fails. --matte is the colour transparent pixels of a picture are laid over (default: the mean\n"
    "of its opaque pixels). --textures names a folder to look for pictures in after the model's own ones. The\n"
    "file is read in a process of its own, given up after S seconds (120) or MB megabytes (4096).\n";

// Hands back the exit status for a wrong command line, so a caller can print the reason and leave
// in one return statement.
int Usage(const std::string& why) {
    std::fprintf(stderr, "keldorin-import: %s\n%s%s", why.c_str(), kUsage, kRoomUsage);
    return 2;
}

// What the command line said, with the defaults for what it left out. An empty up, front, clip,
// texture or anim means the option was not given. t0 and t1 count only when range is set, and
// matte carries a matteGiven flag because black is a colour one may ask for.
struct TArgs {
    std::string kind, input, outDir, clip;
    std::string up, front, texture, anim;
    std::vector<std::string> textureDirs;
    double height = 14, t0 = 0, t1 = 0;
    TGuardLimits limits;
    bool matteGiven = false;
    unsigned char matte[3] = {0, 0, 0};
    bool range = false, still = false;
    TRoomArgs room;
};

// Empty on success, else what is wrong.
std::string Parse(int argc, char** argv, TArgs& a) {
    // argc counts the program's own name, so four words are the least that make argv[1] to argv[3]
    // readable below.
    if (argc < 4) return "too few arguments";
    a.kind = argv[1];
    a.input = argv[2];
    a.outDir = argv[3];
    if (a.kind != "character" && a.kind != "room") return "the first word is \"character\" or \"room\", not \"" + a.kind + "\"";
    const bool ch = a.kind == "character";
    for (int i = 4; i < argc; ++i) {
        const std::string o = argv[i];
        // Takes the word after the option and moves i past it, so the loop does not read a value
        // as the next option. The word is taken whatever it looks like, which is what lets
        // "--front -z" through. At the end of the line it returns false and leaves out alone.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v, v2;
        if (o == "--up") {
            // The axis word is only stored here. Axes or CharacterAxes parses it once the scene
            // has been read, so a misspelt axis is reported later than other mistakes on the
            // command line.
            if (!next(a.up)) return "--up needs an axis";
        } else if (ch && o == "--front") {
            if (!next(a.front)) return "--front needs an axis";
        } else if (ch && o == "--clip") {
            if (!next(a.clip)) return "--clip needs a name or an index";
        } else if (ch && o == "--height") {
            // The order of the tests matters: the word must be there before it is read, and read
            // before its value is compared. The other numeric options are built the same way.
            if (!next(v) || !ReadNumberWord(v, a.height) || a.height <= 0) return "--height needs a positive number";
        } else if (ch && o == "--range") {
            // The two words are taken one after the other, so a missing second one fails here too.
            // Equal times are refused along with reversed ones, as the range would have no length.
            if (!next(v) || !next(v2) || !ReadNumberWord(v, a.t0) || !ReadNumberWord(v2, a.t1) || a.t1 <= a.t0)
                return "--range needs two times in seconds, the second later";
            a.range = true;
        } else if (!ch && RoomOption(argc, argv, i, a.room, v)) {
            // For room options v carries a message, not a value. When RoomOption has claimed the
            // option and left text in v, that text ends the parsing as the error; an empty v means
            // the option was taken.
            if (!v.empty()) return v;
        } else if (ch && o == "--anim") {
            if (!next(a.anim)) return "--anim needs a file with the clips";
        } else if (ch && o == "--still") {
            a.still = true;
        } else if (ch && o == "--texture") {
            if (!next(a.texture)) return "--texture needs a picture file";
        } else if (o == "--textures") {
            if (!next(v) || !std::filesystem::is_directory(v)) return "--textures needs a folder that exists";
            a.textureDirs.push_back(v);
        } else if (o == "--matte") {
            if (!next(v) || !ParseColour(v, a.matte)) return "--matte needs a colour, RRGGBB in hex or R,G,B";
            a.matteGiven = true;
        } else if (o == "--time-limit") {
            if (!next(v) || !ReadNumberWord(v, a.limits.seconds) || a.limits.seconds <= 0)
                return "--time-limit needs a positive number of seconds";
        } else if (o == "--memory-limit") {
            if (!next(v) || !ReadNumberWord(v, a.limits.memoryMb) || a.limits.memoryMb <= 0)
                return "--memory-limit needs a positive number of megabytes";
        } else {
            return "unknown option \"" + o + "\" for " + a.kind;
        }
    }
    // Room options are compared with each other only after the loop, when a.room holds everything
    // the command line gave, whatever order it came in.
    return ch ? "" : RoomOptionsAgree(a.room);
}

// The file's axes as the command line and the format's habits give them.
std::string Axes(const TArgs& a, const aiScene& scene, TDVec& up, TDVec& front) {
    // The defaults fill both axes first, then --up and --front overwrite them one by one, so an
    // option not given leaves the default standing.
    DefaultAxes(a.input, scene, up, front);
    const TDVec defaultFront = front;
    if (!a.up.empty() && !ParseAxis(a.up, up)) return "--up takes x, y or z with an optional sign, not \"" + a.up + "\"";
    if (!a.front.empty() && !ParseAxis(a.front, front))
        return "--front takes x, y or z with an optional sign, not \"" + a.front + "\"";
    // For two signed axes this product is 0 unless they lie along the same line, and the sign does
    // not matter: z against -z gives -1 and clashes as well. With --front given that is an error.
    // Without it another front is picked: --up z over a default front of +z has up.x at 0, so the
    // front becomes +x.
    const double dot = up.x * front.x + up.y * front.y + up.z * front.z;
    if (dot != 0) {
        if (!a.front.empty()) return "up (" + AxisName(up) + ") and front (" + AxisName(front) + ") are the same axis";
        // Only up was given: any front at right angles to it will do for a room, and for a
        // character the format's front turned out of the way.
        front = std::fabs(up.x) > 0 ? TDVec{0, 0, 1} : TDVec{1, 0, 0};
        if (defaultFront.x * up.x + defaultFront.y * up.y + defaultFront.z * up.z == 0) front = defaultFront;
    }
    return "";
}

TTextureSet Textures(const TArgs& a) {
    TTextureSet textures;
    // For an input named without a folder this is an empty string.
    textures.inputDir = std::filesystem::path(a.input).parent_path().string();
    textures.extraDirs = a.textureDirs;
    textures.matteGiven = a.matteGiven;
    for (int c = 0; c < 3; ++c) textures.matte[c] = a.matte[c];
    return textures;
}

// Starts the record with the entries both kinds of import share. Character adds its own to it, and
// Room passes it on to RoomConvert.
TImportRecord Record(const TArgs& a) {
    TImportRecord record;
    std::error_code ec;
    // The error-code form does not throw when the path cannot be made absolute; the record then
    // shows the input as it was typed. The later normalising works on the text alone, so symbolic
    // links in the path are not resolved.
    const std::filesystem::path source = std::filesystem::absolute(a.input, ec);
    RecordText(record, "kind", a.kind);
    RecordText(record, "source", ec ? a.input : source.lexically_normal().string());
    return record;
}

// The character's axes as the command line, the file and its format give them.
std::string CharacterAxes(const TArgs& a, const aiScene& scene, TAxesHint& hint) {
    // FormatAxes fills in both axes and the reasons for them, and its result becomes the level of
    // the up axis. The command line then overrules either one with level 2 and its own reason. The
    // reasons matter because Character prints such texts beside the axes it ended up with.
    const int stated = FormatAxes(a.input, scene, hint.up, hint.front, hint.upWhy, hint.frontWhy);
    hint.upLevel = stated;
    if (!a.up.empty()) {
        if (!ParseAxis(a.up, hint.up)) return "--up takes x, y or z with an optional sign, not \"" + a.up + "\"";
        hint.upLevel = 2;
        hint.upWhy = "--up";
    }
    if (!a.front.empty()) {
        if (!ParseAxis(a.front, hint.front))
            return "--front takes x, y or z with an optional sign, not \"" + a.front + "\"";
        hint.frontLevel = 2;
        hint.frontWhy = "--front";
    }
    const double dot = hint.up.x * hint.front.x + hint.up.y * hint.front.y + hint.up.z * hint.front.z;
    // A clash counts as an error only if both axes were asked for. If at most one was, the hint
    // goes on to ImportCharacter with the clash still in it, so success here does not promise axes
    // at right angles.
    if (dot != 0 && !a.front.empty() && !a.up.empty())
        return "up (" + AxisName(hint.up) + ") and front (" + AxisName(hint.front) + ") are the same axis";
    return "";
}

// Compares the clip's own pace with the walking speed and prints what the user can do about a
// mismatch. It changes nothing and does not affect the exit status. The cases are ordered:
// backwards, on the spot, close enough, then a height that would fit, so each test can count on
// the earlier ones having returned.
void CharacterAdvice(const TArgs& a, const TCharacterReport& r) {
    const double pace = r.stride / kCycleSeconds;
    std::printf("travel taken out: that of \"%s\", the root of the skinned skeleton\n", r.root.c_str());
    std::printf("stride: %.4g units a cycle, %.4g units/s at that pace; the character walks at %.4g units/s\n", r.stride,
                pace, kWalkSpeed);
    // The threshold goes with the figure's size: at height 14 a stride below -0.014 units counts
    // as backwards. The advice is the front that was used with its sign turned.
    if (r.stride < -1e-3 * a.height) {
        std::fprintf(stderr, "keldorin-import: warning: the walk goes backwards; --front %s turns the figure round\n",
                     AxisName({-r.axes.front.x, -r.axes.front.y, -r.axes.front.z}).c_str());
        return;
    }
    // Besides giving its own message, this keeps a pace of zero away from the division further
    // down.
    if (std::fabs(r.stride) < 1e-3 * a.height) {
        std::printf("the clip walks on the spot: its feet will slide over the floor\n");
        return;
    }
    // Within a tenth nothing is said; with a walking speed of 22 that is a pace from about 19.8 to
    // 24.2 units a second.
    if (std::fabs(pace / kWalkSpeed - 1) <= 0.1) return;
    // The stride grows in step with the height, so the fitting height is the present one times the
    // ratio of the speeds. At height 14 a stride of 18 units gives a pace of 16, and 14 * 22 / 16
    // = 19.25, which lies between 7 and 28 and is offered. At that same height, paces from 11 to
    // 44 have a fit in range.
    const double fit = a.height * kWalkSpeed / std::fabs(pace);
    if (fit > kTallest)
        std::printf("the feet will slide: the cycle is too slow for %.4g units/s at any size the program takes "
                    "(%.4g to %.4g units; it would need %.4g): only a run fits\n",
                    kWalkSpeed, kShortest, kTallest, fit);
    else if (fit < kShortest)
        std::printf("the feet will slide: the cycle is too fast for %.4g units/s at any size the program takes "
                    "(%.4g to %.4g units; it would need %.4g)\n",
                    kWalkSpeed, kShortest, kTallest, fit);
    else
        std::printf("the feet will slide; --height %.4g makes the stride fit the walking speed\n", fit);
}

// Reads the clips of --anim, which must move nodes of the character's skeleton.
const aiScene* AnimationScene(const TArgs& a, const aiScene& scene, Assimp::Importer& importer, std::string& error) {
    // This second read gets a GuardReading and GuardReadDone pair of its own; Convert has already
    // called GuardReadDone for the main input by the time control gets here.
    GuardReading(a.anim);
    const aiScene* clips = ReadScene(importer, a.anim, true, error, true);
    GuardReadDone();
    if (!clips) return nullptr;
    if (clips->mNumAnimations == 0) {
        error = a.anim + " holds no clip";
        return nullptr;
    }
    // Nodes and channels are paired by name. The counts run over the channels of all clips
    // together, so a bone moved by two clips counts twice.
    unsigned matched = 0, channels = 0;
    for (unsigned i = 0; i < clips->mNumAnimations; ++i)
        for (unsigned c = 0; c < clips->mAnimations[i]->mNumChannels; ++c, ++channels)
            if (scene.mRootNode->FindNode(clips->mAnimations[i]->mChannels[c]->mNodeName)) ++matched;
    // Clips without a single channel end here too, with 0 channels in the message. A partial match
    // is enough to go on and only brings a warning.
    if (matched == 0) {
        error = "the clips of " + a.anim + " move no node of this skeleton (" + std::to_string(channels) +
                " channels, no name in common)";
        return nullptr;
    }
    if (matched < channels)
        std::fprintf(stderr, "keldorin-import: warning: %u of the %u channels of %s name no node of this skeleton\n",
                     channels - matched, channels, a.anim.c_str());
    // The same skeleton in other units moves its bones as many times as far: compare the
    // clips' first positions with the bones' own.
    std::vector<double> ratios;
    // Each channel gives one ratio: the length of its first position key over the length of the
    // node's own offset from its parent. A bone 0.4 from its parent here and keyed at 40 gives
    // 100, as between metres and centimetres.
    for (unsigned i = 0; i < clips->mNumAnimations; ++i)
        for (unsigned c = 0; c < clips->mAnimations[i]->mNumChannels; ++c) {
            const aiNodeAnim& ch = *clips->mAnimations[i]->mChannels[c];
            const aiNode* node = scene.mRootNode->FindNode(ch.mNodeName);
            // A channel that names no node, or that has no position keys, offers nothing to
            // compare.
            if (!node || ch.mNumPositionKeys == 0) continue;
            const aiMatrix4x4& m = node->mTransformation;
            // In Assimp's matrix the fourth column, a4, b4 and c4, is the translation. The
            // products are taken in double.
            const double own = std::sqrt(double(m.a4) * m.a4 + double(m.b4) * m.b4 + double(m.c4) * m.c4);
            const double keyed = ch.mPositionKeys[0].mValue.Length();
            // Bones sitting on their parent's origin say nothing about units, and a length near
            // zero would make the quotient huge or meaningless.
            if (own > 1e-6 && keyed > 1e-6) ratios.push_back(keyed / own);
        }
    if (!ratios.empty()) {
        // The median is used so that a few odd bones, such as a root that starts elsewhere, do not
        // decide the matter. nth_element puts only the middle value in its place, which is all
        // that is read; for an even count it is the upper of the two middle ones.
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        const double r = ratios[ratios.size() / 2];
        // Anything from half to twice the size passes as the same units, since proportions may
        // differ a little between files. Beyond that there is a warning, and the clips are used
        // all the same.
        if (r > 2 || r < 0.5)
            std::fprintf(stderr, "keldorin-import: warning: the clips of %s place the bones %.3g times as far as this "
                                 "skeleton does: a file in other units, whose walk will not fit this figure\n",
                         a.anim.c_str(), r);
    }
    return clips;
}

// Carries a character from the read scene to the finished folder: options and axes, then the
// clips, the conversion, the record and the writing. The report on standard output comes last, so
// it is printed only for an output that is in place. A bad axis word leaves through Usage, the
// other failures through ImportFailed.
int Character(const TArgs& a, const TOutputPlan& plan, const aiScene& scene) {
    TCharacterOptions opt;
    opt.clip = a.clip;
    opt.height = a.height;
    opt.range = a.range;
    opt.rangeStart = a.t0;
    opt.rangeEnd = a.t1;
    opt.texture = a.texture;
    opt.still = a.still;
    std::string ext = std::filesystem::path(a.input).extension().string();
    // tolower is undefined for negative values, which a plain char may hold for letters outside
    // ASCII, hence the detour through unsigned char.
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Decided by the extension alone, in lower case so that ".MD2" counts as well.
    opt.vertexFormat = ext == ".md2" || ext == ".md3" || ext == ".mdc" || ext == ".mdl";
    const std::string bad = CharacterAxes(a, scene, opt.axes);
    if (!bad.empty()) return Usage(bad);
    std::string error;
    // Assimp's importer owns the scene it has read, so this one is declared outside the if:
    // opt.clips points into it and ImportCharacter still needs it.
    Assimp::Importer animImporter;
    if (!a.anim.empty()) {
        opt.clips = AnimationScene(a, scene, animImporter, error);
        if (!opt.clips) return ImportFailed(a.anim, error);
    }
    TTextureSet textures = Textures(a);
    TModel model{};
    TCharacterReport r;
    // The report r comes back with what was really used, such as the axes and the clip, and the
    // record and the messages below take those from r, not from the command line.
    if (!ImportCharacter(scene, opt, textures, model, r, error)) return ImportFailed(a.input, error);
    TImportRecord record = Record(a);
    RecordText(record, "up", AxisName(r.axes.up));
    RecordText(record, "front", AxisName(r.axes.front));
    // A dash stands in for a missing or nameless clip, so the entry still has a value after its
    // key.
    RecordText(record, "clip", r.clipName.empty() ? "-" : r.clipName);
    RecordNumbers(record, "height", {opt.height});
    if (!WriteOutput(plan, "characteranimation.nft", model, true, textures, record, error)) return ImportFailed(a.input, error);

    std::printf("%s -> %s/characteranimation.nft: %zu vertices, %zu faces, %d nodes and %d skin nodes, %zu textures\n",
                a.input.c_str(), a.outDir.c_str(), model.verts.size(), model.faces.size(), r.boneNodes, r.skinNodes,
                textures.images.size());
    std::printf("up %s (%s), front %s (%s), in the file's axes as the model library hands them over\n",
                AxisName(r.axes.up).c_str(), r.axes.upWhy.c_str(), AxisName(r.axes.front).c_str(),
                r.axes.frontWhy.c_str());
    std::printf("turned: %.4g units across (x), %.4g front to back (y), %.4g tall (z); scaled by %.6g\n", r.extent[0],
                r.extent[1], r.extent[2], r.scale);
    // A figure 14 units tall is warned about once it measures more than 16.8 in either horizontal
    // direction. It is only a warning because the output is already written and may well be right.
    if (r.extent[1] > 1.2 * r.extent[2] || r.extent[0] > 1.2 * r.extent[2])
        std::fprintf(stderr, "keldorin-import: warning: the figure is longer than tall: right for a four-legged one; "
                             "if it should stand upright, --up names the file's axis that points up (the longest of "
                             "the extents above)\n");
    for (const std::string& line : r.clips) std::printf("%s\n", line.c_str());
    // This return and the next skip CharacterAdvice, as a figure that stands still has no stride
    // to judge.
    if (r.clipIndex < 0) {
        std::printf("no clip: the character stands in its bind pose\n");
        return 0;
    }
    if (r.sourceSeconds == 0) {
        std::printf("clip %d of %d, \"%s\", has no length: the character stands in its bind pose\n", r.clipIndex,
                    r.clipCount, r.clipName.c_str());
        return 0;
    }
    // The whole clip is squeezed or stretched into one cycle of 1.125 s, so a clip of 2.25 s is
    // reported as played 2 times as fast.
    std::printf("clip %d of %d, \"%s\": %.4g s in the source, played in %.4g s (%.3g times as fast)\n", r.clipIndex,
                r.clipCount, r.clipName.c_str(), r.sourceSeconds, kCycleSeconds, r.sourceSeconds / kCycleSeconds);
    CharacterAdvice(a, r);
    return 0;
}

int Room(const TArgs& a, const TOutputPlan& plan, const aiScene& scene) {
    // The arguments are const, so the room options are copied before Axes writes the axes into
    // them.
    TRoomArgs room = a.room;
    const std::string bad = Axes(a, scene, room.opt.up, room.opt.front);
    if (!bad.empty()) return Usage(bad);
    TTextureSet textures = Textures(a);
    return RoomConvert(room, a.input, a.outDir, plan, scene, textures, Record(a));
}

// Everything after the command line, in the guarded child process.
int Convert(const TArgs& a, const TOutputPlan& plan) {
    // Nothing derived from std::exception may leave this function: it becomes an ordinary failure
    // with a message. The importer sits inside the block and so outlives the conversion, which
    // works on the scene it owns.
    try {
        Assimp::Importer importer;
        std::string error;
        const aiScene* scene = ReadScene(importer, a.input, a.kind == "character", error);
        // Called before the scene is tested, so the end of reading is marked after a failed read
        // as well.
        GuardReadDone();
        if (!scene) return ImportFailed(a.input, error);
        return a.kind == "character" ? Character(a, plan, *scene) : Room(a, plan, *scene);
    } catch (const std::exception& e) {
        std::error_code ec;
        // An exception can strike while the staging folder is half filled, past the clean-up
        // WriteOutput does itself. With ec a failing removal does not throw out of the handler,
        // and a folder that was never made is no error.
        std::filesystem::remove_all(plan.staging, ec);
        return ImportFailed(a.input, std::string("unexpected error: ") + e.what());
    }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers a fault they stop ends the reading child with a status the guard
// knows, so that it is reported like any other crash.
extern "C" const char* __asan_default_options() { return "exitcode=87"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=87"; }
// The option strings cannot take in the constant, so the number is spelled out in them and
// compared here at compile time.
static_assert(kGuardSanitizerStatus == 87, "the sanitizer options name the guard's status");
#endif

int main(int argc, char** argv) {
    // Help is looked for before anything is parsed, so it works with too few arguments and in any
    // position, even where another option's value would stand.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf("%s%s", kUsage, kRoomUsage);
            return 0;
        }
    TArgs a;
    const std::string bad = Parse(argc, argv, a);
    if (!bad.empty()) return Usage(bad);
    std::error_code ec;
    // Follows symbolic links, so a link to a file will do, while a folder or a path that cannot be
    // examined is turned down.
    if (!std::filesystem::is_regular_file(a.input, ec)) return ImportFailed(a.input, "no such file");
    TOutputPlan plan;
    std::string error;
    // The plan is made before RunGuarded because the staging name contains the process id: made
    // once here, it is the same name for Convert and for the guard, which is given it as well.
    if (!PlanOutput(a.outDir, plan, error)) return ImportFailed(a.input, error);
    // The lambda holds a and plan by reference; both live in main until RunGuarded returns.
    return RunGuarded(a.input, a.limits, [&] { return Convert(a, plan); }, plan.staging);
}
