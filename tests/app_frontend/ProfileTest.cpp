// Player profiles and the profile file: reading and writing it, the shared settings and key
// bindings it carries, the records of won levels and finished leagues, signing in by name, and
// the file's replacement that never loses the old one.

#include "ProfileFixture.h"

#include "Sys/KSysScriptTokenizer.h"

#include <cerrno>
#include <climits>

namespace
{

using Strings = std::vector<std::string>;

// The example of a file with the default bindings and one player who won one level worth 2.
const std::string kExample = "1\n1\n1\n50\n50\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n"
                             "Zel\n1\n2\n0\n2\n0\n0\n0\n0\n0\n"
                             "Snack Bar\n2\n0\n"
                             "[player end]\n";

Strings ResultsOf(const PlayerProfile& profile)
{
    Strings results;
    for (auto* node = profile.GetLevelResults().GetHead(); node != nullptr; node = node->next)
    {
        results.push_back(std::string(node->value.name.GetText()) + "=" +
                          std::to_string(node->value.score));
    }
    return results;
}

std::string LeaguesOf(const PlayerProfile& profile)
{
    std::string text;
    for (int32_t league = 0; league < PlayerProfile::kLeagueCount; ++league)
    {
        text += std::to_string(profile.GetLeaguePoints(league)) +
                (profile.IsLeagueFinished(league) ? "f " : " ");
    }
    return text + "in " + std::to_string(profile.GetLeague());
}

TEST_F(ProfileTest, TheExampleFileReadsAndIsWrittenBackByteForByte)
{
    folder.WriteFile(kProfileFileName, kExample);
    ASSERT_TRUE(LoadProfiles());
    ASSERT_EQ(GetProfiles().GetCount(), 1);
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    const PlayerProfile& zel = *ProfileAt(0);
    EXPECT_STREQ(zel.GetName(), "Zel");
    EXPECT_EQ(zel.GetDifficulty(), 1);
    EXPECT_EQ(zel.GetTotalPoints(), 2);
    EXPECT_EQ(LeaguesOf(zel), "2 0 0 in 0");
    EXPECT_EQ(ResultsOf(zel), (Strings{"Snack Bar=2"}));
    EXPECT_EQ(sound.cdVolume, 50);
    EXPECT_EQ(sound.masterVolume, 50);
    EXPECT_TRUE(SaveProfiles());
    EXPECT_EQ(ProfileFile(), kExample);
}

// A file the program wrote reads back to the same profiles, settings, bindings and levels.
TEST_F(ProfileTest, AWrittenFileReadsBackToTheSameProfilesAndSettings)
{
    ProfileSettings& settings = GetProfileSettings();
    Game* game = Game::Get();
    AddProfile("Nuggin");
    AddProfile("zel");
    settings = {false, true, false, 80, 30, 0};
    game->m_controlSystem = 2;
    game->BindKey(57, Game::kFireAction);
    game->BindKey(44, 50);
    PlayerProfile& nuggin = *ProfileAt(0);
    nuggin.SetDifficulty(2);
    nuggin.SetLeague(1);
    SetCurrentLevelResult("Grip-it", 4);
    nuggin.RecordLevelResult();
    SetCurrentLevelResult("Tutorial", 0);
    nuggin.RecordLevelResult();
    ASSERT_TRUE(SaveProfiles());
    const std::string written = ProfileFile();

    ResetProfileState();
    ASSERT_TRUE(LoadProfiles());
    ASSERT_EQ(GetProfiles().GetCount(), 2);
    EXPECT_STREQ(ProfileAt(0)->GetName(), "Nuggin");
    EXPECT_EQ(ProfileAt(0)->GetDifficulty(), 2);
    EXPECT_EQ(LeaguesOf(*ProfileAt(0)), "0 4 0 in 0");
    EXPECT_EQ(ResultsOf(*ProfileAt(0)), (Strings{"Grip-it=4", "Tutorial=0"}));
    EXPECT_STREQ(ProfileAt(1)->GetName(), "zel");
    EXPECT_FALSE(GetProfileSettings().seeThrough);
    EXPECT_FALSE(game->m_seeThrough);
    EXPECT_TRUE(game->m_layerOption);
    EXPECT_FALSE(game->m_animatedPortraits);
    EXPECT_EQ(sound.cdVolume, 80);
    EXPECT_EQ(sound.masterVolume, 30);
    // The last profile read decides the control system.
    EXPECT_EQ(game->m_controlSystem, 2);
    int32_t key = 0;
    EXPECT_TRUE(game->GetKeyForAction(key, Game::kFireAction));
    EXPECT_EQ(key, 57);
    EXPECT_TRUE(game->GetKeyForAction(key, 50));
    EXPECT_EQ(key, 44);
    ASSERT_TRUE(SaveProfiles());
    EXPECT_EQ(ProfileFile(), written);
}

// How the reader copes with what a file may hold.
TEST_F(ProfileTest, ReadingOddFiles)
{
    const std::string settings = "1\n1\n1\n50\n50\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n";
    struct Case
    {
        const char* name;
        std::string file;
        Strings profiles; // name: difficulty, points, leagues, results
    };
    const Case cases[] = {
        {"the example", kExample, {"Zel: 1 2 [2 0 0 in 0] Snack Bar=2"}},
        {"no end line: the record read so far is the last",
         settings + "Zel\n1\n2\n0\n2\n0\n0\n0\n0\n0\nSnack Bar\n2\n0\n",
         {"Zel: 1 2 [2 0 0 in 0] Snack Bar=2"}},
        {"ends inside the numbers", settings + "Zel\n1\n2", {"Zel: 1 2 [0 0 0 in 0]"}},
        {"text where a number belongs",
         settings + "Zel\nhard\n2\n0\nfifty\n0\n0\n0\n0\n0\n[player end]\n",
         {"Zel: 0 2 [0 0 0 in 0]"}},
        {"all leagues finished: back in the Amateur league",
         settings + "Zel\n2\n150\n0\n50\n1\n50\n1\n50\n1\n[player end]\n",
         {"Zel: 2 150 [50f 50f 50f in 0]"}},
        {"the first unfinished league is the one played",
         settings + "Zel\n1\n60\n0\n50\n1\n10\n0\n0\n0\n[player end]\n",
         {"Zel: 1 60 [50f 10 0 in 1]"}},
        {"two players, the second without levels",
         settings + "Zel\n1\n2\n0\n2\n0\n0\n0\n0\n0\nSnack Bar\n2\n0\n[player end]\n"
                    "Gorbo\n0\n0\n0\n0\n0\n0\n0\n0\n0\n[player end]\n",
         {"Zel: 1 2 [2 0 0 in 0] Snack Bar=2", "Gorbo: 0 0 [0 0 0 in 0]"}},
        {"Windows line ends",
         "1\r\n1\r\n1\r\n50\r\n50\r\n2560\r\n2561\r\n57\r\n200\r\n208\r\n203\r\n205\r\n50\r\n20\r\n"
         "Zel\r\n1\r\n2\r\n0\r\n2\r\n0\r\n0\r\n0\r\n0\r\n0\r\nSnack Bar\r\n2\r\n0\r\n[player "
         "end]\r\n",
         {"Zel: 1 2 [2 0 0 in 0] Snack Bar=2"}},
        {"settings only", settings, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetProfileState();
        folder.WriteFile(kProfileFileName, c.file);
        EXPECT_TRUE(LoadProfiles());
        Strings profiles;
        for (auto* node = GetProfiles().GetHead(); node != nullptr; node = node->next)
        {
            const PlayerProfile& profile = *node->value;
            std::string line = std::string(profile.GetName().GetText()) + ": " +
                               std::to_string(profile.GetDifficulty()) + " " +
                               std::to_string(profile.GetTotalPoints()) + " [" +
                               LeaguesOf(profile) + "]";
            for (const std::string& result : ResultsOf(profile))
            {
                line += " " + result;
            }
            profiles.push_back(line);
        }
        EXPECT_EQ(profiles, c.profiles);
    }
}

// A name longer than a line may be is cut at 255 characters and the rest of its line dropped,
// so that the numbers after it are read where they are.
TEST_F(ProfileTest, ALongNameIsCutAndTheRecordStaysInPlace)
{
    const std::string longName(300, 'n');
    folder.WriteFile(kProfileFileName,
                     "1\n1\n1\n50\n50\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n" + longName +
                         "\n2\n7\n0\n7\n0\n0\n0\n0\n0\nSnack Bar\n2\n0\n[player end]\n");
    ASSERT_TRUE(LoadProfiles());
    ASSERT_EQ(GetProfiles().GetCount(), 1);
    const PlayerProfile& profile = *ProfileAt(0);
    EXPECT_EQ(std::string(profile.GetName().GetText()), longName.substr(0, 255));
    EXPECT_EQ(profile.GetDifficulty(), 2);
    EXPECT_EQ(profile.GetTotalPoints(), 7);
    EXPECT_EQ(ResultsOf(profile), (Strings{"Snack Bar=2"}));
}

TEST_F(ProfileTest, AMissingFileLogsAndAnEmptyOneDoesNot)
{
    EXPECT_FALSE(LoadProfiles());
    EXPECT_EQ(Logged(), "Could not open  PlayerProfile.txt");
    LogRecorder::Instance().Clear();
    folder.WriteFile(kProfileFileName, "");
    EXPECT_FALSE(LoadProfiles());
    EXPECT_EQ(Logged(), "");
    EXPECT_TRUE(GetProfiles().IsEmpty());
}

TEST_F(ProfileTest, WithoutProfilesTheSettingsAreWrittenAnyway)
{
    EXPECT_FALSE(SaveProfiles());
    EXPECT_EQ(ProfileFile(), "1\n1\n1\n50\n50\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n");
    // An action without a key is written as unbound.
    Game::Get()->BindKey(57, 20);
    EXPECT_FALSE(SaveProfiles());
    EXPECT_EQ(ProfileFile(), "1\n1\n1\n50\n50\n2560\n2561\n2564\n200\n208\n203\n205\n50\n57\n");
}

// The new file takes the old one's place only once it is whole: a file that cannot be made, or
// a rename that fails, leaves the old one as it was.
TEST_F(ProfileTest, AFailedWriteKeepsTheOldFile)
{
    folder.WriteFile(kProfileFileName, kExample);
    ASSERT_TRUE(LoadProfiles());
    AddProfile("Gorbo");
    struct Case
    {
        platform::system::Call call;
        const char* logged;
    };
    const Case cases[] = {
        {platform::system::Call::Open, "Could not open our player profile file for writing\r\n"},
        {platform::system::Call::Rename, "Could not write our player profile file\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logged);
        LogRecorder::Instance().Clear();
        system.FailCall(c.call, EACCES);
        EXPECT_FALSE(SaveProfiles());
        EXPECT_EQ(ProfileFile(), kExample);
        EXPECT_NE(Logged().find(c.logged), std::string::npos) << Logged();
        system.ClearFailures();
        // No temporary file is left behind.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        {
            files += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_EQ(files, 1);
    }
    EXPECT_TRUE(SaveProfiles());
    EXPECT_NE(ProfileFile().find("Gorbo\n"), std::string::npos);
}

// A file that is there but is not read whole (its open refused, its first or a later read
// failing) is no empty file: it is kept byte for byte, the profiles read of it stay in memory only,
// and the failure is logged.
TEST_F(ProfileTest, AFileThatIsNotReadWholeIsKeptByteForByte)
{
    const std::string twoPlayers = kExample + "Gorbo\n2\n9\n1\n9\n0\n0\n0\n0\n0\n[player end]\n";
    struct Case
    {
        const char* name;
        platform::system::Call call;
        int error;
        int skip;
        size_t transfer; // bytes a read may deliver, 0 for no limit
        Strings profiles;
    };
    const Case cases[] = {
        {"open refused", platform::system::Call::Open, EACCES, 0, 0, {}},
        {"too many open files", platform::system::Call::Open, EMFILE, 0, 0, {}},
        {"the first read fails", platform::system::Call::Read, EIO, 0, 0, {}},
        {"a later read fails", platform::system::Call::Read, EIO, 1, 100, {"Zel"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetProfileState();
        folder.WriteFile(kProfileFileName, twoPlayers);
        LogRecorder::Instance().Clear();
        if (c.transfer != 0)
        {
            system.LimitTransfer(c.transfer);
        }
        system.FailCall(c.call, c.error, c.skip);
        EXPECT_FALSE(LoadProfiles());
        system.ClearFailures();
        system.LimitTransfer(0);
        Strings profiles;
        for (auto* node = GetProfiles().GetHead(); node != nullptr; node = node->next)
        {
            profiles.push_back(node->value->GetName().GetText());
        }
        EXPECT_EQ(profiles, c.profiles);
        EXPECT_NE(Logged().find("Could not read our player profile file whole"), std::string::npos)
            << Logged();
        AddProfile("Tibbet");
        EXPECT_FALSE(SaveProfiles());
        EXPECT_FALSE(SaveProfiles());
        EXPECT_EQ(ProfileFile(), twoPlayers);
        EXPECT_NE(Logged().find("left as it was"), std::string::npos) << Logged();
    }
    // A missing file is no loss: the next save writes one.
    ResetProfileState();
    std::filesystem::remove(folder.Path(kProfileFileName));
    EXPECT_FALSE(LoadProfiles());
    AddProfile("Tibbet");
    EXPECT_TRUE(SaveProfiles());
    EXPECT_NE(ProfileFile().find("Tibbet\n"), std::string::npos);
}

// A blank line at the end of the file is no profile, while a profile whose name is empty (the
// sign-in menu allows one) is read and written back.
TEST_F(ProfileTest, ABlankLastLineIsNoProfileButAnEmptyNameIs)
{
    const std::string settings = "1\n1\n1\n50\n50\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n";
    const struct
    {
        std::string file;
        Strings profiles;
    } cases[] = {
        {kExample + "\n", {"Zel"}},
        {kExample + "\n\n", {"Zel"}},
        {settings + "\n", {}},
        {settings + "\n1\n0\n0\n0\n0\n0\n0\n0\n0\n[player end]\n", {""}},
        {kExample + "\n1\n0\n0\n0\n0\n0\n0\n0\n0\n[player end]\n", {"Zel", ""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        ResetProfileState();
        folder.WriteFile(kProfileFileName, c.file);
        EXPECT_TRUE(LoadProfiles());
        Strings profiles;
        for (auto* node = GetProfiles().GetHead(); node != nullptr; node = node->next)
        {
            profiles.push_back(node->value->GetName().GetText());
        }
        EXPECT_EQ(profiles, c.profiles);
        SaveProfiles();
        const std::string written = ProfileFile();
        ResetProfileState();
        EXPECT_TRUE(LoadProfiles());
        EXPECT_EQ(GetProfiles().GetCount(), static_cast<int>(c.profiles.size()));
        SaveProfiles();
        EXPECT_EQ(ProfileFile(), written);
    }
}

// A control system the game does not have is read as the keyboard's, logged once, so that the
// keys work and nothing is logged every frame.
TEST_F(ProfileTest, AnUnknownControlSystemIsReadAsSystemZero)
{
    const std::string settings = "1\n1\n1\n50\n50\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n";
    const struct
    {
        const char* value;
        int32_t system;
        bool logged;
    } cases[] = {{"0", 0, false}, {"1", 1, false}, {"2", 2, false},
                 {"3", 0, true},  {"-1", 0, true}, {"2147483647", 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        ResetProfileState();
        Game::Get()->m_controlSystem = 1;
        folder.WriteFile(kProfileFileName,
                         settings + "Zel\n1\n0\n" + c.value + "\n0\n0\n0\n0\n0\n0\n[player end]\n");
        LogRecorder::Instance().Clear();
        ASSERT_TRUE(LoadProfiles());
        EXPECT_EQ(Game::Get()->m_controlSystem, c.system);
        EXPECT_EQ(GetProfileSettings().controlSystem, c.system);
        const std::string line = std::string("Unknown control system ") + c.value +
                                 " in the player profile file, using control system 0\r\n";
        EXPECT_EQ(Logged(), c.logged ? line : "");
    }
}

// A level's points count once; a league's points stop at 50, and the league is marked finished
// (and the next one begun) when it is next checked.
TEST_F(ProfileTest, LevelResultsAndFinishedLeagues)
{
    struct Step
    {
        const char* level;
        int32_t score;
        bool recorded;
        int32_t check; // CheckLeagueComplete's answer
        std::string after;
        int32_t total;
    };
    const Step steps[] = {
        {"Snack Bar", 2, true, 0, "2 0 0 in 0", 2},
        {"Snack Bar", 2, false, 0, "2 0 0 in 0", 2},
        {"Stagehand", 3, true, 0, "5 0 0 in 0", 5},
        {"Big One", 44, true, 0, "49 0 0 in 0", 49},
        {"Tutorial", 0, true, 0, "49 0 0 in 0", 49},
        {"Grip-it", 4, true, 1, "50f 0 0 in 1", 53},
        {"Pro One", 60, true, 1, "50f 50f 0 in 2", 113},
        {"Pro One", 60, false, 0, "50f 50f 0 in 2", 113},
        {"Star One", 50, true, 2, "50f 50f 50f in 2", 163},
        {"Star Two", 5, true, 0, "50f 50f 50f in 2", 168},
    };
    AddProfile("Tibbet");
    PlayerProfile& profile = *ProfileAt(0);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.level) + " " + step.after);
        SetCurrentLevelResult(step.level, step.score);
        EXPECT_EQ(profile.RecordLevelResult(), step.recorded);
        int32_t league = profile.GetLeague();
        const int32_t before = league;
        EXPECT_EQ(profile.CheckLeagueComplete(league), step.check);
        EXPECT_EQ(league, step.check == 1 ? before + 1 : before);
        EXPECT_EQ(LeaguesOf(profile), step.after);
        EXPECT_EQ(profile.GetTotalPoints(), step.total);
        EXPECT_EQ(Game::Get()->m_league, profile.GetLeague());
    }
    EXPECT_EQ(profile.GetLevelScore("Snack Bar"), 2);
    EXPECT_EQ(profile.GetLevelScore("snack bar"), 0);
    EXPECT_FALSE(profile.AddLevelResultIfNew("Snack Bar"));
    EXPECT_TRUE(profile.AddLevelResultIfNew("snack bar"));
    // Losing a league's points loses every level's score too.
    profile.ResetLeague(1);
    EXPECT_EQ(LeaguesOf(profile), "50f 0f 50f in 2");
    EXPECT_EQ(profile.GetLevelScore("Snack Bar"), 0);
    EXPECT_EQ(profile.GetLevelScore("Star One"), 0);
    EXPECT_TRUE(profile.IsLeagueComplete(0));
    EXPECT_FALSE(profile.IsLeagueComplete(1));
}

// Counts read from a file can be anything: adding a level's points to them stays in range.
TEST_F(ProfileTest, PointsNearTheLimitsOfAFileDoNotOverflow)
{
    folder.WriteFile(kProfileFileName,
                     "1\n1\n1\n50\n50\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n"
                     "Zel\n1\n2147483647\n0\n2147483647\n0\n-2147483648\n0\n0\n0\n"
                     "[player end]\n");
    ASSERT_TRUE(LoadProfiles());
    PlayerProfile& zel = *ProfileAt(0);
    SetCurrentLevelResult("Snack Bar", 2);
    EXPECT_TRUE(zel.RecordLevelResult());
    EXPECT_EQ(zel.GetTotalPoints(), 2147483647);
    EXPECT_EQ(zel.GetLeaguePoints(0), 50);
    zel.SetLeague(1);
    SetCurrentLevelResult("Stagehand", -3);
    EXPECT_TRUE(zel.RecordLevelResult());
    EXPECT_EQ(zel.GetLeaguePoints(1), INT32_MIN);
    EXPECT_EQ(zel.GetTotalPoints(), 2147483644);
}

TEST_F(ProfileTest, TheLeagueIsClampedAndCopiedToTheGame)
{
    PlayerProfile profile("Gorbo");
    for (const auto& [asked, kept] :
         {std::pair{1, 1}, std::pair{-3, 0}, std::pair{2, 2}, std::pair{7, 2}})
    {
        profile.SetLeague(asked);
        EXPECT_EQ(profile.GetLeague(), kept);
        EXPECT_EQ(Game::Get()->m_league, kept);
    }
}

// Signing in with a name that exists selects it and applies the shared volumes and control
// system; a new name makes a profile in the Amateur league at difficulty 1 and resets the shared
// options and volumes, which reach the sound interface only later.
TEST_F(ProfileTest, SelectingAnExistingOrANewProfile)
{
    folder.WriteFile(kProfileFileName,
                     "0\n0\n0\n80\n30\n2560\n2561\n57\n200\n208\n203\n205\n50\n20\n"
                     "Zel\n2\n9\n1\n9\n0\n0\n0\n0\n0\n[player end]\n");
    ASSERT_TRUE(LoadProfiles());
    sound.masterVolume = 1;
    sound.cdVolume = 1;
    Game::Get()->m_controlSystem = 0;
    EXPECT_TRUE(SelectProfile("Zel"));
    EXPECT_EQ(GetCurrentProfile(), ProfileAt(0));
    EXPECT_EQ(sound.masterVolume, 30);
    EXPECT_EQ(sound.cdVolume, 80);
    EXPECT_EQ(Game::Get()->m_controlSystem, 1);

    sound.masterVolume = 1;
    EXPECT_FALSE(SelectProfile("zel"));
    ASSERT_EQ(GetProfiles().GetCount(), 2);
    EXPECT_EQ(GetCurrentProfile(), ProfileAt(1));
    EXPECT_STREQ(GetCurrentProfile()->GetName(), "zel");
    EXPECT_EQ(GetCurrentProfile()->GetLeague(), 0);
    EXPECT_EQ(GetCurrentProfile()->GetDifficulty(), 1);
    const ProfileSettings& settings = GetProfileSettings();
    EXPECT_TRUE(settings.seeThrough && settings.layerOption && settings.animatedPortraits);
    EXPECT_EQ(settings.masterVolume, 50);
    EXPECT_EQ(settings.cdVolume, 50);
    EXPECT_EQ(sound.masterVolume, 1);
    EXPECT_EQ(Game::Get()->m_controlSystem, 1);
}

TEST_F(ProfileTest, DeletingTheCurrentProfileLeavesNoneCurrent)
{
    AddProfile("Zel");
    AddProfile("Gorbo");
    AddProfile("Zel");
    SelectProfile("Gorbo");
    DeleteProfile("Nobody");
    EXPECT_EQ(GetProfiles().GetCount(), 3);
    DeleteProfile("Zel");
    ASSERT_EQ(GetProfiles().GetCount(), 2);
    EXPECT_STREQ(ProfileAt(0)->GetName(), "Gorbo");
    EXPECT_STREQ(GetCurrentProfile()->GetName(), "Gorbo");
    DeleteProfile("Gorbo");
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    DeleteProfile("Zel");
    EXPECT_TRUE(GetProfiles().IsEmpty());
}

} // namespace
