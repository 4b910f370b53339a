#pragma once

// What one frame of the world draws, drawn into the back buffer in isometric order, in software
// or through copies of the pictures in video memory. Still minimal: no world draws yet, so the
// lists stay empty and there are no video-memory copies or spare surface to release or make.
class DrawList
{
public:
    // Makes the one draw list, kept until the process ends.
    static void CreateGlobal();
    // The draw list, or null before CreateGlobal.
    static DrawList* GetGlobal();

    // Before and after a display-mode change: the surfaces of the old mode go, the new mode's
    // spare surface is made.
    void ReleaseVideoSurfaces();
    void CreateSpareSurface();
    // At the end of a game: the video-memory copies of the pictures are released and made anew.
    void ReleaseAndRestoreVideo();

private:
    DrawList() = default;
};
