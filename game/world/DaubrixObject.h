#pragma once

#include "world/art/IsoObject.h"

#include "Sys/KSysKeyListEntry.h"

#include <cstdint>

namespace Karvo
{
class KGfxImage;
}

class ObjectTileMap;
class Projectile;
class World;

// The root of the game's world objects: an iso object that steps its animation by time and runs
// the events of the frames it reaches, answers the queries through which the rest of the game
// asks how it behaves, lists itself in the world's grid of stationary objects and marks its solid
// boxes in the blocking map, reacts to paint, dispenses powerups and reads its properties (its
// own key list first, then its base object's).
class DaubrixObject : public IsoObject
{
    KSYS_DECLARE_CLASS(DaubrixObject)

public:
    // Animation ids with a fixed meaning.
    static constexpr int32_t kStandingAnimation = 0;
    static constexpr int32_t kRadarAnimation = 89;
    static constexpr int32_t kPaintHitAnimation = 176;

    // Property keys.
    static constexpr uint16_t kDispenserProperty = 16; // 0: a powerup dispenser
    static constexpr uint16_t kAmbientProperty = 23;   // the ambient sound's name
    static constexpr uint16_t kTriggerProperty = 35;   // trigger group fired by a paint hit
    static constexpr uint16_t kFlatProperty = 72;      // 0: lies flat on the floor
    static constexpr uint16_t kHitSoundProperties[4] = {17, 19, 21, 37};
    static constexpr uint16_t kHitSoundKindProperties[4] = {18, 20, 22, 38};
    static constexpr int32_t kOneShotSound = 1;

    // Frame events: keys of a frame's key list.
    static constexpr uint16_t kDispenseEvent = 0;
    static constexpr uint16_t kFireEvent = 1;

    // The see-through draw flag (run operation 2).
    static constexpr uint32_t kSeeThroughFlags = 0x20000;
    // The least time from a dispensed pickup being taken to the next dispense.
    static constexpr uint32_t kDispenserPause = 20000;

    // A candidate hit sound: its name and whether it plays as a one-shot sample.
    struct HitSound
    {
        const char* name;
        bool oneShot;
    };

    DaubrixObject() = default;

    // A step of the animation by the world's frame time: as many frames as the time covers, each
    // running its events. The new frame, the unchanged frame when no step was due, or -1 when the
    // animation has fewer than 2 frames or a one-shot animation reached its end (the time left is
    // then dropped).
    int32_t NextFrame() override;
    int32_t PrevFrame() override;
    // The frame the object settled on; its events run when it is another frame than before or
    // when the current frame's events have not run yet.
    int32_t SetFrame(int32_t frame) override;

    // Enters the world once the level has loaded: the grid and the static blocking, the
    // dispenser list, the ambient sound, and the paint-reactive and flat settings.
    virtual void AddToWorld();
    // Once per world update (a new stamp): steps the animation, and goes back to the standing
    // animation when a one-shot other than it has ended.
    virtual void Update(uint16_t stamp);

    virtual bool IsBlocking() { return true; }
    virtual bool IsSplatSurface() { return true; }
    virtual bool CanBePickedUp() { return false; }
    virtual bool IsHittable() { return true; }
    virtual bool AbsorbsGrenade() { return false; }
    virtual bool CanBeSplattered() { return false; }
    virtual bool IsMoving() { return false; }
    virtual bool TriggersMines() { return false; }
    virtual int32_t GetTriggerId() { return -1; }
    virtual void Trigger() {}
    virtual bool IsCharacter() { return false; }

    // The current animation (loaded when needed), the frame and the draw flags: see-through in
    // the draws in which the object hides the current character. True: the object is drawn.
    virtual bool GetDrawInfo(IsoAnimation*& animation, int32_t& frame, uint32_t& flags);
    // The paint-hit animation with a hit sound, and the object's trigger group. True when a
    // character became covered.
    virtual bool HitByPaint(Projectile* projectile);
    // A frame with the fire event was reached.
    virtual void OnFireFrame() {}
    // The world's grid of stationary objects, under the first box of the current frame, and the
    // static blocking of the solid boxes.
    virtual void InsertIntoTileMap();
    virtual void RemoveFromTileMap();

    // Selects the animation of that id keeping the frame number; -1, and nothing changed, when it
    // is the current id or the base object has none of that id. No frame event runs.
    int32_t SetAnimation(int32_t id);

    // The entry stored under the key in the object's key list, else in its base object's; null
    // when neither has it.
    const Karvo::KSysKeyListEntry* FindProperty(uint16_t key) const;
    // The text of a string property, own else base; null when there is none.
    const char* FindStringProperty(uint16_t key) const;
    // The integer of the object's own key list, or of the base object's; -1 when absent.
    int32_t GetInstanceProperty(uint16_t key) const;
    int32_t GetBaseProperty(uint16_t key) const;
    // Own, else base.
    int32_t GetProperty(uint16_t key) const;

    // The hit sounds to choose from (property 17, then 19, 21 and 37 while each one before is
    // there): their count, 0 to 4.
    int32_t GetHitSounds(HitSound (&sounds)[4]) const;
    void PlayRandomHitSound();
    // The overhead-map icon (animation 89, frame 0, first layer) and where it is drawn; null
    // without one.
    Karvo::KGfxImage* GetRadarImage(int32_t& x, int32_t& y);

    // At a dispense event: on the machine that decides the world, a powerup when the dispenser
    // is ready and its pause has passed; on other machines a request to the host.
    void DispensePowerup();
    // The host's answer to a client's request.
    void Dispense() { DispensePowerup(); }
    // The pickup this dispenser made was taken: the pause starts now.
    void MarkDispenserReady();

    // The static-object value under the solid boxes (time 0) of the current frame, or cleared
    // again; clearing re-marks the other blocking objects listed in the tiles it touched, so
    // overlapping walls keep their blocking.
    void MarkStaticBlocking();
    void ClearStaticBlocking();

    // The world that owns the object, or null.
    World* GetWorld() const;
    // The boxes of the current frame (the object's own box without animations); count 0 when
    // there are none.
    const BBoxKey* GetBoxes(int32_t& count) const;

    int32_t GetChosenAnimation() const { return m_animationId; }
    uint32_t GetFrameTime() const { return m_frameTime; }
    bool HaveFrameEventsRun() const { return m_frameEventsRun; }
    uint16_t GetUpdateStamp() const { return m_updateStamp; }
    uint16_t GetDrawStamp() const { return m_drawStamp; }
    void SetDrawStamp(uint16_t stamp) { m_drawStamp = stamp; }
    uint16_t GetSeeThroughStamp() const { return m_seeThroughStamp; }
    void SetSeeThroughStamp(uint16_t stamp) { m_seeThroughStamp = stamp; }
    bool IsFlat() const { return m_flat; }
    // Flat objects lie on the floor and are drawn before the standing ones.
    void SetFlat(bool flat) { m_flat = flat; }
    bool IsPaintReactive() const { return m_paintReactive; }
    bool IsDispenser() const { return m_dispenser; }
    bool IsDispenserReady() const { return m_dispenserReady; }
    uint32_t GetReadyTime() const { return m_readyTime; }

protected:
    // Runs the frame's events while a level is being played.
    void OnFrameChanged(int32_t frame);
    // The grid cells under the first box of the current frame; false when it has none.
    bool GetFootprintCells(int32_t& firstX, int32_t& firstY, int32_t& lastX, int32_t& lastY) const;
    // The object in every cell of its footprint that lies on the map (the rest cut off before
    // the walk, logged once for the object), and out of them again.
    void InsertInto(ObjectTileMap& map);
    void RemoveFrom(ObjectTileMap& map);
    void SetUpdateStamp(uint16_t stamp) { m_updateStamp = stamp; }
    void SetPaintReactive(bool reactive) { m_paintReactive = reactive; }

private:
    template <class Step> int32_t StepFrames(Step step);
    // The footprint's cells cut to the map; false when nothing of it lies on the map.
    bool GetCellsOnMap(int32_t& firstX, int32_t& firstY, int32_t& lastX, int32_t& lastY);

    int32_t m_animationId = 0;
    uint32_t m_frameTime = 0;
    bool m_frameEventsRun = false;
    uint16_t m_drawStamp = 0;
    bool m_flat = false;
    uint16_t m_updateStamp = 0;
    uint16_t m_seeThroughStamp = 0xFFFF;
    bool m_paintReactive = false;
    bool m_dispenser = false;
    bool m_dispenserReady = true;
    uint32_t m_readyTime = 0;
    // The footprint reached past the map once already (and that was logged).
    bool m_footprintCut = false;
};
