// The activation hook: the music track that plays when the program is switched away starts
// again when it comes back, and a paused single-player game keeps its clock stopped.

#include "app/GameApp.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"

#include "Snd/KSndMilesInterface.h"
#include "Sys/KSysMemoryPools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A sound interface with a CD drive of its own: it records the CD calls.
class CdInterface : public Karvo::KSndMilesInterface
{
public:
    bool PlayCDTrack(int track, bool, void*) override
    {
        calls.push_back("play " + std::to_string(track));
        playing = true;
        return true;
    }
    void StopCD() override
    {
        calls.push_back("stop");
        playing = false;
    }
    bool IsCDPlaying() override { return playing; }
    void Pause() override { calls.push_back("pause"); }
    void Resume() override { calls.push_back("resume"); }

    std::vector<std::string> calls;
    bool playing = false;
};

class Activation : public ::testing::Test
{
protected:
    Activation()
    {
        Karvo::InitMemoryPools();
        GameSoundManager::Create(&cd);
        app.m_postInitDone = true;
    }
    ~Activation() override
    {
        GameSoundManager::Destroy();
        Game* game = Game::Get();
        game->m_paused = false;
        game->m_inGame = false;
        game->m_networkGame = false;
    }

    CdInterface cd;
    GameApp app;
};

TEST_F(Activation, TheTrackThatPlayedStartsAgainOnReturn)
{
    GameSoundManager::Get()->PlayCdTrack(3);
    cd.calls.clear();
    app.Activate(false);
    EXPECT_EQ(cd.calls, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(app.m_rememberedCdTrack, 3);
    app.Activate(true);
    EXPECT_EQ(cd.calls, (std::vector<std::string>{"stop", "play 3"}));
    EXPECT_EQ(app.m_rememberedCdTrack, GameApp::kNoCdTrack);
    EXPECT_EQ(GameSoundManager::Get()->GetCdTrack(), 3);
    // A second return plays nothing more: the track was forgotten.
    app.Activate(true);
    EXPECT_EQ(cd.calls.size(), 2u);
}

TEST_F(Activation, WithoutMusicNothingIsRememberedOrPlayed)
{
    app.Activate(false);
    app.Activate(true);
    EXPECT_TRUE(cd.calls.empty());
    EXPECT_EQ(app.m_rememberedCdTrack, GameApp::kNoCdTrack);
}

TEST_F(Activation, APausedSinglePlayerGameKeepsItsClockStopped)
{
    struct Case
    {
        bool paused;
        bool network;
        bool postInit;
        bool stopped;
    };
    const Case cases[] = {
        {true, false, true, true},
        {true, true, true, false}, // a network game runs on while its player is in the options
        {false, false, true, false},
        {true, false, false, false}, // before start-up has finished
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.paused) + std::to_string(c.network) +
                     std::to_string(c.postInit));
        Game::Get()->m_paused = c.paused;
        Game::Get()->m_networkGame = c.network;
        app.m_postInitDone = c.postInit;
        app.GetStopwatch().Stop();
        app.Activate(false);
        app.Activate(true);
        EXPECT_EQ(app.GetStopwatch().IsStopped(), c.stopped);
    }
}

} // namespace
