#pragma once

#include "world/art/BBoxKey.h"
#include "world/art/FrameExtra.h"

#include "Gfx/KGfxAnimation.h"
#include "Sys/KSysArray.h"

#include <cstdint>
#include <cstdio>

class IsoImageRef;

// The game's animation: an engine animation whose frames each carry iso data (screen and world
// offsets, keyed boxes, properties and an optional sound), and whose images are found through
// the resource database. The binary form is the engine's ANIM data followed by an "ISOA" part;
// the text form wraps the engine's block in "IsoAnimation" ... "End" with a block per frame.
// There is always one frame extra per frame.
class IsoAnimation : public Karvo::KGfxAnimation
{
    KSYS_DECLARE_CLASS(IsoAnimation)

public:
    IsoAnimation() = default;
    ~IsoAnimation() override;

    // Drops every frame's sound, then empties the engine part and with it the frame extras.
    void Clear() override;
    // The engine part (its result not examined), then the "ISOA" part. False when that part is
    // missing (the engine part stays as read, the frames without sounds) or ends early (logged;
    // what was read stays). Frames whose property 60000 names a sound get its handle.
    bool Read(Karvo::KSysFile* file) override;
    // The text form from its "IsoAnimation"; true at its final "End". A frame block whose index
    // is not below the frame count is logged and read without being kept. Sets no sounds.
    bool ReadText(Karvo::KSysScriptTokenizer& tokenizer) override;
    bool WriteText(FILE* stream) override;
    // The engine's change, then the extras follow: new ones empty, removed ones destroyed.
    bool SetFrameCount(uint32_t count) override;
    Karvo::KGfxImageRef* CreateImageRef() override;

    // The binary form: the engine part, "ISOA", the length of the rest and the frames. A frame of
    // more than 255 boxes keeps its first 255 (logged). 0, or -1 when the engine part cannot be
    // written.
    int32_t WriteWithIsoData(Karvo::KSysFile* file);

    // Ordered: before the frame's first key of a greater time, so after the keys of equal time;
    // otherwise, or when none is greater, at the end. Ignored for a frame that does not exist.
    void AddBBoxKey(int32_t frame, const BBoxKey& key, bool ordered);
    // The index of the frame's first key of exactly that time, or -1.
    int32_t FindBBoxKey(int32_t frame, uint32_t time) const;
    // Null for a frame that does not exist.
    FrameExtra* GetFrameExtra(int32_t frame) const;
    // Null outside the image table.
    IsoImageRef* GetIsoImageRef(int32_t index) const;
    // Drops the sound handle of every frame.
    void DropSounds();

    static void AddBBoxKey(FrameExtra& extra, const BBoxKey& key, bool ordered);

private:
    bool ReadFrameExtra(Karvo::KSysFile* file, FrameExtra& extra);
    void WriteFrameExtra(Karvo::KSysFile* file, const FrameExtra& extra);
    void FindFrameSounds();
    void DeleteExtras();
    bool ReadTextFrame(Karvo::KSysScriptTokenizer& tokenizer, FrameExtra& extra);
    void WriteTextFrame(FILE* stream, int32_t frame, const FrameExtra& extra);

    Karvo::KSysArrayOf<FrameExtra*> m_extras;
};
