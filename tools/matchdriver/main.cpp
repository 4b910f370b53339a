// matchframes <output folder> [--scene <name>] [--hardware] [frame...]: runs a scripted scene
// ("walk", the walk of "Backlot_A", when none is named) and writes the given frames (the
// scene's golden frames when none is given) as BMP files named as the golden frames of the world
// draw tests, in software mode unless --hardware is given.

#include "MatchDriver.h"
#include "Scenes.h"

#include "app/match/Game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

int Usage()
{
    std::fprintf(stderr,
                 "usage: matchframes <output folder> [--scene <name>] [--hardware] [frame...]\n");
    return 2;
}

bool ParseFrame(const char* text, int32_t& frame)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 100000)
    {
        return false;
    }
    frame = static_cast<int32_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '\0')
    {
        return Usage();
    }
    const std::string folder = argv[1];
    std::string sceneName = MatchDriver::kDefaultScene;
    bool hardware = false;
    std::vector<int32_t> frames;
    for (int index = 2; index < argc; ++index)
    {
        int32_t frame = 0;
        if (std::strcmp(argv[index], "--hardware") == 0)
        {
            hardware = true;
        }
        else if (std::strcmp(argv[index], "--scene") == 0 && index + 1 < argc)
        {
            sceneName = argv[++index];
        }
        else if (ParseFrame(argv[index], frame))
        {
            frames.push_back(frame);
        }
        else
        {
            return Usage();
        }
    }
    const MatchDriver::Scene* scene = MatchDriver::FindScene(sceneName);
    if (scene == nullptr)
    {
        std::fprintf(stderr, "matchframes: there is no scene \"%s\"\n", sceneName.c_str());
        return 2;
    }
    if (frames.empty())
    {
        frames = scene->frames;
    }
    std::sort(frames.begin(), frames.end());

    MatchDriver::MatchOptions options = scene->options();
    options.hardware = hardware;
    Game::Get()->m_seeThrough = true;
    MatchDriver::Match match(options);
    if (!match.IsLoaded())
    {
        std::fprintf(stderr, "matchframes: %s\n", match.GetError().c_str());
        return 1;
    }
    for (int32_t frame : frames)
    {
        match.RunTo(frame);
        const std::string path =
            folder + "/" + MatchDriver::GoldenFileName(options.level, scene->name, frame);
        if (!match.WriteBmp(path))
        {
            std::fprintf(stderr, "matchframes: %s could not be written\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
