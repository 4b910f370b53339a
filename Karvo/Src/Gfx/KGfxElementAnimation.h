#pragma once

#include "Gfx/KGfxElement.h"

#include <cstdint>

namespace Karvo
{

class KGfxAnimation;

// An animation played by the engine clock, every layer of the current frame drawn at the point.
// Attribute: "Filename"; a description without one gives an empty element.
class KGfxElementAnimation : public KGfxElement
{
    KSYS_DECLARE_CLASS(KGfxElementAnimation)

public:
    // Update's results besides 0 (nothing changed) and -1 (a frame changed).
    static constexpr int32_t kStoppedAtEnd = 1;
    static constexpr int32_t kWrapped = 2;
    static constexpr int32_t kTurned = 3;

    KGfxElementAnimation() = default;
    ~KGfxElementAnimation() override;

    bool ReadAttributes(const KSysScriptValue& attributes) override;
    // The animation's nominal size; 0 without one.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t Update(KSysObject* owner) override;
    void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner) override;

    // Takes a reference on the animation and drops the old one's; plays its whole range from
    // frame 0 once started. The direction is kept.
    void SetAnimation(KGfxAnimation* animation);
    // Frames advance from time on; 0 is the clock's time now.
    void Start(uint32_t time);
    void SetFrame(uint32_t index) { m_frame = index; }

    KGfxAnimation* GetAnimation() const { return m_animation; }
    uint32_t GetFrame() const { return m_frame; }
    uint32_t GetLastTime() const { return m_lastTime; }
    int32_t GetDirection() const { return m_direction; }
    bool IsRunning() const { return m_running; }

protected:
    // Every layer's record of frame drawn at (x, y) plus its offsets, skipping records without
    // an image.
    void DrawFrame(KGfxSurface* surface, int32_t x, int32_t y, uint32_t frame);

private:
    int32_t StepOnce(uint32_t steps);
    int32_t StepLoop(uint32_t steps);
    int32_t StepPingPong(uint32_t steps);

    KGfxAnimation* m_animation = nullptr;
    uint32_t m_frame = 0;
    uint32_t m_lastTime = 0;
    int32_t m_direction = 1;
    uint32_t m_firstFrame = 0;
    uint32_t m_endFrame = 0;
    bool m_running = false;
};

} // namespace Karvo
