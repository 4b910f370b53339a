#pragma once

#include <cstdint>

// The characters of one team that one machine drives, each with its own controller; where the
// game events deliver shower orders, returns from the shower and flag news. Still minimal: it
// holds no characters yet, so it answers no offer.
class Squad
{
public:
    Squad() = default;
    virtual ~Squad() = default;
    Squad(const Squad&) = delete;
    Squad& operator=(const Squad&) = delete;

    // Each answers true when this squad took the offer (it holds the character).
    virtual bool SendToShower(int32_t, bool) { return false; }
    virtual bool ReturnFromShower(int32_t) { return false; }
    virtual bool OnFlagCaptured(int32_t) { return false; }
    virtual void OnFlagTaken(int32_t) {}
};
