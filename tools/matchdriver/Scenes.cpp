#include "Scenes.h"

#include "BacklotWalk.h"
#include "FixtureScenes.h"
#include "SampleTree.h"

namespace MatchDriver
{

const Scene* FindScene(const std::string& name)
{
    static const Scene kScenes[] = {
        {kDefaultScene, &BacklotWalk, {0, 100}},
        {"objects", &ObjectsScene, {0, 45, 90, 130}},
        {"crossings", &CrossingsScene, {0, 60, 200, 260}},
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
