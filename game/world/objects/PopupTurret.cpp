/*
 * Drives a turret with three flags: up, rising and lowering. Each accepted update first lets the
 * search set the flags from the target it finds, then steps the animation they call for; the end
 * of that animation completes the rise or the sinking.
 */
#include "world/objects/PopupTurret.h"

#include "world/World.h"
#include "world/art/IsoAnimation.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

KSYS_DEFINE_CLASS(PopupTurret, Turret)

namespace
{

// Without a game events object this machine decides for itself.
bool DecidesTurrets()
{
    GameEvents* events = Game::Get()->m_gameEvents;
    return !events || events->DecidesTurrets();
}

} // namespace

void PopupTurret::AddToWorld()
{
    Turret::AddToWorld();
    m_team = 0;
    SetAnimation(kRisingAnimation);
    SetFrame(0);
}

void PopupTurret::Fire(int32_t facing)
{
    // A machine that does not decide may still be mid-rise when the shot arrives, so the flags are
    // forced to standing before the base class fires.
    if (!DecidesTurrets())
    {
        m_up = true;
        m_rising = false;
        m_lowering = false;
    }
    Turret::Fire(facing);
}

void PopupTurret::Update(uint16_t stamp)
{
    if (!TakeStamp(stamp))
    {
        return;
    }
    m_aimTimer += WorldFrameTime;
    if (m_target || m_aimTimer >= kAimInterval)
    {
        Search();
    }
    Animate();
}

void PopupTurret::Search()
{
    m_target = FindTarget();
    if (!m_target)
    {
        // Coming from an idle or firing animation, sinking starts at the last rising frame: with
        // 10 frames, at frame 9. A turret caught while rising keeps its frame and reverses from
        // there.
        if (GetChosenAnimation() != kRisingAnimation)
        {
            SetAnimation(kRisingAnimation);
            const IsoAnimation* rising = GetAnimation();
            const uint32_t frames = rising ? rising->GetFrameCount() : 0;
            SetFrame(frames > 0 ? static_cast<int32_t>(frames) - 1 : 0);
        }
        m_up = false;
        m_rising = false;
        m_lowering = true;
    }
    else if (m_up)
    {
        const int32_t facing = GetDirectionTo(*m_target);
        if (IsReloaded() && DecidesTurrets())
        {
            Fire(facing);
        }
        else
        {
            SetIdleAnimation(facing);
        }
    }
    else
    {
        m_rising = true;
        m_lowering = false;
    }
}

void PopupTurret::Animate()
{
    int32_t step = 0;
    if (m_lowering)
    {
        step = PrevFrame();
    }
    else if (m_rising || m_up)
    {
        step = NextFrame();
    }
    // A step of -1 marks the end of the animation; a turret that neither moves nor stands keeps 0
    // and leaves here.
    if (step != -1)
    {
        return;
    }
    if (m_rising)
    {
        m_rising = false;
        m_up = true;
    }
    else if (m_lowering)
    {
        m_lowering = false;
    }
}
