/*
 * Builds a small art group in memory and gives paint tests shortcuts to make, launch and step
 * projectiles. The constructor installs the recording events and the fake sound, archives the
 * animations and the base objects that name them, then sets three of those objects as the pools'
 * shared art. Tests drive one projectile at a time through the global clock and read the outcome
 * from the journal, the projectile chain or the sound log. The destructor takes the globals back,
 * world first.
 */
#include "PaintFixture.h"

#include "world/ObjectPools.h"
#include "world/art/BaseObjectHandle.h"
#include "world/objects/Projectile.h"

#include "app/flow/RegistrySettings.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"
#include "characters/Action.h"
#include "characters/Character.h"

#include <string>
#include <vector>

namespace PaintTest
{

namespace
{

Bytes Animation(int frames, const BBoxKey& box, uint8_t playMode, uint8_t framesPerSecond)
{
    std::vector<IsoFrame> list(static_cast<size_t>(frames));
    for (IsoFrame& frame : list)
    {
        frame.boxes = {box};
    }
    // Both byte runs come from the same list, so the animation and its part boxes agree on the
    // frame count.
    Bytes bytes = AnimBytes(list, playMode, 16, 16, framesPerSecond);
    ImageTest::Append(bytes, IsoPartBytes(list));
    return bytes;
}

std::vector<Member> PaintAnimations()
{
    std::vector<IsoFrame> gunner(2);
    // The second box is the launch point and only frame 0 has it, so a test can catch the gunner
    // in a frame with one and in a frame without.
    gunner[0].boxes = {kCharacterBox, {2, 4, -2, 20, 1, 1, 1}};
    gunner[1].boxes = {kCharacterBox};
    Bytes gunnerBytes = AnimBytes(gunner, 1, 16, 16, 10);
    ImageTest::Append(gunnerBytes, IsoPartBytes(gunner));
    // The argument before the frame rate is the play mode: 0 plays once, 1 loops. So wash.anm runs
    // out after 3 frames at 10 a second, about 300 ms, while washloop.anm never ends by itself.
    return {
        {"gunner.anm", gunnerBytes},
        {"shower.anm", Animation(1, {0, 0, 0, 0, 64, 64, 96}, 1, 1)},
        {"wash.anm", Animation(3, {0, 0, 0, 0, 64, 64, 96}, 0, 10)},
        {"washloop.anm", Animation(3, {0, 0, 0, 0, 64, 64, 96}, 1, 10)},
        {"pellet.anm", Animation(2, kPelletBox, 1, 10)},
        {"floorsplat.anm", Animation(1, kFloorSplatBox, 0, 1)},
        {"crate.anm", Animation(1, {0, 0, 0, 0, 64, 48, 48}, 0, 1)},
        {"refill.anm", Animation(1, {0, -8, -6, 0, 16, 12, 12}, 0, 1)},
    };
}

// The pellet's table: every animation a projectile shows is a pellet but the floor splats.
std::vector<AnimationEntry> PelletAnimations()
{
    std::vector<AnimationEntry> entries;
    // The upper bound is included, which gives 207 entries without a gap, so a projectile finds
    // art whichever of these ids it switches to.
    for (int id = 0; id <= 206; ++id)
    {
        const bool floorSplat = id == 165 || id == 201 || id == 206;
        entries.push_back(
            {static_cast<uint16_t>(id), floorSplat ? "p\\floorsplat.anm" : "p\\pellet.anm"});
    }
    return entries;
}

// A hero's animations with the standing ones replaced by the gunner's.
std::vector<AnimationEntry> GunnerAnimations()
{
    std::vector<AnimationEntry> entries;
    for (const AnimationEntry& entry : HeroAnimations())
    {
        const bool standing = entry.id >= 65 && entry.id <= 80;
        entries.push_back({entry.id, standing ? "p\\gunner.anm" : entry.name});
    }
    return entries;
}

std::vector<AnimationEntry> ShowerAnimations()
{
    std::vector<AnimationEntry> entries = {{0, "p\\shower.anm"}};
    for (uint16_t id = 177; id <= 183; ++id)
    {
        entries.push_back({id, id == 181 ? "p\\washloop.anm" : "p\\wash.anm"});
    }
    return entries;
}

std::vector<Member> PaintBaseObjects()
{
    // The class name decides what Place makes from a record. Pellets are made by
    // Projectile::NewFromPool instead and take only their art from here.
    return {
        {"pellet.bobj", BaseObjectBytes("ClassTypeMovingObject", "pellet", 0, PelletAnimations())},
        {"paintsoap.bobj", BaseObjectBytes("ClassTypePaintSoapPickup", "paintsoap", 0,
                                           {{0, "p\\refill.anm"}, {85, "p\\refill.anm"}})},
        {"powerups.bobj", BaseObjectBytes("ClassTypePowerup", "powerups", 0,
                                          {{0, "p\\refill.anm"}, {90, "p\\refill.anm"}})},
        {"crate.bobj",
         BaseObjectBytes("ClassTypeStationaryObject", "crate", 0, {{0, "p\\crate.anm"}})},
        {"shower.bobj",
         BaseObjectBytes("ClassTypeShower", "shower", 0, ShowerAnimations(), IntKeyList({{9, 2}}))},
        {"gunner.bobj", BaseObjectBytes("ClassTypeCharacter", "gunner", 0, GunnerAnimations(),
                                        IntKeyList({{Character::kMaxPaintHitsProperty, 5}}))},
    };
}

} // namespace

void RecordingEvents::ObjectHitByPaint(Projectile* projectile, DaubrixObject* object)
{
    // Written before the base class handles the hit, so this entry precedes those of any events
    // the handling sets off.
    journal.push_back("hit " + std::to_string(object->GetIndex()));
    hits.push_back(object);
    LocalGameEvents::ObjectHitByPaint(projectile, object);
}

void RecordingEvents::CharacterShowering(Character* character)
{
    journal.push_back("showering " + std::to_string(character->GetId()));
    LocalGameEvents::CharacterShowering(character);
}

void RecordingEvents::CharacterShowered(Character* character)
{
    journal.push_back("showered " + std::to_string(character->GetId()));
    LocalGameEvents::CharacterShowered(character);
}

// Journals the action without passing it on to LocalGameEvents. Type 7 at (10, 20) by character 3
// reads "action 3 7 10 20".
void RecordingEvents::TransmitCharacterAction(Character* character, const ActionRecord& action)
{
    journal.push_back("action " + std::to_string(character->GetId()) + " " +
                      std::to_string(action.type) + " " + std::to_string(action.x) + " " +
                      std::to_string(action.y));
}

void RecordingEvents::MinePlaced(Projectile*)
{
    journal.push_back("mine placed");
}

void RecordingEvents::MineRetargeted(Projectile*)
{
    journal.push_back("mine retargeted");
}

void RecordingEvents::ItchingCloud(Projectile*)
{
    journal.push_back("cloud");
}

PaintFixture::PaintFixture()
{
    Game::Get()->m_gameEvents = &m_events;
    GameSoundManager::Create(&m_sound);
    // Drops whatever creating the manager logged, so the first PlayedSounds call reports the
    // test's own sounds.
    m_sound.log.clear();
    m_resources.Archive("p.a", PaintAnimations());
    m_resources.Archive("p.o", PaintBaseObjects());
    ResourceDatabase& database = m_resources.Database();
    // The lookups come after both Archive calls, since the names exist in the database only from
    // then on.
    SetProjectileArt(database.FindBaseObject("p\\pellet.bobj"));
    SetPaintSoapArt(database.FindBaseObject("p\\paintsoap.bobj"));
    SetPowerupArt(database.FindBaseObject("p\\powerups.bobj"));
}

PaintFixture::~PaintFixture()
{
    // Left to the base class, the world would be destroyed after m_events and m_sound. Ending it
    // here keeps them and the shared art in place while its objects go; a test that has already
    // reset it loses nothing.
    m_world.reset();
    Game::Get()->m_gameEvents = nullptr;
    GameSoundManager::Destroy();
    RegistrySettings::Destroy();
    SetProjectileArt(nullptr);
    SetPaintSoapArt(nullptr);
    SetPowerupArt(nullptr);
}

Projectile* PaintFixture::NewPellet(int32_t x, int32_t y, int32_t z)
{
    Projectile* pellet = Projectile::NewFromPool(m_world.get());
    if (pellet)
    {
        pellet->Place(x, y, z, nullptr);
    }
    return pellet;
}

Projectile* PaintFixture::Launch(int32_t team, int32_t direction, int32_t x, int32_t y,
                                 DaubrixObject* shooter)
{
    // Needs a live world, as the pool returns null without one. Team, animation and direction are
    // set before Place, and OnLaunched comes last, when the pellet is complete.
    Projectile* pellet = Projectile::NewFromPool(m_world.get());
    pellet->SetTeam(team);
    pellet->SetAnimation(Projectile::AnimationOfTeam(Projectile::kShotAnimations, team));
    pellet->SetFlightDirection(direction);
    pellet->Place(x, y, 0, shooter);
    pellet->OnLaunched(true);
    return pellet;
}

void PaintFixture::Fly(Projectile* projectile, uint32_t frameTime)
{
    // The clock moves before the update, so the projectile sees this frame's time: two calls of 40
    // ms put it 80 ms on. Other objects are not updated, though the clock they share advances.
    WorldFrameTime = frameTime;
    WorldClock += frameTime;
    projectile->Update(++m_stamp);
}

// Compares addresses without reading through the pointer, so it may be asked about a pellet that
// has ended. Ask before making another: the pool hands out the last released cell first, and a new
// pellet there would match.
bool PaintFixture::InWorld(const Projectile* projectile) const
{
    for (const Projectile* link = m_world->GetProjectileChain(); link; link = link->GetNext())
    {
        if (link == projectile)
        {
            return true;
        }
    }
    return false;
}

std::vector<std::string> PaintFixture::PlayedSounds()
{
    std::vector<std::string> files;
    const std::string marker = " sample ";
    for (const std::string& line : m_sound.log)
    {
        const size_t at = line.find(marker);
        if (at != std::string::npos)
        {
            const std::string path = line.substr(at + marker.size());
            // For "a\\b.wav" this keeps "b.wav". Without a folder find_last_of gives npos, and
            // adding 1 wraps to 0, which keeps the whole name.
            files.push_back(path.substr(path.find_last_of("/\\") + 1));
        }
    }
    for (int channel = 0; channel < FakeSoundInterface::kChannels; ++channel)
    {
        m_sound.Channel(channel).busy = false;
    }
    m_sound.log.clear();
    return files;
}

int PaintFixture::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : LoggedLines())
    {
        // Only a line equal to the whole text adds 1; a line that merely contains it adds 0.
        count += line == text;
    }
    return count;
}

} // namespace PaintTest
