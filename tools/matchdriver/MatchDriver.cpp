/*
 * Sets up a whole game in memory and steps it by hand. The constructor saves process state in
 * Environment, creates the Display and calls Load, which writes the art and levels, points the
 * settings at them, loads the level and puts scripted controllers on its characters. Each Step
 * then moves the stopwatch on, updates the world and draws it into the back page, from which
 * GetPixels and WriteBmp read. The game object, draw list, stopwatch and settings belong to the
 * process, so the destructor takes down the world first, then the display, then the environment.
 */
#include "MatchDriver.h"
#include "TreePaths.h"

#include "CharacterArt.h"
#include "LevelArt.h"
#include "Levels.h"
#include "SampleTree.h"
#include "SharedArt.h"

#include "world/DrawList.h"
#include "world/World.h"
#include "world/art/DbxImage.h"
#include "world/art/ResourceDatabase.h"
#include "world/art/SprindleBinding.h"

#include "app/flow/GameRandom.h"
#include "app/flow/RegistrySettings.h"
#include "app/match/Game.h"
#include "app/match/SquadFactory.h"
#include "characters/Character.h"
#include "characters/HardwareController.h"
#include "characters/Squad.h"

#include "Gfx/KGfxDX6Interface.h"
#include "Gfx/KGfxDX6System.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxSurface.h"
#include "Sys/KSysStopwatch.h"
#include "platform/display/TestDisplayBackend.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace MatchDriver
{

namespace
{

constexpr platform::window::WindowHandle kWindow = 0x4D;

// A folder of its own below the system's temporary folder, removed with the object.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "daubrix-match-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place. When it fails, m_path stays empty,
        // which TreeFolder takes as a failure.
        if (mkdtemp(pattern.data()) != nullptr)
        {
            m_path = pattern;
        }
    }
    ~TemporaryFolder()
    {
        if (!m_path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

bool WriteTree(const std::string& root)
{
    const std::string resources = root + "/" + SampleData::kResourceFolder;
    const std::string levels = root + "/" + SampleData::kLevelsFolder;
    std::error_code error;
    std::filesystem::create_directories(resources, error);
    std::filesystem::create_directories(levels, error);
    if (error)
    {
        return false;
    }
    for (const auto& groups :
         {SampleData::MakeSharedArt(), SampleData::MakeCharacterArt(), SampleData::MakeLevelArt()})
    {
        for (const SampleData::ResourceGroup& group : groups)
        {
            if (!group.Write(resources))
            {
                return false;
            }
        }
    }
    return SampleData::WriteLevels(levels);
}

// Squads without brains and controllers that wait for their scripts: nothing of the level's
// computer players moves a character the script does not.
class ScriptedSquadFactory : public SquadFactory
{
public:
    Squad* MakeSquad(Kind) override { return new (std::nothrow) Squad(); }
    Controller* MakeController(const Karvo::KSysClassRecord*) override
    {
        return new ScriptedController();
    }
};

} // namespace

// What the match borrows from the process and gives back at its end.
struct Match::Environment
{
    Environment()
    {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // An unset variable and an empty one are told apart, so that the destructor restores the
        // right state. The text is copied because setenv may invalidate the pointer from getenv.
        hadConfig = config != nullptr;
        oldConfig = config ? config : "";
    }

    ~Environment()
    {
        if (DrawList* drawList = DrawList::GetGlobal())
        {
            drawList->SetHardwareMode(hardwareBefore);
        }
        // The stopwatch and the factory are members of this object, so the process must let go of
        // them here, before the members are destroyed.
        World::SetStopwatch(nullptr);
        Game::Get()->SetSquadFactory(nullptr);
        RegistrySettings::Destroy();
        if (hadConfig)
        {
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    TemporaryFolder config;
    bool hadConfig = false;
    std::string oldConfig;
    Karvo::KSysStopwatch stopwatch;
    ScriptedSquadFactory factory;
    bool hardwareBefore = false;
    std::unique_ptr<ResourceDatabase> database; // when the process has none of its own
};

// A full-screen 640 x 480 5-6-5 display in memory.
struct Match::Display
{
    ~Display()
    {
        // The draw list's copies are surfaces of this display.
        if (DrawList* drawList = DrawList::GetGlobal())
        {
            drawList->ReleaseVideoSurfaces();
        }
        // Members are destroyed after this body, in reverse order, so the system goes while the
        // backend is still installed, and the backend itself goes last.
        delete system;
    }

    bool Open()
    {
        system = new Karvo::KGfxDX6System;
        if (!system->Init())
        {
            return false;
        }
        display = static_cast<Karvo::KGfxDX6Interface*>(system->CreateInterface(kWindow));
        Karvo::KGfxModeRequest request;
        request.width = kWidth;
        request.height = kHeight;
        request.bitsPerPixel = 16;
        request.fullScreen = true;
        request.pages = 2;
        // Open gives 0 on success. The format is checked because GetPixels reads the page as
        // 16-bit 5-6-5 words.
        return display && display->Open(request) == 0 && display->GetBackPage() &&
               display->GetBackPage()->GetDesc().GetPixelFormat() == Karvo::KGfxPixelFormat565;
    }

    platform::display::TestDisplayBackend backend;
    platform::display::ScopedBackend installed{backend};
    Karvo::KGfxDX6System* system = nullptr;
    Karvo::KGfxDX6Interface* display = nullptr;
};

const std::string& Match::TreeFolder()
{
    static TemporaryFolder s_folder;
    // Initialised on the first call, after s_folder, so the tree is written once; a failure is
    // remembered as well, and later calls then give the empty string. The folder is removed when
    // the process exits normally.
    static const bool s_written = !s_folder.Path().empty() && WriteTree(s_folder.Path());
    static const std::string s_none;
    return s_written ? s_folder.Path() : s_none;
}

Match::Match(const MatchOptions& options)
    : m_environment(std::make_unique<Environment>()), m_display(std::make_unique<Display>()),
      m_frameTime(options.frameTime), m_nextTime(options.startTime),
      m_placements(options.placements)
{
    m_loaded = Load(options);
}

Match::~Match()
{
    Game* game = Game::Get();
    game->EndGame(false);
    // A level that failed to load leaves its world behind.
    delete game->m_world;
    // Cleared because the game object outlives this match, and the next one would find a dangling
    // pointer.
    game->m_world = nullptr;
    m_display.reset();
    m_environment.reset();
}

bool Match::Load(const MatchOptions& options)
{
    const std::string& tree = TreeFolder();
    if (tree.empty())
    {
        m_error = "the level tree could not be written";
        return false;
    }
    if (!m_display->Open())
    {
        m_error = "the memory display did not open";
        return false;
    }
    if (!GetSprindle().IsLoaded() && !BindSprindle(MATCH_SPRINDLE_LIBRARY))
    {
        m_error = "Sprindle did not load";
        return false;
    }
    DbxImage::Register();
    DrawList::CreateGlobal();
    m_environment->hardwareBefore = DrawList::GetGlobal()->IsHardwareMode();
    DrawList::GetGlobal()->SetHardwareMode(options.hardware);

    // A database the process already has is used and kept; one made here is deleted with
    // m_environment.
    if (ResourceDatabase::GetInstance() == nullptr)
    {
        m_environment->database = std::make_unique<ResourceDatabase>();
    }
    ResourceDatabase::GetInstance()->GetDataDrive().AddSearchPath(
        (tree + "/" + SampleData::kResourceFolder).c_str());

    // The installation's settings key names the levels folder.
    const std::string& config = m_environment->config.Path();
    // The variable is set before the old settings object is dropped, so that the object Get makes
    // next finds its key file under the temporary folder.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    RegistrySettings::Destroy();
    const std::filesystem::path key(RegistrySettings::Get()->GetKeyFilePath());
    std::error_code error;
    std::filesystem::create_directories(key.parent_path(), error);
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // LoadLevel runs. For a tree at /tmp/t the line reads Paths\Levels=/tmp/t.
    std::ofstream(key) << "Paths\\Levels=" << tree << "\n";

    // Stopped, so that time moves only when Update sets it and does not depend on the machine's
    // speed.
    m_environment->stopwatch.Stop();
    m_environment->stopwatch.SetElapsed(0);
    World::SetStopwatch(&m_environment->stopwatch);
    GameRandom::Seed(options.seed);

    Game* game = Game::Get();
    game->m_levelFileName = (options.level + ".pbl").c_str();
    game->m_league = options.league;
    game->m_difficulty = options.difficulty;
    game->m_team2 = options.team2;
    game->m_tutorial = false;
    game->m_networkGame = false;
    game->SetSquadFactory(&m_environment->factory);
    if (game->LoadLevel() != 1 || game->m_world == nullptr)
    {
        m_error = "Game::LoadLevel did not load " + options.level;
        return false;
    }
    GiveScripts(options);
    return true;
}

void Match::GiveScripts(const MatchOptions& options)
{
    Controller* human = GetHardwareController();
    for (int32_t id = 0; id < World::kCharacterCount; ++id)
    {
        Character* character = GetCharacter(id);
        if (character == nullptr)
        {
            continue;
        }
        auto* script = new ScriptedController(options.scripts[static_cast<size_t>(id)]);
        // The old controller is fetched before it is replaced and deleted only afterwards, so the
        // character is not left pointing at a deleted one. The hardware controller is shared with
        // the process and must survive.
        Controller* made = character->GetOwnController();
        character->SetOwnController(script);
        script->SetCharacter(character);
        if (made != human)
        {
            delete made;
        }
    }
}

World* Match::GetWorld() const
{
    return m_loaded ? Game::Get()->m_world : nullptr;
}

Character* Match::GetCharacter(int32_t id) const
{
    // Does not ask m_loaded, unlike GetWorld: GiveScripts calls this from Load, while m_loaded is
    // still false.
    World* world = Game::Get()->m_world;
    return world ? world->GetCharacter(id) : nullptr;
}

void Match::PlaceCharacter(int32_t id, int32_t x, int32_t y)
{
    if (Character* character = GetCharacter(id))
    {
        character->SetPosition(x, y, character->GetZ());
    }
}

void Match::SetHardwareMode(bool on)
{
    DrawList::CreateGlobal();
    DrawList::GetGlobal()->SetHardwareMode(on);
}

void Match::Step()
{
    Update();
    Draw();
}

void Match::RunTo(int32_t frame)
{
    // Frames count from 0, so RunTo(45) on a new match steps 46 times. A frame already drawn needs
    // no step.
    while (m_loaded && m_frames <= frame)
    {
        Step();
    }
}

void Match::Update()
{
    if (!m_loaded)
    {
        return;
    }
    for (const Placement& placement : m_placements)
    {
        // m_updates is still this update's number, counted from 0, so a placement for frame 0
        // comes before the first update. Of two for the same character and frame, the later in the
        // list stands.
        if (placement.frame == m_updates)
        {
            PlaceCharacter(placement.id, placement.x, placement.y);
        }
    }
    ++m_updates;
    // Update n sees startTime + n * frameTime: with the defaults 1000, 1020, 1040, and 1900 at n =
    // 45.
    m_environment->stopwatch.SetElapsed(m_nextTime);
    m_nextTime += m_frameTime;
    Game::Get()->m_world->Update();
}

void Match::Draw()
{
    Karvo::KGfxSurface* back = GetBackPage();
    if (!m_loaded || back == nullptr || !back->Lock())
    {
        return;
    }
    back->SetColour(0);
    back->FillRect(0, 0, kWidth, kHeight);
    Game::Get()->m_world->Draw(back);
    back->Unlock();
    // The test display keeps a record of every call; a long run needs none of them.
    m_display->backend.ClearRecords();
    // Counted only here, so a skipped draw is no frame; placements go by m_updates, which also
    // grows when Update is called alone.
    ++m_frames;
}

Karvo::KGfxSurface* Match::GetBackPage() const
{
    return m_display->display ? m_display->display->GetBackPage() : nullptr;
}

std::vector<uint16_t> Match::GetPixels() const
{
    std::vector<uint16_t> pixels;
    Karvo::KGfxSurface* back = GetBackPage();
    if (back == nullptr || !back->Lock())
    {
        return pixels;
    }
    pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    const uint8_t* rows = back->GetDesc().GetPixels();
    for (int32_t y = 0; y < kHeight; ++y)
    {
        // The pitch is in bytes and may exceed the 1280 that a row of pixels takes, so each row is
        // found by it and copied on its own.
        const auto* row = reinterpret_cast<const uint16_t*>(rows + y * back->GetPitch());
        std::copy(row, row + kWidth, pixels.begin() + static_cast<ptrdiff_t>(y) * kWidth);
    }
    back->Unlock();
    return pixels;
}

bool Match::WriteBmp(const std::string& path) const
{
    Karvo::KGfxSurface* back = GetBackPage();
    Karvo::KGfxImage image;
    return back != nullptr && image.CreateFromSurface(back) &&
           Karvo::KGfxImage::SaveBMP(&image, path.c_str()) == Karvo::KGfxImage::ResultOk;
}

} // namespace MatchDriver
