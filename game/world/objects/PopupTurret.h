#pragma once

#include "world/objects/Turret.h"

// A tracking turret that hides in the floor ("ClassTypePopupTurret"): it rises when a target
// comes into range, turns and fires while up, and sinks again when no target is left. It aims at
// both teams.
class PopupTurret : public Turret
{
    KSYS_DECLARE_CLASS(PopupTurret)

public:
    static constexpr int32_t kRisingAnimation = 184;

    // The turret's entry, then no team and down at the start of its rising animation.
    void AddToWorld() override;
    // Searches every frame once the first 300 ms have passed; rises, turns and fires, or sinks;
    // then steps the animation of its movement.
    void Update(uint16_t stamp) override;
    // A shot announced by the host finds a client's turret standing up at once.
    void Fire(int32_t facing) override;

    bool IsUp() const { return m_up; }
    bool IsRising() const { return m_rising; }
    bool IsLowering() const { return m_lowering; }

private:
    void Search();
    void Animate();

    bool m_up = false;
    bool m_rising = false;
    bool m_lowering = false;
};
