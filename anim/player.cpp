// player: the key-frame clock of one model, then its pose (pose.h) and skinning (skin.h).
#include "anim/player.h"

#include <cstddef>

#include "anim/pose.h"
#include "anim/skin.h"

float AnimFrameTime = 0.0f;

namespace {

// True when key frame f of the action exists and holds a state for every node.
bool FrameUsable(const TAction& action, int32_t f, int32_t nodeCount) {
    return f >= 0 && static_cast<size_t>(f) < action.frames.size() &&
           action.frames[f].nodes.size() >= static_cast<size_t>(nodeCount);
}

bool ActionExists(const TSkelAnim& anim, int32_t a) {
    return a >= 0 && static_cast<size_t>(a) < anim.actions.size();
}

void AdvanceClock(TSkelAnim& anim) {
    const TAction& cur = anim.actions[anim.curAction];
    const float increment = AnimFrameTime * cur.speed / 1000.0f;
    anim.t = anim.t + increment;
    if (anim.t > 1.0f) {
        // One step at most: a long frame drops the rest instead of skipping key frames.
        anim.t = 0.0f;
        anim.prevAction = anim.curAction;
        anim.prevFrame = anim.nextFrame;
        anim.nextFrame = anim.nextFrame + 1;
        if (anim.nextFrame > cur.frameCount - 1) anim.nextFrame = 1;  // frame 0 is the bind pose
    }
}

}  // namespace

bool StepPlayback(TModel& model, int32_t action) {
    TSkelAnim& anim = model.anim;

    // Cheap checks of the caller's side (constant work per call); the per-weight node
    // range is the reader's promise and only asserted.
    if (!ActionExists(anim, action) || anim.nodeCount < 0 ||
        anim.pose.size() < static_cast<size_t>(anim.nodeCount) ||
        anim.nodes.size() < static_cast<size_t>(anim.nodeCount) ||
        model.verts.size() < model.baseVerts.size()) {
        return false;
    }

    anim.curAction = action;
    if (anim.prevAction == -1) anim.prevAction = action;

    AdvanceClock(anim);

    // After a switch to an action with fewer key frames, nextFrame (or prevFrame, one step
    // later) can name a frame the action does not have until the wrap brings it back; the
    // last pose is held for those calls instead of reading past the frame list.
    if (!ActionExists(anim, anim.prevAction) ||
        !FrameUsable(anim.actions[anim.prevAction], anim.prevFrame, anim.nodeCount) ||
        !FrameUsable(anim.actions[anim.curAction], anim.nextFrame, anim.nodeCount)) {
        return false;
    }
    return true;
}

void AnimateModel(TModel& model, int32_t action) {
    if (!SkinPackFits(model) || !StepPlayback(model, action)) return;
    BlendPose(model.anim);
    SkinVertices(model);
}
