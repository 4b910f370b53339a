// The game object's level: its start with the world, the teams and their controllers and the
// game events of the mode, and its end with the statistics.

#include "app/match/Game.h"

#include "app/flow/RegistrySettings.h"
#include "app/match/LoadBar.h"
#include "app/match/OverheadView.h"
#include "app/match/PointInRect.h"
#include "app/match/SquadFactory.h"
#include "app/match/Tutorial.h"
#include "app/match/WorldWindow.h"
#include "app/sound/GameSoundManager.h"
#include "characters/Character.h"
#include "characters/HardwareController.h"
#include "characters/Squad.h"
#include "characters/ai/HubNetwork.h"
#include "characters/ai/PatrollingAI.h"
#include "characters/ai/StrikerAI.h"
#include "net/LocalGameEvents.h"
#include "net/NetworkController.h"
#include "net/NetworkGameEvents.h"
#include "net/NetworkSession.h"

#include "world/DrawList.h"
#include "world/World.h"

#include "Sys/KSysApp.h"
#include "Sys/KSysLog.h"

#include <cstdint>
#include <initializer_list>

using Karvo::KSysClassRecord;

namespace
{

// The computer controllers and brains by variant: the training level's, then leagues 0 to 2.
struct Variant
{
    // Class of the controllers for the first places of a computer squad, as many as its striker
    // count.
    const KSysClassRecord* striker;
    // Class of the controllers for the remaining computer places.
    const KSysClassRecord* patroller;
    // Kind of squad that CreateComputerSquad asks the factory for.
    SquadFactory::Kind brain;
};

const Variant& VariantOf(bool tutorial, int32_t league)
{
    // Built on the first call and kept, so the references returned stay valid after the caller
    // changes m_tutorial or m_league.
    static const Variant kVariants[] = {
        {KSYS_CLASS(TutorialStrikerAI), KSYS_CLASS(TutorialPatrollingAI),
         SquadFactory::TutorialBrain},
        {KSYS_CLASS(AmateurStrikerAI), KSYS_CLASS(AmateurPatrollingAI), SquadFactory::AmateurBrain},
        {KSYS_CLASS(ProfessionalStrikerAI), KSYS_CLASS(ProfessionalPatrollingAI),
         SquadFactory::ProfessionalBrain},
        {KSYS_CLASS(AllStarStrikerAI), KSYS_CLASS(AllStarPatrollingAI), SquadFactory::AllStarBrain},
    };
    if (tutorial)
    {
        return kVariants[0];
    }
    // Any other league plays as the Pro league.
    return league >= 0 && league <= 2 ? kVariants[1 + league] : kVariants[2];
}

void ShowCursor(bool show)
{
    if (Karvo::KSysApp* app = Karvo::KSysApp::GetApp())
    {
        app->ShowCursor(show);
    }
}

constexpr int32_t kAllStarLeague = 2;
constexpr int32_t kFullAccuracy = 100;

} // namespace

// Tests the point against the four sides. With x 10, y 20, width 30 and length 40, the point (13,
// 33) is inside, but (10, 33) gives length * 0 for the left side and is out. The comparisons are
// strict, so a point on an edge is outside, and a rectangle with zero width or length holds no
// point.
bool IsPointInRect(int32_t px, int32_t py, const World::Rectangle& rect)
{
    // The sums and products are taken in 64 bits, where 32-bit coordinates and sizes could
    // overflow.
    const int64_t width = rect.width;
    const int64_t length = rect.length;
    return width * (py - int64_t{rect.y}) > 0 && length * (rect.x + width - px) > 0 &&
           width * (rect.y + length - py) > 0 && length * (px - int64_t{rect.x}) > 0;
}

// Level start

int32_t Game::LoadLevel()
{
    // For a network game the match flag and the second villain are left as they were set before.
    if (!m_networkGame)
    {
        m_matchRunning = true;
        m_secondVillain = m_league == kAllStarLeague;
        if (m_tutorial)
        {
            Tutorial::Create();
        }
    }
    GetHardwareController()->SetControlSettings(this);
    ShowCursor(false);
    LoadBar::Create();

    // A world left by a level that failed to load goes first.
    delete m_world;
    m_world = new World();
    // The tutorial flag and the progress callback are handed over before the loading that follows.
    m_world->SetTutorial(m_tutorial);
    m_world->SetLoadProgress(&LoadBar::Progress);
    Karvo::KSysString folder;
    RegistrySettings::Get()->GetDataPath(folder, RegistrySettings::LevelsFolder);
    folder += "\\";
    if (m_world->LoadLevel(m_levelFileName.GetText(), folder.GetText()) != 0)
    {
        Karvo::KSysLog("Could not load level file");
        // A negative result reports the failure; 1 at the end means the level is ready. m_inGame
        // is not set on this path, so EndGame would return early.
        return -2;
    }
    LoadBar::Free();
    ShowCursor(true);
    m_world->LogLevelStats();
    m_world->SetViewRect({kViewLeft, 0, kViewRight, kViewBottom});
    HubNetwork::Get()->Load();

    // Squads can be made only now, because AddToSquad takes its characters from the loaded world.
    // A network game leaves its characters to the session and picks its events by role; with no
    // session it gets the client's.
    if (m_networkGame)
    {
        NetworkSession* session = GetNetworkSession();
        if (session)
        {
            session->SetUpLocalCharacters(false);
        }
        if (session && session->m_isHost)
        {
            CreateHostEvents();
        }
        else
        {
            CreateClientEvents();
        }
    }
    else if (!m_team2)
    {
        // The player starts as character 0 or 5, the first id given, and the computer team has one
        // striker and two patrollers. In both single-player branches the squad of ids 0 to 2
        // enters m_squads first.
        CreateLocalSquad(0, 1, 2);
        CreateComputerSquad(1, 5, 4, 3);
        CreateLocalEvents();
    }
    else
    {
        CreateComputerSquad(1, 0, 1, 2);
        CreateLocalSquad(5, 4, 3);
        CreateLocalEvents();
    }

    SetLeftCursor();
    ShowCursor(true);
    CreateSidePanels();
    // Must follow the squads, since the view takes its character from the local one.
    m_world->SetCurrentCharacter(m_localSquad ? m_localSquad->GetCurrentCharacter() : nullptr);
    OpenWorldWindow();
    m_inGame = true;
    if (m_networkGame)
    {
        if (NetworkSession* session = GetNetworkSession())
        {
            // Sent once the world, events, panels and window exist, so the session is told when
            // this side is set up.
            session->SendClientReady();
        }
    }
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->PlayCdTrack(m_levelCdTrack);
    }
    m_statistics.SetSize(0);
    GetHardwareController()->Reset();
    return 1;
}

// Game events

void Game::CreateLocalEvents()
{
    // The game owns its events object. Deleting the old one first lets these three methods replace
    // each other's; deleting null does nothing.
    delete m_gameEvents;
    m_gameEvents = new LocalGameEvents();
}

void Game::CreateHostEvents()
{
    delete m_gameEvents;
    m_gameEvents = new HostGameEvents();
}

void Game::CreateClientEvents()
{
    delete m_gameEvents;
    m_gameEvents = new ClientGameEvents();
}

// Squads

void Game::SetSquadFactory(SquadFactory* factory)
{
    // Null brings back the default factory. The pointer is kept as given, so the factory must
    // outlive its use by Factory.
    m_squadFactory = factory;
}

SquadFactory& Game::Factory()
{
    static SquadFactory s_default;
    return m_squadFactory ? *m_squadFactory : s_default;
}

// Makes a squad and puts it in m_squads, from where DeleteControllers deletes it. When the factory
// gives null, nothing is listed and the caller gets null.
Squad* Game::AddSquad(int32_t kind)
{
    Squad* squad = Factory().MakeSquad(static_cast<SquadFactory::Kind>(kind));
    if (squad)
    {
        m_squads.AddTail(squad);
    }
    return squad;
}

// Joins a character to a squad with a controller of the given class, or with the shared hardware
// controller when the class is null. A missing character or controller skips the id.
void Game::AddToSquad(Squad* squad, int32_t id, const KSysClassRecord* controllerClass, bool& first)
{
    Character* character = m_world ? m_world->GetCharacter(id) : nullptr;
    if (!character)
    {
        return;
    }
    Controller* controller =
        controllerClass ? Factory().MakeController(controllerClass) : GetHardwareController();
    if (!controller)
    {
        return;
    }
    squad->AddCharacter(controller, character, first);
    // Cleared only after a member has joined, so if the leading id is skipped the next one is
    // added as the first.
    first = false;
}

// The player takes a; b and c get the league's patrolling controllers. An id of kNoCharacter ends
// the list, so an empty b drops c as well.
void Game::CreateLocalSquad(int32_t a, int32_t b, int32_t c)
{
    Squad* squad = AddSquad(m_tutorial ? SquadFactory::TrainingSquad : SquadFactory::PlainSquad);
    if (!squad)
    {
        return;
    }
    m_localSquad = squad;
    // The team-mates play the league's controllers even on the training level.
    const bool tutorial = m_tutorial;
    // The flag is off until the squad is complete and is then put back. EndLevel needs it, as it
    // destroys the Tutorial only while the flag is set.
    m_tutorial = false;
    const Variant& variant = VariantOf(m_tutorial, m_league);
    bool first = true;
    AddToSquad(squad, a, nullptr, first);
    for (int32_t id : {b, c})
    {
        if (id == kNoCharacter)
        {
            break;
        }
        AddToSquad(squad, id, variant.patroller, first);
    }
    m_tutorial = tutorial;
}

// Gives the first ids strikers and the rest patrollers: with one striker and ids 5, 4, 3,
// character 5 is the striker and 4 and 3 patrol. The squad's brain follows the league, except in a
// network game with two or more strikers.
void Game::CreateComputerSquad(int32_t strikers, int32_t a, int32_t b, int32_t c)
{
    const Variant& variant = VariantOf(m_tutorial, m_league);
    const bool networkBrain = m_networkGame && strikers >= 2;
    Squad* squad = AddSquad(networkBrain ? SquadFactory::NetworkBrain : variant.brain);
    if (!squad)
    {
        return;
    }
    bool first = true;
    int32_t place = 0;
    for (int32_t id : {a, b, c})
    {
        if (id == kNoCharacter)
        {
            break;
        }
        AddToSquad(squad, id, place < strikers ? variant.striker : variant.patroller, first);
        // Counts the id even when AddToSquad skipped it, so a striker's place is not passed on to
        // the next character.
        ++place;
    }
}

// The player holds place 1 of the striker count. With two strikers, b at place 2 becomes a striker
// and c at place 3 patrols; with one, both patrol.
void Game::CreateNetworkLocalSquad(int32_t strikers, int32_t a, int32_t b, int32_t c)
{
    Squad* squad = AddSquad(SquadFactory::NetworkLocalSquad);
    if (!squad)
    {
        return;
    }
    m_localSquad = squad;
    const Variant& variant = VariantOf(m_tutorial, m_league);
    bool first = true;
    AddToSquad(squad, a, nullptr, first);
    int32_t place = 1;
    for (int32_t id : {b, c})
    {
        if (id == kNoCharacter)
        {
            break;
        }
        ++place;
        AddToSquad(squad, id, strikers >= place ? variant.striker : variant.patroller, first);
    }
}

// The striker count and the last id are ignored: the squad has a and, if present, b, both as
// strikers.
void Game::CreateNetworkComputerSquad(int32_t, int32_t a, int32_t b, int32_t)
{
    Squad* squad = AddSquad(SquadFactory::NetworkComputerBrain);
    if (!squad)
    {
        return;
    }
    const Variant& variant = VariantOf(m_tutorial, m_league);
    bool first = true;
    AddToSquad(squad, a, variant.striker, first);
    if (b != kNoCharacter)
    {
        AddToSquad(squad, b, variant.striker, first);
    }
}

// Takes up to five characters, which are driven by network controllers instead of the player or a
// computer brain. The first kNoCharacter ends the list.
void Game::CreateRemoteSquad(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    Squad* squad = AddSquad(SquadFactory::RemoteSquad);
    if (!squad)
    {
        return;
    }
    bool first = true;
    for (int32_t id : {a, b, c, d, e})
    {
        if (id == kNoCharacter)
        {
            break;
        }
        AddToSquad(squad, id, KSYS_CLASS(NetworkController), first);
    }
}

// The current character decides; without a squad or character the chosen side, m_team2, does.
int32_t Game::GetLocalTeam()
{
    const Character* current = m_localSquad ? m_localSquad->GetCurrentCharacter() : nullptr;
    if (current)
    {
        return current->GetTeam();
    }
    return m_team2 ? 2 : 1;
}

// Level end

void Game::EndGame(bool normalEnd)
{
    // Done even when no level is running, so the arrow is back for the menus in either case.
    SetLeftCursor();
    if (!m_inGame)
    {
        return;
    }
    if (m_networkGame && !normalEnd)
    {
        if (NetworkSession* session = GetNetworkSession())
        {
            session->Leave();
        }
    }
    // The results are read from the world and the local squad, both of which EndLevel clears, so
    // this step must come first.
    CollectStatistics(normalEnd);
    // A network game that ended normally keeps its flag for the menus that follow.
    EndLevel(normalEnd);
    GetHardwareController()->SetCharacter(nullptr);
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->ResetAmbientSounds();
        sound->PlayCdTrack(kMenuCdTrack);
    }
    if (DrawList* drawList = DrawList::GetGlobal())
    {
        drawList->ReleaseAndRestoreVideo();
    }
    OverheadView::Destroy();
    CloseWorldWindow();
    DestroySidePanels();
}

// Fills the match result, the local team and one record per character id for the screens after the
// level. A level broken off has no result; otherwise the local team's captures decide.
void Game::CollectStatistics(bool normalEnd)
{
    const int32_t localTeam = GetLocalTeam();
    if (!normalEnd)
    {
        m_matchResult = NoResult;
    }
    else
    {
        const int32_t captures = m_world ? m_world->GetTeamStatus(localTeam).GetCaptures() : 0;
        m_matchResult = captures < kWinningCaptures ? Lost : Won;
    }
    m_localTeamAtEnd = localTeam;
    // One record per id, also for an empty slot: the results read them by id.
    m_statistics.SetSize(0);
    for (int32_t id = 0; id < World::kCharacterCount; ++id)
    {
        const Character* character = m_world ? m_world->GetCharacter(id) : nullptr;
        // A character who fired no shot, like an empty slot, keeps an accuracy of 100, which also
        // avoids a division by zero.
        Statistics record = {0, 0, kFullAccuracy, 0};
        if (character)
        {
            const int32_t shots = character->GetShotsTally();
            record.captures = character->GetCaptures();
            record.timesCovered = character->GetTimesCovered();
            record.shots = shots;
            if (shots != 0)
            {
                const float share =
                    static_cast<float>(character->GetHitsTally()) / static_cast<float>(shots);
                // The fraction is cut off, not rounded: 2 hits from 3 shots give 66.
                record.accuracy = static_cast<int32_t>(share * 100.0f);
            }
        }
        m_statistics.Add(record);
    }
}

// Takes the level down and resets its state so that the next one starts afresh. The results
// gathered by CollectStatistics are left in place.
void Game::EndLevel(bool keepNetwork)
{
    // Controllers go before the world, because they are found through its characters.
    DeleteControllers(true);
    if (m_tutorial)
    {
        // Must run before m_tutorial is cleared further down.
        Tutorial::Destroy();
    }
    delete m_world;
    m_world = nullptr;
    m_inGame = false;
    OverheadViewShown = false;
    m_localSquad = nullptr;
    m_matchRunning = false;
    m_paused = false;
    m_chatEntry = false;
    if (!keepNetwork)
    {
        m_networkGame = false;
    }
    delete m_gameEvents;
    m_gameEvents = nullptr;
    m_tutorial = false;
    m_messagePending = false;
    for (int32_t team = 0; team < 2; ++team)
    {
        m_flagBlink[team] = false;
        m_flagStatus[team] = 0;
    }
    m_lastBlinkTime = 0;
    m_blinkPhase = false;
}

// Deletes the squads, then the controllers of the world's characters, setting each pointer to null
// so that none is left to a deleted controller. With releaseCharacters false the override
// controllers are not touched. Without a world only the squads go.
void Game::DeleteControllers(bool releaseCharacters)
{
    while (!m_squads.IsEmpty())
    {
        delete m_squads.RemoveHead();
    }
    m_localSquad = nullptr;
    // The hardware controller is shared and outlives the level, so it is detached here and left
    // out of both deletions below.
    Controller* human = GetHardwareController();
    human->SetCharacter(nullptr);
    for (int32_t id = 0; m_world && id < World::kCharacterCount; ++id)
    {
        Character* character = m_world->GetCharacter(id);
        if (!character)
        {
            continue;
        }
        if (releaseCharacters)
        {
            Controller* walker = character->GetOverrideController();
            if (walker && walker != human)
            {
                delete walker;
            }
            character->SetOverrideController(nullptr);
        }
        Controller* own = character->GetOwnController();
        if (own && own != human)
        {
            delete own;
        }
        character->SetOwnController(nullptr);
    }
}
