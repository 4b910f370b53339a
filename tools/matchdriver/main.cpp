// matchframes <output folder> [--hardware] [frame...]: runs the scripted walk of "Backlot_A" and
// writes the given frames (0 and 100 when none is given) as BMP files named as the golden frames
// of the world draw tests, in software mode unless --hardware is given.

#include "BacklotWalk.h"
#include "MatchDriver.h"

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
    std::fprintf(stderr, "usage: matchframes <output folder> [--hardware] [frame...]\n");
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
    MatchDriver::MatchOptions options = MatchDriver::BacklotWalk();
    std::vector<int32_t> frames;
    for (int index = 2; index < argc; ++index)
    {
        int32_t frame = 0;
        if (std::strcmp(argv[index], "--hardware") == 0)
        {
            options.hardware = true;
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
    if (frames.empty())
    {
        frames = {0, 100};
    }
    std::sort(frames.begin(), frames.end());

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
        const std::string path = folder + "/" + MatchDriver::GoldenFileName(frame);
        if (!match.WriteBmp(path))
        {
            std::fprintf(stderr, "matchframes: %s could not be written\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
