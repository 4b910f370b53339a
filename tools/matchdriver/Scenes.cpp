#include "Scenes.h"

#include "BacklotCapture.h"
#include "BacklotFire.h"
#include "BacklotWalk.h"
#include "FixtureScenes.h"
#include "SampleTree.h"

namespace MatchDriver
{

const Scene* FindScene(const std::string& name)
{
    static const Scene kScenes[] = {
        {kDefaultScene, &BacklotWalk, {0, 100}},
        // Pellets in flight; splats on the floor and on the crate; the covered character beside
        // its shower.
        {"fire", &BacklotFire, {12, 60, 130}},
        // The enemy flag carried over the head; the capture at the own flag.
        {"capture", &BacklotCapture, {kCaptureCarriedFrame, kCaptureDoneFrame}},
        // The belt with the pop-up turret down, the ride as it rises and the slot turret fires,
        // the pad, and the other pad beside team 2's guard and its shot.
        {"objects", &ObjectsScene, {0, 60, 90, 110}},
        // The raft over the water, the shot flashing the target, the drawbridge lowering and the
        // character on it.
        {"crossings", &CrossingsScene, {60, 184, 204, 300}},
    };
    for (const Scene& scene : kScenes)
    {
        if (name == scene.name)
        {
            return &scene;
        }
    }
    return nullptr;
}

std::string GoldenFileName(const std::string& level, const std::string& scene, int32_t frame)
{
    const std::string prefix = scene == kDefaultScene ? level : level + "." + scene;
    return prefix + ".frame" + std::to_string(frame) + ".sample" +
           std::to_string(SampleData::kSampleDataVersion) + ".bmp";
}

} // namespace MatchDriver
