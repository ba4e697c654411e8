// game: the start-up and the per-frame work.
//
// GameFrame() is called once per frame with the context current and the modelview matrix
// mode selected. Its first call loads the room (".\kafe\model.nft"), captures it into the
// height-field layers, builds the push kernel, loads the character
// (".\models\characteranimation.nft"), forces the walk cycle to 8 key frames per second and
// 10 frames, halves the character's height into its step height and starts the timer.
// Every call then walks and turns the player under the arrow keys, measures the frame time
// (at most 100 ms), places the chase camera, draws the room, animates the character,
// separates camera from player, resolves both against the height fields and draws the
// player. The start-up runs once, flagged, also for a room without faces; it ends the
// program through the fatal report, naming the file, when the room has no vertex or the
// character's first action stores fewer than the 10 key frames the walk cycle plays. A
// frame time the timer reports below 0 counts as 0. A null activeKeys means no key held.
//
// GameRestoreContext() is for a freshly created context after a display-mode switch: it
// uploads the textures again under their names and turns back-face culling on, once the
// start-up is done. GameShutdown() releases the player's model, then the scene's.
#pragma once

void GameFrame();
void GameRestoreContext();
void GameShutdown();
