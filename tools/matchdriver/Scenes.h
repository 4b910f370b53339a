#pragma once

// The scripted matches the golden frames show, chosen by name, and the names of their frames.

#include "MatchDriver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MatchDriver
{

struct Scene
{
    const char* name;
    MatchOptions (*options)();
    // The frames kept as goldens.
    std::vector<int32_t> frames;
};

// The scene walked when none is named.
inline constexpr const char* kDefaultScene = "walk";

// The scene of that name, or null.
const Scene* FindScene(const std::string& name);

// A golden frame belongs to one version of the sample tool's art: the default scene's frames are
// "<level>.frame<N>.sample<V>.bmp", the others' "<level>.<scene>.frame<N>.sample<V>.bmp".
std::string GoldenFileName(const std::string& level, const std::string& scene, int32_t frame);

} // namespace MatchDriver
