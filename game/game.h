// game: the start-up and the per-frame work.
#pragma once

#include <cstdint>

// The shell's one call per frame, with the context current and the modelview matrix mode
// selected: the start-up at the first call, then GameInput, the measured frame time (at most
// 100 ms; a reading below 0 counts as 0), GameUpdate and the drawing of room and player.
//
// The start-up runs once, flagged, also for a room without faces. It loads the room
// (".\kafe\model.nft"), captures it into the height-field layers, builds the push kernel,
// loads the character (".\models\characteranimation.nft"), forces its walk cycle to 8 key
// frames per second and 10 frames, halves its height into its step height and starts the
// timer. It ends the program through the fatal report, naming the file, when the room has
// no vertex, the character no action, or its first action fewer than the 10 key frames.
void GameFrame();

// The start-up alone, as GameFrame's first call runs it, for a caller that then drives the
// frames itself (the preview's scripted walk at a fixed frame time); GameFrame then skips it.
void GameStartUp();

// The arrow keys walk and turn the player by the previous frame's time. A null activeKeys
// means no key held.
void GameInput();

// One frame's game work after the input, without drawing: frameTime (ms, 0 to 100) becomes
// the frame time of camera, animation and collision; the identity modelview is loaded and
// the chase camera sets the view; the walk cycle advances; the camera is pushed off the
// player, then the player and then the camera out of walls. A camera that would end the
// frame outside the room (its cell holds no surface in any layer, or is off the grid) keeps
// the x and y it started the frame with, when those were in the room; a camera left far
// behind for long is brought back to the player (camera_catchup.h).
void GameUpdate(float frameTime);

// The drawing of a frame, after GameUpdate: clears colour and depth, draws the room and the
// player at its place and pose under the view GameUpdate set, and flushes.
void GameDraw();

// Frames in which GameUpdate kept the camera in the room; tests and the benchmark read it.
extern int32_t CameraKeptInRoom;

// For a freshly created context after a display-mode switch, once the start-up is done:
// uploads the textures again under their names and turns back-face culling on.
void GameRestoreContext();

// Releases the player's model, then the scene's.
void GameShutdown();
