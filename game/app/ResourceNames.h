#pragma once

// The game's resource-name resolver: the split function it installs on the engine's data drive.
// "Gfx::Title.img" names the member Title.img of the archive Gfx.res, "Gfx::Run.anm" the member
// Run.anm of Gfx.a, and "Gfx::Shot.wav" the member Shot.wav of the archive file Gfx itself.
// Both buffers hold 260 bytes; path holds the name on entry and the archive file name on a true
// return, member receives the member name. Without "::", or when the archive would lie outside the
// data folders (a ".." or an absolute name; one leading '\' is the data root), nothing is written
// and false is returned; a refused name is logged.
bool ResolveResourceName(char* path, char* member);
