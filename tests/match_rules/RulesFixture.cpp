/*
 * Builds the small world in which the match rules are tested and records what happens there. The
 * constructor writes art and flag files, starts a game flow in the playing state and points the
 * global Game at the fixture's own events and world; the destructor undoes this. LoadRulesLevel
 * turns lists of boundaries and things into level files, loads them and finishes the load, after
 * which tests spawn objects or walk characters. Reports from the world reach RecordingEvents,
 * which writes a text line for each and usually hands it on to the local game events. Regions must
 * be written before the first load, and pointers into a world end with NewWorld.
 */
#include "RulesFixture.h"

#include "SharedArt.h"

#include "world/objects/Flag.h"
#include "world/objects/PaintSoapPickup.h"
#include "world/objects/Powerup.h"

#include "app/flow/GameFlow.h"
#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "app/match/Tutorial.h"
#include "characters/Character.h"

#include <algorithm>

namespace RulesTest
{

namespace
{

// A report may come without a character; it is then written as "none" rather than read through a
// null pointer.
std::string Id(const Character* character)
{
    return character ? std::to_string(character->GetId()) : "none";
}

std::string TeamOf(const Flag* flag)
{
    return flag ? std::to_string(flag->GetTeam()) : "none";
}

Bytes FlagAnimation()
{
    std::vector<IsoFrame> frames(2);
    for (IsoFrame& frame : frames)
    {
        frame.boxes = {kFlagBox};
    }
    Bytes bytes = AnimBytes(frames, 1, 32, 64, 10);
    // The iso part is built from the same frames and follows the animation's bytes directly, so
    // both describe the same boxes.
    ImageTest::Append(bytes, IsoPartBytes(frames));
    return bytes;
}

// Animations 0 and 203 share one file, and the team is carried by a property alone. The two flags
// thus differ only in name and team.
Bytes FlagBase(const std::string& name, int32_t team)
{
    return BaseObjectBytes("ClassTypeFlag", name, 0, {{0, "r\\flag.anm"}, {203, "r\\flag.anm"}},
                           IntKeyList({{Flag::kTeamProperty, team}}));
}

} // namespace

Properties AllSpawnParameters()
{
    // Where three keys belong together they run by difficulty from 0. The fixture plays at
    // difficulty 2, so the wait is key 8's 16 seconds, seen on the world clock as 16000.
    return {{3, 30},   {4, 25},   {5, 20},   {6, 8},    {7, 12},   {8, 16},  {9, 0},
            {10, 100}, {11, 100}, {12, 100}, {13, 100}, {14, 100}, {15, 100}};
}

// Game events

void RecordingEvents::FlagDropped(Character* character, Flag* flag, int32_t x, int32_t y)
{
    // As in the other handlers, the line is written before the base class acts. Ids and teams are
    // read before the effect can change or remove the objects, and anything reported in turn comes
    // later in the journal.
    Note("dropped " + TeamOf(flag) + " by " + Id(character) + " at " + std::to_string(x) + "," +
         std::to_string(y));
    if (apply)
    {
        LocalGameEvents::FlagDropped(character, flag, x, y);
    }
}

void RecordingEvents::FlagCaptured(Character* character)
{
    Note("captured by " + Id(character));
    if (apply)
    {
        LocalGameEvents::FlagCaptured(character);
    }
}

void RecordingEvents::FlagReturned(Flag* flag, Character* character)
{
    Note("returned " + TeamOf(flag) + " by " + Id(character));
    if (apply)
    {
        LocalGameEvents::FlagReturned(flag, character);
    }
}

void RecordingEvents::FlagTaken(Flag* flag, Character* character)
{
    Note("taken " + TeamOf(flag) + " by " + Id(character));
    if (apply)
    {
        LocalGameEvents::FlagTaken(flag, character);
    }
}

void RecordingEvents::PaintPickupTaken(PaintSoapPickup* pickup, Character* character)
{
    Note("paint taken by " + Id(character));
    if (apply)
    {
        LocalGameEvents::PaintPickupTaken(pickup, character);
    }
}

void RecordingEvents::SoapPickupTaken(PaintSoapPickup* pickup, Character* character)
{
    Note("soap taken by " + Id(character));
    if (apply)
    {
        LocalGameEvents::SoapPickupTaken(pickup, character);
    }
}

void RecordingEvents::PowerupTaken(Powerup* powerup, Character* character)
{
    Note("powerup taken by " + Id(character));
    if (apply)
    {
        LocalGameEvents::PowerupTaken(powerup, character);
    }
}

// Two switches meet here: applyEffect is the game's own argument and is recorded and passed on
// unchanged, while apply is the test's choice whether the base class acts at all.
void RecordingEvents::PowerupDropped(Powerup* powerup, Character* character, bool applyEffect)
{
    Note("powerup dropped by " + Id(character) +
         (applyEffect ? " with effect" : " without effect"));
    if (apply)
    {
        LocalGameEvents::PowerupDropped(powerup, character, applyEffect);
    }
}

// Moves and the two spawn reports below are only recorded; apply has no bearing on them.
void RecordingEvents::FlagMoved(Flag* flag, int32_t direction)
{
    Note("moved " + TeamOf(flag) + " " + std::to_string(direction));
}

void RecordingEvents::PowerupSpawned(Powerup*, int32_t x, int32_t y)
{
    Note("powerup spawned at " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingEvents::PaintSoapSpawned(PaintSoapPickup*, int32_t x, int32_t y)
{
    Note("refill spawned at " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingEvents::FlagReturnedHome(Flag* flag)
{
    Note("home " + TeamOf(flag));
    if (apply)
    {
        LocalGameEvents::FlagReturnedHome(flag);
    }
}

bool RecordingEvents::Has(const std::string& entry) const
{
    return Count(entry) > 0;
}

int RecordingEvents::Count(const std::string& entry) const
{
    // Entries are compared as whole strings, so "paint taken by 1" does not count "paint taken by
    // 10".
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

// The fixture

struct RulesFixture::Frame : GameFlowFrame
{
    // Time stands at 0 and stopping or resuming the clock does nothing; tests move WorldClock
    // themselves instead.
    uint32_t GetTime() override { return 0; }
    void StopClock() override {}
    void ResumeClock() override {}
    Karvo::KGfxMovie* CreateMovie() override { return nullptr; }
    Karvo::KGfxSurface* GetBackBuffer() override { return nullptr; }
    bool HasKeyboardInput() override { return false; }
    bool IsPrimaryButtonPressed() override { return false; }
    void ShowCursor(bool) override {}

    // The game flow is constructed with these options and with the frame itself, so the frame has
    // to exist before the flow and outlive it.
    CommandLineOptions options;
};

RulesFixture::RulesFixture() : m_frame(std::make_unique<Frame>())
{
    for (const SampleData::ResourceGroup& group : SampleData::MakeSharedArt())
    {
        group.Write(m_resources.Folder());
    }
    m_resources.Archive("r.a", {{"flag.anm", FlagAnimation()}});
    m_resources.Archive(
        "r.o", {{"flag1.bobj", FlagBase("flag1", 1)}, {"flag2.bobj", FlagBase("flag2", 2)}});
    m_flow = std::make_unique<GameFlow>(*m_frame, m_frame->options);
    // Set directly, without going through menus or loading, so that a captured flag has a running
    // match to end.
    m_flow->m_state = GameFlow::Playing;
    Game* game = Game::Get();
    // Game gets plain pointers to objects the fixture owns. NewWorld must renew the world pointer,
    // and the destructor clears both.
    game->m_gameEvents = &m_events;
    game->m_world = m_world.get();
    game->m_team2 = false;
    // Moving objects take 0.25 units a millisecond at this difficulty.
    game->m_difficulty = 2;
    // This option is global, so it is reset here and again in the destructor; a test that forces a
    // pickup cannot influence the next one.
    ForcedPickupOption = ForcedPickup{};
}

RulesFixture::~RulesFixture()
{
    Game* game = Game::Get();
    game->m_gameEvents = nullptr;
    game->m_world = nullptr;
    game->m_tutorial = false;
    Tutorial::Destroy();
    ForcedPickupOption = ForcedPickup{};
    m_world.reset();
    // Members are destroyed in reverse order of declaration, which would free m_frame before
    // m_flow. Resetting the flow here lets it go while its frame still exists.
    m_flow.reset();
}

void RulesFixture::WriteRegions(const Properties& paintSoap, const Properties& powerups)
{
    m_regionsWritten = true;
    m_resources.Archive(
        "triggers.o",
        {{"paintsoapregion.bobj", BaseObjectBytes("ClassTypePaintSoapREGION", "paintsoapregion", 0,
                                                  {}, IntKeyList(paintSoap))},
         {"powerupregion.bobj", BaseObjectBytes("ClassTypePowerupREGION", "powerupregion", 0, {},
                                                IntKeyList(powerups))}});
}

void RulesFixture::WritePaintSoapRegionOnly(const Properties& paintSoap)
{
    // Marks the regions as written although the powerup region is absent; otherwise LoadRulesLevel
    // would add both with default parameters.
    m_regionsWritten = true;
    m_resources.Archive(
        "triggers.o",
        {{"paintsoapregion.bobj", BaseObjectBytes("ClassTypePaintSoapREGION", "paintsoapregion", 0,
                                                  {}, IntKeyList(paintSoap))}});
}

void RulesFixture::LoadRulesLevel(const std::vector<Boundary>& boundaries,
                                  const std::vector<Thing>& things)
{
    if (!m_regionsWritten)
    {
        WriteRegions(AllSpawnParameters(), AllSpawnParameters());
    }
    // Records name their base by its index in this list. The boundary base comes first, which is
    // why boundary records use 0.
    std::vector<std::string> bases = {kBoundary};
    std::vector<Bytes> records;
    for (const Boundary& boundary : boundaries)
    {
        records.push_back(PlainRecord(0, boundary.x, boundary.y, boundary.width, boundary.length));
    }
    for (const Thing& thing : things)
    {
        auto known = std::find(bases.begin(), bases.end(), thing.base);
        if (known == bases.end())
        {
            // Inserting may move the vector's storage, so the iterator is taken from the result.
            // Each base is listed once: two different heroes get indices 1 and 2, and a second
            // thing of the first hero's base gets 1 again.
            known = bases.insert(bases.end(), thing.base);
        }
        records.push_back(
            AnimatedRecord(static_cast<uint16_t>(known - bases.begin()), thing.x, thing.y));
    }
    LevelText("t.off", "0 , 0 , 0 , 5\n");
    Module("m0.ddrv", bases, records);
    LevelText("t.pbl", "t.off\n0 , \"m0.ddrv\"\n");
    ASSERT_EQ(m_world->LoadLevel("t.pbl", LevelsFolder().c_str()), 0);
    // Seeding after the load keeps random draws made while loading from shifting later results.
    GameRandom::Seed(m_seed);
    // More than logging: this call finishes the load, and without it there would be no spawn
    // points to test.
    m_world->LogLevelStats();
}

Flag* RulesFixture::TeamFlag(int32_t team) const
{
    return m_world->GetTeamFlag(team);
}

void RulesFixture::Walk(Character* character, int32_t stepAction, int frames)
{
    character->SetOwnController(&m_walker);
    m_walker.SetCharacter(character);
    // The script queues the same step each time the controller is asked, so the character keeps
    // walking for all the frames.
    m_walker.script = [stepAction](ScriptedController& controller)
    { controller.QueueAction(stepAction); };
    Frames(character, frames);
    // Character and walker let go of each other afterwards, so NewWorld can destroy the character
    // without leaving the walker a pointer to it.
    m_walker.script = nullptr;
    character->SetOwnController(nullptr);
    m_walker.SetCharacter(nullptr);
}

void RulesFixture::NewWorld()
{
    // Assigning destroys the former world with its characters, teams and refills. Files, written
    // regions and the journal stay as they were.
    m_world = std::make_unique<World>();
    m_world->Initialise("test");
    Game::Get()->m_world = m_world.get();
}

} // namespace RulesTest
