// roomcommand: `keldorin-import room`, its command line and what it tells the user.
//
// RoomCommand takes the whole command line (argv[1] is "room"), reads the file, imports
// it (roomimport.h), writes OUTDIR/model.nft with its textures and prints what was done:
// the largest parts, the faces doubled, the scale as the character's height in metres, the
// start and the floor under it, the ten capture levels with the floors each serves, and a
// warning naming the option that mends each problem it sees. Returns the exit status: 0,
// 1 when the input cannot be converted or written, 2 for a wrong command line.
#pragma once

extern const char* kRoomUsage;

int RoomCommand(int argc, char** argv);
