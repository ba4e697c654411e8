// keldorin-preview: pictures of a character, a room and a walk, drawn offscreen by the
// program's own code (readers, drawing, animation player, capture, and for the walk the
// game's own start-up and frame). See kUsage.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/opengl.h"
#include "platform/numconv.h"
#include "tools/offscreen/offscreen_gl.h"
#include "tools/offscreen/picturefile.h"
#include "tools/preview/charsheet.h"
#include "tools/preview/gifwrite.h"
#include "tools/preview/roomsheet.h"
#include "tools/preview/walk.h"

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: keldorin-preview character DIR OUT.png\n"
    "       keldorin-preview room DIR OUT.png\n"
    "       keldorin-preview walk ROOM CHARACTER SCRIPT OUTDIR [--settle S] [--frame-ms MS] [--half]\n"
    "\n"
    "Pictures drawn offscreen (no window, no X server) by the program's own code.\n"
    "  character  DIR/characteranimation.nft at its bind pose and the nine walk frames, from the\n"
    "             front, the side and behind as the chase camera sees it, on the ground line (white)\n"
    "             with our 14-unit height dashed (yellow): one PNG sheet.\n"
    "  room       DIR/model.nft: what the program shows at the start once the camera has settled,\n"
    "             the captured square from above with the start as a yellow cross, and the room from\n"
    "             the side with the ten capture levels (blue) and a 14-unit pole at the start: one PNG.\n"
    "  walk       the room ROOM/model.nft and the character CHARACTER/characteranimation.nft run\n"
    "             through the game's own start-up, input and frame update at a fixed frame time, the\n"
    "             keys held as SCRIPT says; writes OUTDIR/walk.gif (looping) and OUTDIR/frame-NNNN.png.\n"
    "             SCRIPT: one hold a line, keys joined by + and seconds, e.g. \"Up 2.0\", \"Up+Left 0.4\",\n"
    "             \"Wait 1\" (keys Up, Down, Left, Right, Wait; # starts a comment).\n"
    "             --settle S    run S seconds with no key before recording, so the chase camera has\n"
    "                           come round behind the character (default 0: from the first frame)\n"
    "             --frame-ms MS the fixed frame time, 1 to 100 (default 40, 25 pictures a second)\n"
    "             --half        the GIF at half size (320 x 240); the PNG frames stay full size\n"
    "Exit status 0 when everything was written, 1 when the content or a write failed, 2 for a wrong\n"
    "command line. A file the program's readers refuse ends the run with the program's own message;\n"
    "keldorin-check names every problem of a file with its line.\n";

// The result is the exit status for a wrong command line, so callers can return it directly.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The shell's fixed render state, which every frame of the program is drawn under.
void ProgramRenderState() {
    glClearColor(0.3f, 0.3f, 0.3f, 0.5f);
    glClearDepth(1.0);
    // With LEQUAL, a surface drawn again at exactly the same depth still shows; LESS would reject
    // the second pass.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
}

bool StartGL() {
    // The context has to be current before any state is set. The size limits what can be read back
    // in one piece, not the size of a sheet, which is put together in memory from smaller
    // pictures.
    if (!OffscreenGLInit(1280, 720)) return false;
    ProgramRenderState();
    return true;
}

int Character(const std::string& dir, const std::string& out) {
    // Checked before GL starts, so a wrong folder gives a short message and status 1 instead of
    // reaching the reader, which ends the process on a file it refuses.
    if (!fs::is_regular_file(fs::path(dir) / "characteranimation.nft")) {
        std::fprintf(stderr, "keldorin-preview: %s holds no characteranimation.nft\n", dir.c_str());
        return 1;
    }
    if (!StartGL()) return 1;
    TCanvas sheet;
    std::string error;
    if (!CharacterSheet(dir, sheet, error)) {
        std::fprintf(stderr, "keldorin-preview: %s: %s\n", dir.c_str(), error.c_str());
        return 1;
    }
    return WritePngFile(out, sheet.width, sheet.height, sheet.rgb) ? 0 : 1;
}

int Room(const std::string& dir, const std::string& out) {
    if (!fs::is_regular_file(fs::path(dir) / "model.nft")) {
        std::fprintf(stderr, "keldorin-preview: %s holds no model.nft\n", dir.c_str());
        return 1;
    }
    if (!StartGL()) return 1;
    TCanvas sheet;
    TRoomFacts facts{};
    // The facts are printed only after this succeeds; until then they are all zero.
    if (!RoomSheet(dir, sheet, facts)) {
        std::fprintf(stderr, "keldorin-preview: %s/model.nft has no vertex; the program refuses it\n", dir.c_str());
        return 1;
    }
    // The measurements go to standard output and messages to standard error, so a script can
    // capture the numbers alone.
    std::printf("ground at the start %g; capture levels", facts.startGround);
    for (float level : facts.levels) std::printf(" %g", level);
    std::printf("\n");
    return WritePngFile(out, sheet.width, sheet.height, sheet.rgb) ? 0 : 1;
}

// The arguments and the script are checked before GL starts, and the whole walk is held in memory
// before a folder is made. A failure up to that point therefore leaves nothing on disk.
int Walk(const std::vector<std::string>& args) {
    float settle = 0, frameMs = 40;
    bool half = false;
    std::vector<std::string> plain;
    for (size_t i = 0; i < args.size(); ++i) {
        // Options may stand anywhere among the four plain arguments. One that lacks its value,
        // such as a last --settle, fails its own test and falls through to the check for a leading
        // "--", which ends in the usage text.
        if (args[i] == "--half") half = true;
        else if (args[i] == "--settle" && i + 1 < args.size()) {
            // Written as !(settle >= 0) so that a NaN, for which every comparison is false, is
            // refused along with negative numbers.
            if (!TryStrToFloat(args[++i], settle) || !(settle >= 0) || settle > 600) return Usage();
        } else if (args[i] == "--frame-ms" && i + 1 < args.size()) {
            if (!TryStrToFloat(args[++i], frameMs) || !(frameMs >= 1) || frameMs > 100) return Usage();
        } else if (args[i].rfind("--", 0) == 0) return Usage();
        else plain.push_back(args[i]);
    }
    if (plain.size() != 4) return Usage();
    std::vector<TKeyHold> holds;
    std::string error;
    if (!ReadWalkScript(plain[2], holds, error)) {
        std::fprintf(stderr, "keldorin-preview: %s\n", error.c_str());
        return 1;
    }
    // Made absolute before the run, so the output folder does not depend on the working directory
    // staying the same during RunWalk.
    const std::string outDir = fs::absolute(plain[3]).string();
    if (!StartGL()) return 1;
    std::vector<TCanvas> frames;
    // The option is in seconds and the run takes milliseconds: --settle 1.5 passes 1500.
    if (!RunWalk(plain[0], plain[1], holds, frameMs, settle * 1000, frames, error)) {
        std::fprintf(stderr, "keldorin-preview: %s\n", error.c_str());
        return 1;
    }
    const std::string stage = StageFolder(outDir);
    if (stage.empty()) return 1;
    bool ok = true;
    for (size_t i = 0; i < frames.size() && ok; ++i) {
        char name[32];
        // Numbers start at 1 and are padded to four digits, so sorting by name gives the order of
        // the walk up to frame 9999.
        std::snprintf(name, sizeof name, "frame-%04zu.png", i + 1);
        ok = WritePngFile(stage + "/" + name, frames[i].width, frames[i].height, frames[i].rgb);
    }
    // The full-size PNG files are already written here, so the frames can be overwritten with
    // their halves for the GIF.
    if (ok && half)
        for (TCanvas& f : frames) f = Halve(f);
    std::string gif;
    // GIF delays are whole hundredths of a second, so the time is rounded: 40 ms gives 4 and 25 ms
    // gives 3. At 1 ms it comes to 0 and is raised to 1 in the call below.
    const int delay = static_cast<int>(frameMs / 10 + 0.5f);
    ok = ok && EncodeGif(frames, delay < 1 ? 1 : delay, gif) && WriteWholeFile(stage + "/walk.gif", gif);
    // CommitFolder removes the stage whether or not it succeeds, so only the other branch has to
    // drop it.
    if (ok) ok = CommitFolder(stage, outDir);
    else DropFolder(stage);
    if (ok) std::printf("%zu frames of %g ms: %s/walk.gif and the frames beside it\n", frames.size(), frameMs, outDir.c_str());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is looked for in every position and before anything else, so it also answers an
    // otherwise wrong command line, on standard output and with status 0.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    if (args.empty()) return Usage();
    const auto start = std::chrono::steady_clock::now();
    int status;
    // A copy, because the erase below moves the later arguments down and a reference would then
    // name the next one.
    const std::string what = args[0];
    args.erase(args.begin());
    // These two take exactly two arguments; walk is passed on with any number, since it has
    // options and counts its plain arguments itself.
    if (what == "character" && args.size() == 2) status = Character(args[0], args[1]);
    else if (what == "room" && args.size() == 2) status = Room(args[0], args[1]);
    else if (what == "walk") status = Walk(args);
    else return Usage();
    // The time goes to standard error, which leaves standard output to the results, and only a
    // successful run reports it.
    if (status == 0) std::fprintf(stderr, "keldorin-preview: %s in %.2f s\n", what.c_str(), Seconds(start));
    // The context lives until the process ends: terminating EGL would unload Mesa's driver
    // first, and what it keeps for the process would then look like our leaks.
    return status;
}
