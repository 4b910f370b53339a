#pragma once

#include "characters/Controller.h"

#include <cstdint>
#include <vector>

namespace MatchDriver
{

// One leg of a character's script: the action queued in each of that many frames, with its
// point (a world or screen point, or the step limit of a move-toward action).
struct Leg
{
    int32_t frames;
    int32_t action;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

using Script = std::vector<Leg>;

// Drives a character by its script, one action a frame, leg after leg; after the last leg the
// character is given nothing more and comes to rest.
class ScriptedController : public Controller
{
public:
    explicit ScriptedController(Script script = {}) : m_script(std::move(script)) {}

    bool Update() override;

    // The frames the script has run.
    int32_t GetFrame() const { return m_frame; }

private:
    Script m_script;
    int32_t m_frame = 0;
};

} // namespace MatchDriver
