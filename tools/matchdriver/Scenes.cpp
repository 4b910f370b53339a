#include "Scenes.h"

#include "BacklotCapture.h"
#include "BacklotFire.h"
#include "BacklotWalk.h"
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
