/*
 * Gives storage to the static counters and switches of the sound test classes, and defines the
 * test sound system's class.
 */
#include "AppFixture.h"

namespace apptest
{

std::atomic<int> CountingSoundInterface::pauses{0};
std::atomic<int> CountingSoundInterface::resumes{0};
std::atomic<bool> CountingSoundInterface::refuseOpen{false};
std::atomic<bool> TestSoundSystem::makeNoInterface{false};

} // namespace apptest

KSYS_DEFINE_CLASS(apptest::TestSoundSystem, Karvo::KSndMilesSystem)
