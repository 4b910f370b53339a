/*
 * Places an object in the level and keeps its animation frame, box and screen rectangle in step.
 * If the attached base object has animations, the box and rectangle come from the current frame;
 * otherwise they come from the object's own width, length and height. Frame steps and moves all
 * pass through SelectAnimation, which works out the rectangle. A base object must be attached
 * before loading, since it decides which fields the data holds.
 */
#include "world/art/IsoObject.h"

#include "world/art/AnimationHandle.h"
#include "world/art/BaseObjectHandle.h"
#include "world/art/LevelData.h"

#include "Sys/KSysFile.h"

using namespace Karvo;

KSYS_DEFINE_CLASS(IsoObject, KSysObject)

IsoObject::~IsoObject()
{
    DetachBaseObject();
}

// Puts the object at the origin and on animation 0, frame 0 of the new base object, if it has
// animations. A null handle leaves an object without animations and with an empty box. Properties
// are kept, unlike in DetachBaseObject.
int32_t IsoObject::AttachBaseObject(BaseObjectHandle* handle)
{
    m_x = m_y = m_z = 0;
    if (handle)
    {
        // The new reference comes before the old one is released, so attaching the same handle
        // again cannot delete it.
        handle->AddRef();
    }
    BaseObjectHandle* old = m_baseObject;
    m_baseObject = handle;
    KSysObject::Release(old);
    // This pointer is borrowed from an entry of the base object and carries no reference of its
    // own, so it must not outlive the attachment.
    m_animationHandle = nullptr;
    if (HasAnimations())
    {
        m_animation = m_frame = 0xFFFF;
        SelectAnimation(0, 0);
    }
    else
    {
        m_width = m_length = m_height = 0;
        ComputeBox();
    }
    m_direction = 1;
    return 0;
}

int32_t IsoObject::DetachBaseObject()
{
    m_properties.Clear();
    BaseObjectHandle* old = m_baseObject;
    m_baseObject = nullptr;
    m_animationHandle = nullptr;
    KSysObject::Release(old);
    return 0;
}

BaseObject* IsoObject::GetBaseObject() const
{
    return m_baseObject ? m_baseObject->Get() : nullptr;
}

bool IsoObject::HasAnimations() const
{
    const BaseObject* base = GetBaseObject();
    return base && base->HasAnimations();
}

IsoAnimation* IsoObject::GetAnimation() const
{
    return m_animationHandle ? m_animationHandle->Get() : nullptr;
}

const FrameExtra* IsoObject::GetFrameExtra() const
{
    const IsoAnimation* animation = GetAnimation();
    return animation ? animation->GetFrameExtra(m_frame) : nullptr;
}

// Gives the object's own box when there are no animations, else the earliest key of the current
// frame, or null if the frame has none. The pointer leads into the object or the animation's
// array, so it should not be kept across changes to either.
const BBoxKey* IsoObject::GetFirstBox() const
{
    if (!HasAnimations())
    {
        return &m_box;
    }
    const FrameExtra* extra = GetFrameExtra();
    return extra && extra->boxes.GetSize() > 0 ? &extra->boxes[0] : nullptr;
}

// The box starts at the object's position, at time 0. It holds copies of the sizes, so it has to
// be rebuilt when they change.
void IsoObject::ComputeBox()
{
    m_box = {0, 0, 0, 0, m_width, m_length, m_height};
}

void IsoObject::ClampFrame()
{
    const IsoAnimation* animation = GetAnimation();
    if (!animation)
    {
        return;
    }
    const uint32_t count = animation->GetFrameCount();
    // Frame 12 of an animation of 8 becomes 7; with no frames at all it becomes 0.
    if (m_frame >= count)
    {
        m_frame = static_cast<uint16_t>(count == 0 ? 0 : count - 1);
    }
}

// Selects an animation, a frame or both. Returns -1 when nothing is to change or the base object
// lacks the animation, the entry's index when the frame is kept, and otherwise the frame. Objects
// without animations only get a new rectangle and return 0.
int32_t IsoObject::SelectAnimation(int32_t animation, int32_t frame)
{
    if (!HasAnimations())
    {
        // Height above the ground moves things up the screen. At x 100, y 200, z 10 with width 30,
        // length 40 and height 20, the rectangle runs from 100, 170 to 130, 230.
        m_screenRect = {m_x, m_y - (m_z + m_height), m_x + m_width, m_y + m_length - m_z};
        return 0;
    }
    // kCurrent turns into the present number and is selected anew, while kKeep leaves that half
    // alone. SetPosition relies on this to refresh the rectangle without changing the frame.
    if (animation == kCurrent)
    {
        animation = m_animation;
    }
    if (frame == kCurrent)
    {
        frame = m_frame;
    }
    if (animation == kKeep)
    {
        if (frame == kKeep)
        {
            return -1;
        }
    }
    else
    {
        if (animation == m_animation && frame == kKeep)
        {
            return -1;
        }
        m_animation = static_cast<uint16_t>(animation);
        const BaseObject* base = GetBaseObject();
        const int32_t index = base->FindAnimation(m_animation);
        if (index < 0)
        {
            return -1;
        }
        m_animationHandle = base->GetEntry(index)->handle;
        // The frame still belongs to the previous animation and may lie beyond the end of the new
        // one.
        ClampFrame();
        if (frame == kKeep)
        {
            return index;
        }
    }
    m_frame = static_cast<uint16_t>(frame);
    const IsoAnimation* selected = GetAnimation();
    // Without a loaded animation there is no count to clamp to and no size for a rectangle, so the
    // frame is stored as asked.
    if (!selected)
    {
        return frame;
    }
    ClampFrame();
    const FrameExtra* extra = selected->GetFrameExtra(m_frame);
    // At x 100, y 200, z 10, a frame offset of -16, -40 and a 32 by 48 animation give a rectangle
    // from 84, 150 to 116, 198.
    const int32_t left = m_x + (extra ? extra->relative2DX : 0);
    const int32_t top = (m_y - m_z) + (extra ? extra->relative2DY : 0);
    m_screenRect = {left, top, left + selected->GetWidth(), top + selected->GetHeight()};
    // Called last, when the new frame and rectangle are in place.
    OnMoved();
    return m_frame;
}

int32_t IsoObject::StepTo(int32_t frame)
{
    return SelectAnimation(kKeep, frame);
}

// Returns the new frame, or -1 when there is nowhere to go: no animation, the end of a play-once
// run, or a single ping-pong frame.
int32_t IsoObject::NextFrame()
{
    const IsoAnimation* animation = GetAnimation();
    if (!animation)
    {
        return -1;
    }
    const int32_t count = static_cast<int32_t>(animation->GetFrameCount());
    const int32_t frame = m_frame;
    switch (animation->GetPlayMode())
    {
    case KGfxAnimation::PlayOnce:
        return frame + 1 < count ? StepTo(frame + 1) : -1;
    case KGfxAnimation::PlayLoop:
        return count > 0 ? StepTo(frame + 1 < count ? frame + 1 : 0) : -1;
    case KGfxAnimation::PlayPingPong:
        // Direction 1 runs up, and the ends turn it round: three frames play 0, 1, 2, 1, 0, 1.
        if (m_direction != 1 && frame > 0)
        {
            return StepTo(frame - 1);
        }
        if (frame + 1 < count)
        {
            m_direction = 1;
            return StepTo(frame + 1);
        }
        if (frame > 0)
        {
            m_direction = -1;
            return StepTo(frame - 1);
        }
        return -1;
    default:
        return -1;
    }
}

// Steps against the play order, wrapping from frame 0 to the last in a loop.
int32_t IsoObject::PrevFrame()
{
    const IsoAnimation* animation = GetAnimation();
    if (!animation)
    {
        return -1;
    }
    const int32_t count = static_cast<int32_t>(animation->GetFrameCount());
    const int32_t frame = m_frame;
    switch (animation->GetPlayMode())
    {
    case KGfxAnimation::PlayOnce:
        return frame > 0 ? StepTo(frame - 1) : -1;
    case KGfxAnimation::PlayLoop:
        return count > 0 ? StepTo(frame > 0 ? frame - 1 : count - 1) : -1;
    case KGfxAnimation::PlayPingPong:
        // Here the direction is still that of forward play, so -1 means stepping up. From frame 1
        // of three with direction -1 the steps are 2, 1, 0, 1.
        if (m_direction != 1 && frame + 1 < count)
        {
            return StepTo(frame + 1);
        }
        if (frame > 0)
        {
            m_direction = 1;
            return StepTo(frame - 1);
        }
        if (frame + 1 < count)
        {
            m_direction = -1;
            return StepTo(frame + 1);
        }
        return -1;
    default:
        return -1;
    }
}

int32_t IsoObject::SetFrame(int32_t frame)
{
    // The frame shown may be clamped, but the number asked for is returned: asking for 20 of 8
    // frames shows 7 and returns 20.
    SelectAnimation(kKeep, frame);
    return frame;
}

int32_t IsoObject::SetPosition(int32_t x, int32_t y, int32_t z)
{
    m_x = x;
    m_y = y;
    m_z = z;
    return SelectAnimation(kKeep, kCurrent);
}

int32_t IsoObject::MoveBy(int32_t dx, int32_t dy, int32_t dz)
{
    return SetPosition(m_x + dx, m_y + dy, m_z + dz);
}

bool IsoObject::Load(KSysFile* file)
{
    // The data does not say whether the object is animated; the attached base object must agree
    // with the one it was saved with, or the fields are read wrongly.
    const bool animated = HasAnimations();
    if (animated)
    {
        uint16_t animation = 0;
        uint16_t frame = 0;
        if (!ReadLevelU16(file, animation) || !ReadLevelU16(file, frame))
        {
            return false;
        }
        SelectAnimation(animation, frame);
    }
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    m_x = m_y = m_z = 0;
    if (!ReadLevelS16(file, x) || !ReadLevelS16(file, y) || !ReadLevelS16(file, z))
    {
        return false;
    }
    SetPosition(x, y, z);
    if (!animated)
    {
        if (!ReadLevelS16(file, m_width) || !ReadLevelS16(file, m_length) ||
            !ReadLevelS16(file, m_height))
        {
            return false;
        }
        ComputeBox();
    }
    // This byte carries nothing. It is written as 0 and read only to reach the properties.
    uint8_t spare = 0;
    return ReadLevelU8(file, spare) && m_properties.Read(file);
}

bool IsoObject::Save(KSysFile* file)
{
    const bool animated = HasAnimations();
    if (animated)
    {
        WriteLevelU16(file, m_animation);
        WriteLevelU16(file, m_frame);
    }
    // Positions take 16 bits and are read back signed, so they must lie between -32768 and 32767;
    // -3 goes out as 65533.
    WriteLevelU16(file, static_cast<uint32_t>(m_x));
    WriteLevelU16(file, static_cast<uint32_t>(m_y));
    WriteLevelU16(file, static_cast<uint32_t>(m_z));
    if (!animated)
    {
        WriteLevelU16(file, static_cast<uint32_t>(m_width));
        WriteLevelU16(file, static_cast<uint32_t>(m_length));
        WriteLevelU16(file, static_cast<uint32_t>(m_height));
    }
    WriteLevelU8(file, 0);
    m_properties.Write(file);
    return true;
}
