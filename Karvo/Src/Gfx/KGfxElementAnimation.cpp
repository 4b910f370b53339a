/*
 * Plays a frame animation as an element, advancing it by elapsed clock time and drawing the
 * current frame's layers. SetAnimation takes a reference, resets the frame range and stops
 * playback, so Start has to follow it before Update moves anything. Update turns elapsed time into
 * whole frame steps and passes them to the stepper for the animation's play mode. The steppers
 * move m_frame, which Draw then reads.
 */
#include "Gfx/KGfxElementAnimation.h"

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxDataName.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxImage.h"
#include "Sys/KSysClock.h"
#include "Sys/KSysScriptValue.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxElementAnimation, KGfxElement)

namespace
{

uint32_t ClockNow()
{
    return static_cast<uint32_t>(KSysClock::Now());
}

} // namespace

KGfxElementAnimation::~KGfxElementAnimation()
{
    KSysObject::Release(m_animation);
}

void KGfxElementAnimation::SetAnimation(KGfxAnimation* animation)
{
    if (animation)
    {
        // Taken before the old reference is dropped, so setting the animation already held cannot
        // destroy it.
        animation->AddRef();
    }
    KGfxAnimation* old = m_animation;
    m_animation = animation;
    KSysObject::Release(old);
    m_frame = 0;
    m_firstFrame = 0;
    // The end is exclusive: the last frame played is m_endFrame - 1.
    m_endFrame = animation ? animation->GetFrameCount() : 0;
    m_running = false;
}

void KGfxElementAnimation::Start(uint32_t time)
{
    m_running = true;
    m_lastTime = time != 0 ? time : ClockNow();
}

bool KGfxElementAnimation::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGfxElement::ReadAttributes(attributes))
    {
        return false;
    }
    const KSysScriptValue* name = attributes.FindChild("Filename");
    KGfxFactory* factory = KGfxFactory::GetFactory();
    if (!name || name->GetKind() != KSysScriptValue::String || !factory)
    {
        // A missing or refused name, or a failed load, still leaves a usable element; it measures
        // 0 by 0 and draws nothing.
        return true;
    }
    const KSysString fileName = name->GetString();
    if (!KGfxIsSafeDataName(fileName))
    {
        return true;
    }
    if (KGfxAnimation* animation = factory->LoadAnimation(fileName, nullptr))
    {
        SetAnimation(animation);
        // SetAnimation has taken the element's own reference, so the one that came with the load
        // is given back.
        factory->Release(animation);
        Start(0);
    }
    return true;
}

int32_t KGfxElementAnimation::GetWidth()
{
    return m_animation ? m_animation->GetWidth() : 0;
}

int32_t KGfxElementAnimation::GetHeight()
{
    return m_animation ? m_animation->GetHeight() : 0;
}

int32_t KGfxElementAnimation::Update(KSysObject*)
{
    if (!m_animation || !m_running || m_animation->GetFramesPerSecond() == 0)
    {
        return 0;
    }
    const uint32_t period = 1000u / m_animation->GetFramesPerSecond();
    // The unsigned subtraction stays correct when the 32-bit clock value wraps between two
    // updates.
    const uint32_t elapsed = (ClockNow() - m_lastTime) / period;
    // Advances by whole periods only, so the remainder counts towards the next frame. At 10 frames
    // a second the period is 100; after 250, two steps are taken and 50 carries over.
    m_lastTime += elapsed * period;
    // An animation without frames has nothing to advance.
    const uint32_t range = m_endFrame - m_firstFrame;
    if (elapsed == 0 || range == 0 || m_endFrame < m_firstFrame)
    {
        return 0;
    }
    // Whole passes through the range are dropped, which bounds the steppers' loops: 9 periods over
    // 4 frames leave 1 step.
    const uint32_t steps = elapsed % range;
    switch (m_animation->GetPlayMode())
    {
    case KGfxAnimation::PlayOnce:
        return StepOnce(steps);
    case KGfxAnimation::PlayLoop:
        return StepLoop(steps);
    case KGfxAnimation::PlayPingPong:
        return StepPingPong(steps);
    default:
        return 0;
    }
}

int32_t KGfxElementAnimation::StepOnce(uint32_t steps)
{
    if (steps == 0)
    {
        return -1;
    }
    for (uint32_t step = 0; step < steps; ++step)
    {
        // Update has ruled out an empty range, so m_endFrame is at least 1 and the subtraction
        // cannot wrap.
        if (m_frame >= m_endFrame - 1)
        {
            m_frame = m_endFrame - 1;
            return kStoppedAtEnd;
        }
        ++m_frame;
    }
    return -1;
}

int32_t KGfxElementAnimation::StepLoop(uint32_t steps)
{
    bool wrapped = false;
    for (uint32_t step = 0; step < steps; ++step)
    {
        if (++m_frame >= m_endFrame)
        {
            m_frame = m_firstFrame;
            wrapped = true;
        }
    }
    // A wrap is reported even when later steps moved on from the first frame: with frames 0 to 3,
    // two steps from 3 end on 1 and return kWrapped.
    return wrapped ? kWrapped : -1;
}

// Turns at both ends: past the last frame back to the one before it, past the first frame on to
// the one after it.
int32_t KGfxElementAnimation::StepPingPong(uint32_t steps)
{
    bool turned = false;
    for (uint32_t step = 0; step < steps; ++step)
    {
        // Signed and wider than the frame number, so stepping back from frame 0 gives -1 and
        // passes the first-frame test instead of wrapping to a huge value.
        const int64_t next = int64_t{m_frame} + m_direction;
        if (m_direction > 0 && next >= m_endFrame)
        {
            m_direction = -1;
            // With frames 0 to 3, a forward step from 3 lands on 2, so the end frame is not shown
            // twice in a row.
            m_frame = m_endFrame - 2;
            turned = true;
        }
        else if (m_direction < 0 && next < m_firstFrame)
        {
            m_direction = 1;
            m_frame = m_firstFrame + 1;
            turned = true;
        }
        else
        {
            m_frame = static_cast<uint32_t>(next);
        }
    }
    return turned ? kTurned : -1;
}

void KGfxElementAnimation::Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject*)
{
    DrawFrame(surface, x, y, m_frame);
}

void KGfxElementAnimation::DrawFrame(KGfxSurface* surface, int32_t x, int32_t y, uint32_t frame)
{
    if (!m_animation)
    {
        return;
    }
    // Layers are drawn in index order, so a later one covers an earlier one where they overlap. A
    // layer with no record or no image for this frame is skipped.
    for (int32_t layer = 0; layer < m_animation->GetLayerCount(); ++layer)
    {
        const KGfxAnimFrame* record = m_animation->GetFrame(layer, static_cast<int32_t>(frame));
        if (!record || record->image == KGfxAnimFrame::kNoImage)
        {
            continue;
        }
        if (KGfxImage* image = m_animation->GetImage(record->image))
        {
            image->Draw(surface, x + record->x, y + record->y, -1, -1, 0, 0, 0, 0);
        }
    }
}

} // namespace Karvo
