// Frames of the generated "Backlot_A" drawn by the match driver, with the characters walking
// their scripted paths, compared pixel for pixel with the golden pictures kept beside the test.
// The goldens belong to one version of the sample tool's art: a new version, or a change to what
// a frame shows, needs new goldens, made on purpose with
// `build/default/tools/matchdriver/matchframes tests/world_draw/golden [--scene <name>]` and
// looked at first.

#include "BacklotCapture.h"
#include "BacklotWalk.h"
#include "MatchDriver.h"
#include "Scenes.h"
#include "TreePaths.h"

#include "world/DrawList.h"
#include "world/SpriteCopyCache.h"
#include "world/World.h"

#include "world/DaubrixObject.h"
#include "world/ObjectTileMap.h"
#include "world/objects/Flag.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Squad.h"

#include "Gfx/KGfxImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using MatchDriver::BacklotWalk;
using MatchDriver::Match;
using MatchDriver::MatchOptions;

namespace
{

constexpr int32_t kWidth = Match::kWidth;
constexpr int32_t kHeight = Match::kHeight;
// The colour key of the hardware mode's copies, which the sample art never uses.
constexpr uint16_t kPureGreen = 0x07E0;

std::string GoldenPath(const MatchOptions& options, const std::string& scene, int32_t frame)
{
    return std::string(WORLD_DRAW_GOLDENS) + "/" +
           MatchDriver::GoldenFileName(options.level, scene, frame);
}

// The golden's pixels, top row first; empty when it cannot be read.
std::vector<uint16_t> ReadGolden(const std::string& path)
{
    Karvo::KGfxImage image;
    std::vector<uint16_t> pixels;
    if (Karvo::KGfxImage::LoadBMP(&image, path.c_str()) != Karvo::KGfxImage::ResultOk ||
        image.GetHeader().width != kWidth || image.GetHeader().height != kHeight ||
        image.GetHeader().pixelFormat != Karvo::KGfxPixelFormat565)
    {
        return pixels;
    }
    pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
    {
        std::memcpy(&pixels[static_cast<size_t>(y) * kWidth],
                    image.GetPixels() + static_cast<size_t>(y) * image.GetHeader().pitch,
                    kWidth * 2);
    }
    return pixels;
}

// The number of pixels that differ, the first few of them reported.
int CountDifferences(const std::vector<uint16_t>& actual, const std::vector<uint16_t>& expected)
{
    int differences = 0;
    for (size_t index = 0; index < actual.size() && index < expected.size(); ++index)
    {
        if (actual[index] != expected[index])
        {
            if (++differences <= 5)
            {
                ADD_FAILURE() << "pixel " << index % kWidth << "," << index / kWidth << ": "
                              << std::hex << actual[index] << " instead of " << expected[index];
            }
        }
    }
    return differences;
}

void CompareWithGolden(const Match& match, const MatchOptions& options, const std::string& scene,
                       int32_t frame)
{
    SCOPED_TRACE(scene + " frame " + std::to_string(frame));
    const std::string path = GoldenPath(options, scene, frame);
    ASSERT_TRUE(std::filesystem::exists(path))
        << path << " is missing: the sample art changed; make the new frames with the "
        << "matchframes tool, look at them and commit them as the goldens";
    const std::vector<uint16_t> golden = ReadGolden(path);
    ASSERT_EQ(golden.size(), static_cast<size_t>(kWidth) * kHeight) << path;
    const std::vector<uint16_t> pixels = match.GetPixels();
    EXPECT_EQ(CountDifferences(pixels, golden), 0);
    for (uint16_t pixel : pixels)
    {
        ASSERT_NE(pixel, kPureGreen);
    }
}

class WorldGolden : public ::testing::Test
{
protected:
    WorldGolden() { Game::Get()->m_seeThrough = true; }
    ~WorldGolden() override { Game::Get()->m_seeThrough = true; }
};

TEST_F(WorldGolden, BacklotAFramesZeroAndOneHundred)
{
    const MatchOptions options = BacklotWalk();
    Match match(options);
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    match.RunTo(0);
    CompareWithGolden(match, options, MatchDriver::kDefaultScene, 0);
    match.RunTo(100);
    EXPECT_EQ(match.GetFrameCount(), 101);
    CompareWithGolden(match, options, MatchDriver::kDefaultScene, 100);
}

// Each of the scene's golden frames.
void CompareScene(const char* name)
{
    SCOPED_TRACE(name);
    const MatchDriver::Scene* scene = MatchDriver::FindScene(name);
    ASSERT_NE(scene, nullptr);
    const MatchOptions options = scene->options();
    Match match(options);
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    for (int32_t frame : scene->frames)
    {
        match.RunTo(frame);
        CompareWithGolden(match, options, scene->name, frame);
    }
}

// Pellets in flight; splats on the floor and on a crate; the covered character beside its shower.
TEST_F(WorldGolden, TheFireScenesFramesShowItsPaint)
{
    CompareScene("fire");
}

// Character 0 takes team 2's flag and carries it over its head, then captures it at its own
// flag, which sends the enemy flag home.
TEST_F(WorldGolden, BacklotACaptureCarriesTheFlagHomeAndScores)
{
    const MatchOptions options = MatchDriver::BacklotCapture();
    Match match(options);
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    Flag* enemyFlag = match.GetWorld()->GetTeamFlag(2);
    ASSERT_NE(enemyFlag, nullptr);
    match.RunTo(MatchDriver::kCaptureCarriedFrame);
    EXPECT_EQ(match.GetCharacter(0)->GetCarriedFlag(), enemyFlag);
    EXPECT_EQ(enemyFlag->GetHolder(), match.GetCharacter(0));
    EXPECT_GT(enemyFlag->GetZ(), 0);
    CompareWithGolden(match, options, "capture", MatchDriver::kCaptureCarriedFrame);
    match.RunTo(MatchDriver::kCaptureDoneFrame);
    EXPECT_EQ(match.GetCharacter(0)->GetCarriedFlag(), nullptr);
    EXPECT_EQ(match.GetCharacter(0)->GetCaptures(), 1);
    EXPECT_EQ(match.GetWorld()->GetTeamStatus(1).GetCaptures(), 1);
    EXPECT_TRUE(enemyFlag->IsAtHome());
    CompareWithGolden(match, options, "capture", MatchDriver::kCaptureDoneFrame);
}

// The league levels' fixtures: on "Backlot_AB1" the character at the belt with the pop-up turret
// down, then carried as it rises and the slot turret's green pellets fly, on the pad, and beside
// team 2's guard with its red pellet; on "Backlot_AB2" the character on the raft over the water,
// its shot flashing the target, the drawbridge lowering and the character on it.
TEST_F(WorldGolden, TheFixtureScenesFramesShowTheLevelObjects)
{
    CompareScene("objects");
    CompareScene("crossings");
}

// The hardware mode blits the same pictures, but honours neither see-through drawing nor
// mirroring nor overlay layers; the sample art has none of the last two, so with the
// see-through option off both modes draw the same frame.
TEST_F(WorldGolden, HardwareDrawsTheSameFrameAsSoftwareWithoutSeeThrough)
{
    Game::Get()->m_seeThrough = false;
    std::vector<uint16_t> software;
    {
        Match match(BacklotWalk());
        ASSERT_TRUE(match.IsLoaded()) << match.GetError();
        match.RunTo(0);
        software = match.GetPixels();
    }
    MatchOptions options = BacklotWalk();
    options.hardware = true;
    Match match(options);
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    match.RunTo(0);
    EXPECT_TRUE(DrawList::GetGlobal()->IsHardwareMode());
    EXPECT_GT(DrawList::GetGlobal()->GetCache().GetCount(), 0);
    EXPECT_EQ(CountDifferences(match.GetPixels(), software), 0);
    DrawList::GetGlobal()->SetHardwareMode(false);
}

// With the see-through option on, each update marks the standing objects in front of the local
// squad's current character, unless the overhead view is shown.
TEST_F(WorldGolden, TheUpdateMarksWhatStandsInFrontOfTheCurrentCharacter)
{
    Match match(MatchOptions{});
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    Game* game = Game::Get();
    ASSERT_NE(game->m_localSquad, nullptr);
    Character* current = game->m_localSquad->GetCurrentCharacter();
    ASSERT_NE(current, nullptr);
    match.Step();

    // The first standing object with a picture that hides the character placed just behind it.
    game->m_seeThrough = true;
    const ObjectTileMap& grid = match.GetWorld()->GetStaticTileMap();
    DaubrixObject* front = nullptr;
    int32_t tried = 0;
    for (int32_t cell = 0; cell < ObjectTileMap::kCells * ObjectTileMap::kCells && !front; ++cell)
    {
        for (const ObjectTileMap::Node* node =
                 grid.GetCell(cell % ObjectTileMap::kCells, cell / ObjectTileMap::kCells);
             node && !front; node = node->next)
        {
            DaubrixObject* object = node->object;
            if (!object->GetAnimation() || object->IsFlat() || object->GetY() < 64)
            {
                continue;
            }
            ++tried;
            match.PlaceCharacter(current->GetId(), object->GetX() + 16, object->GetY() - 10);
            object->SetSeeThroughStamp(0);
            match.Update();
            if (object->GetSeeThroughStamp() != 0)
            {
                front = object;
            }
        }
    }
    ASSERT_NE(front, nullptr) << tried << " objects tried";

    struct Case
    {
        const char* name;
        bool seeThrough;
        bool overhead;
        bool marked;
    };
    const Case cases[] = {
        {"see-through", true, false, true},
        {"option off", false, false, false},
        {"overhead view", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        game->m_seeThrough = c.seeThrough;
        OverheadViewShown = c.overhead;
        front->SetSeeThroughStamp(0);
        match.Update();
        EXPECT_EQ(front->GetSeeThroughStamp(),
                  c.marked ? static_cast<uint16_t>(front->GetDrawStamp() + 1) : 0);
    }
    OverheadViewShown = false;
}

TEST_F(WorldGolden, AFrameIsWrittenAsABmp)
{
    Match match(BacklotWalk());
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    match.RunTo(3);
    const std::string path = Match::TreeFolder() + "/frame3.bmp";
    ASSERT_TRUE(match.WriteBmp(path));
    EXPECT_EQ(ReadGolden(path), match.GetPixels());
    std::filesystem::remove(path);
}

} // namespace
