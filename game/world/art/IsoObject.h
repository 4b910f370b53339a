#pragma once

#include "world/art/BBoxKey.h"

#include "Gfx/KGfxRect.h"
#include "Sys/KSysKeyList.h"
#include "Sys/KSysObject.h"

#include <cstdint>

namespace Karvo
{
class KSysFile;
}

class AnimationHandle;
class BaseObject;
class BaseObjectHandle;
class IsoAnimation;
class IsoWorld;
struct FrameExtra;

// The base of everything placed in a level: a position in world units, a base object with its
// animations and default properties, the animation and frame shown, the object's own properties
// and the rectangle its current image covers on the screen plane (screen x = world x, screen
// y = world y - world z, plus the frame's screen offset).
class IsoObject : public Karvo::KSysObject
{
    KSYS_DECLARE_CLASS(IsoObject)

public:
    static constexpr uint16_t kNoIndex = 0xFFFF;
    // The stand-ins SelectAnimation takes for an animation or a frame.
    static constexpr int32_t kCurrent = -1;
    static constexpr int32_t kKeep = -2;

    IsoObject() = default;
    // Detaches the base object.
    ~IsoObject() override;
    IsoObject(const IsoObject&) = delete;
    IsoObject& operator=(const IsoObject&) = delete;

    // One step by the animation's play mode (0 once, 1 loop, 2 ping-pong): the new frame, or -1
    // when the frame does not change (also for an object without an animation).
    virtual int32_t NextFrame();
    virtual int32_t PrevFrame();
    // Selects the frame; returns the frame it was given.
    virtual int32_t SetFrame(int32_t frame);
    // Both return what SelectAnimation (kKeep, kCurrent) returns: the rectangle is recomputed.
    virtual int32_t SetPosition(int32_t x, int32_t y, int32_t z);
    virtual int32_t MoveBy(int32_t dx, int32_t dy, int32_t dz);
    // The object's level record. False when the file ends inside it or its properties do not
    // read.
    virtual bool Load(Karvo::KSysFile* file);
    virtual bool Save(Karvo::KSysFile* file);
    // After the rectangle of an object with animations was recomputed.
    virtual void OnMoved() {}

    // Takes a reference on the handle, loads the base object and selects animation 0 at frame 0,
    // or, without animations, a box of size 0. Returns 0.
    int32_t AttachBaseObject(BaseObjectHandle* handle);
    // Clears the properties and drops the handle's reference. Returns 0.
    int32_t DetachBaseObject();
    // Selects an animation (kCurrent: the selected one again, kKeep: leave it) and a frame
    // (kCurrent: the current one, kKeep: leave frame and rectangle). -1 when nothing changed or
    // the animation id is not in the base object's table; the table index when only the
    // animation was selected; else the frame. Without animations: the rectangle of the box, 0.
    int32_t SelectAnimation(int32_t animation, int32_t frame);
    // The box of an object without animations: {0, 0, 0, 0, width, length, height}.
    void ComputeBox();

    IsoWorld* GetOwner() const { return m_owner; }
    void SetOwner(IsoWorld* owner) { m_owner = owner; }
    uint16_t GetIndex() const { return m_index; }
    void SetIndex(uint16_t index) { m_index = index; }
    BaseObjectHandle* GetBaseObjectHandle() const { return m_baseObject; }
    // The base object, loaded when needed; null without one.
    BaseObject* GetBaseObject() const;
    bool HasAnimations() const;
    // The selected animation, loaded when needed; null without an animation handle.
    IsoAnimation* GetAnimation() const;
    AnimationHandle* GetAnimationHandle() const { return m_animationHandle; }
    // The current frame's iso data, or null.
    const FrameExtra* GetFrameExtra() const;
    // The first box of the current frame; without animations the object's own box. Null when
    // the frame has none or there is no animation.
    const BBoxKey* GetFirstBox() const;

    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetZ() const { return m_z; }
    // Where the position is kept, for listeners that follow the object.
    const int32_t* GetXAddress() const { return &m_x; }
    const int32_t* GetYAddress() const { return &m_y; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetLength() const { return m_length; }
    int32_t GetHeight() const { return m_height; }
    uint16_t GetAnimationId() const { return m_animation; }
    uint16_t GetFrame() const { return m_frame; }
    int8_t GetDirection() const { return m_direction; }
    const Karvo::KGfxRect& GetScreenRect() const { return m_screenRect; }
    Karvo::KSysKeyList& GetProperties() { return m_properties; }
    const Karvo::KSysKeyList& GetProperties() const { return m_properties; }

protected:
    // The current frame within the selected animation's frames (0 for an empty one).
    void ClampFrame();
    int32_t StepTo(int32_t frame);

    IsoWorld* m_owner = nullptr;
    BaseObjectHandle* m_baseObject = nullptr;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_z = 0;
    int32_t m_width = 0;
    int32_t m_length = 0;
    int32_t m_height = 0;
    uint16_t m_animation = 0;
    uint16_t m_frame = 0;
    Karvo::KSysKeyList m_properties;
    uint16_t m_index = kNoIndex;
    BBoxKey m_box{};
    int8_t m_direction = 1;
    Karvo::KGfxRect m_screenRect{};
    AnimationHandle* m_animationHandle = nullptr;

private:
    friend class IsoWorld;

    // Draw-chain links, kept by the container. The mark is -1 on entry, later the address of the
    // link in front at the last move.
    IsoObject* m_next = nullptr;
    IsoObject* m_previous = nullptr;
    intptr_t m_chainMark = 0;
};
