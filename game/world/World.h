#pragma once

#include "world/BlockingMap.h"
#include "world/FloorCellMap.h"
#include "world/ObjectTileMap.h"
#include "world/TeamStatus.h"
#include "world/art/IsoWorld.h"

#include "Sys/KSysArray.h"
#include "Sys/KSysList.h"

#include <cstdint>

namespace Karvo
{
class KGfxSurface;
class KSysFile;
class KSysScriptTokenizer;
class KSysStopwatch;
} // namespace Karvo

class BaseObject;
class BaseObjectHandle;
class Character;
class DaubrixObject;
class Flag;
class FloorChangingObject;
class MovingObject;
class MovingSidewalk;
class PaintSoapPickup;
class Powerup;
class Projectile;
class Shower;
class Teleporter;
class Turret;

// Program-wide values of the world code, shared by every world object and character.
// The speed factor of moving objects, set from the difficulty when a level loads.
extern float WorldSpeedScale;
// The length of the current world frame in ms (1 to 1000); 0 until the first update.
extern uint32_t WorldFrameTime;
// The application stopwatch time at the start of the current world frame, in ms.
extern uint32_t WorldClock;

// The level being played: the level container with the four grids over the level area, the
// lists the world objects register themselves in, both teams' status and the level's markers
// (module boundaries, patrol points). It loads a level from its level file, offset file and
// module archives. One world per level, made by the game object when the level starts.
class World : public IsoWorld
{
public:
    static constexpr int32_t kModuleCount = 25;
    // The level area runs from 0 to 8191 units on each axis.
    static constexpr int32_t kLevelSize = 8192;
    static constexpr int32_t kCharacterCount = 6;
    static constexpr int32_t kDefaultModuleNumber = 5;
    // Owner tags of the resource database.
    static constexpr uint32_t kLevelArt = 0;
    static constexpr uint32_t kCharacterArt = 1;
    static constexpr uint32_t kPersistentArt = 2;

    // A point where paint and soap refills appear, one after another.
    struct PaintSoapSpawnPoint
    {
        int32_t x;
        int32_t y;
        int32_t soapChance; // percent
        uint32_t interval;  // ms from a refill being taken to the next
        uint32_t due;       // WorldClock of the next refill; all ones while one lies there
    };

    struct PowerupSpawnPoint
    {
        int32_t x;
        int32_t y;
        int32_t unused;
    };

    struct Position
    {
        int32_t x;
        int32_t y;
        int32_t z;
    };

    // A mine of a network game, named by the player who placed it and its number there.
    struct MineRecord
    {
        Projectile* mine;
        uint32_t playerId;
        uint16_t mineNumber;
    };

    // A module boundary, x and y including the module's origin.
    struct Rectangle
    {
        int32_t x;
        int32_t y;
        int32_t width;
        int32_t length;
    };

    World();
    // Returns the pooled objects, deletes every object, releases the level's art and frees the
    // lists, in that order.
    ~World() override;

    // Stores the name and registers the class types. 0.
    virtual int32_t Initialise(const char* name);
    // Maps the 18 type keys to their classes; the flag key to TutorialFlag while the tutorial
    // flag is set.
    void RegisterClassTypes();

    // Loads the level file in the folder (which ends with its separator) with its offset file,
    // the character art and the module archives. 0 on success, 1 when the level file, the offset
    // file or a module archive cannot be opened (logged).
    int32_t LoadLevel(const char* levelFile, const char* folder);
    // Finishes the load: every object enters the world, the spawn points are gathered and the
    // level's figures are logged.
    void LogLevelStats();
    // Each object's own world entry, in array order.
    void AddAllToWorld();

    // Also loads the art that every world shares, once per world.
    bool ReadWorldDat(Karvo::KSysDDRVArchive& archive) override;
    // Makes the objects of the module, turning marker records into floor cells, blocking,
    // boundaries and patrol points.
    bool ReadObjectsDat(Karvo::KSysDDRVArchive& archive) override;

    // Grids.
    ObjectTileMap& GetStaticTileMap() { return m_staticTileMap; }
    ObjectTileMap& GetMovingTileMap() { return m_movingTileMap; }
    FloorCellMap& GetFloorCellMap() { return m_floorCellMap; }
    BlockingMap& GetBlockingMap() { return m_blockingMap; }
    const BlockingMap& GetBlockingMap() const { return m_blockingMap; }

    // Registers of the world objects.
    void AddDispenser(DaubrixObject* dispenser) { m_dispensers.Add(dispenser); }
    const Karvo::KSysArrayOf<DaubrixObject*>& GetDispensers() const { return m_dispensers; }
    void AddMovingObject(MovingObject* object) { m_movingObjects.Add(object); }
    const Karvo::KSysArrayOf<MovingObject*>& GetMovingObjects() const { return m_movingObjects; }
    void AddTriggerObject(DaubrixObject* object) { m_triggerObjects.AddTail(object); }
    const Karvo::KSysListOf<DaubrixObject*>& GetTriggerObjects() const { return m_triggerObjects; }
    void AddTurret(Turret* turret) { m_turrets.Add(turret); }
    const Karvo::KSysArrayOf<Turret*>& GetTurrets() const { return m_turrets; }
    void AddFloorChanger(FloorChangingObject* object) { m_floorChangers.Add(object); }
    const Karvo::KSysArrayOf<FloorChangingObject*>& GetFloorChangers() const
    {
        return m_floorChangers;
    }
    // Sidewalks and teleporters, in the order they entered the world.
    void AddSidewalk(MovingSidewalk* sidewalk) { m_sidewalks.AddTail(sidewalk); }
    const Karvo::KSysListOf<MovingSidewalk*>& GetSidewalks() const { return m_sidewalks; }
    void AddTeleporter(Teleporter* teleporter) { m_teleporters.AddTail(teleporter); }
    const Karvo::KSysListOf<Teleporter*>& GetTeleporters() const { return m_teleporters; }
    Karvo::KSysArrayOf<Powerup*>& GetPowerups() { return m_powerups; }
    Karvo::KSysArrayOf<PaintSoapPickup*>& GetPaintSoapPickups() { return m_paintSoapPickups; }
    Projectile* GetProjectileChain() const { return m_projectiles; }
    void SetProjectileChain(Projectile* first) { m_projectiles = first; }
    // A new projectile goes to the front of the chain; one that ends is unlinked.
    void AddProjectile(Projectile* projectile);
    void RemoveProjectile(Projectile* projectile);
    // Character slots by id 0 to 5; null for another id.
    Character* GetCharacter(int32_t id) const;
    void SetCharacter(int32_t id, Character* character);
    Character* GetCurrentCharacter() const { return m_currentCharacter; }
    // The character the view follows (null: none); the sound manager hears from its position.
    void SetCurrentCharacter(Character* character);

    // Team 1's for 1, team 2's for any other value.
    TeamStatus& GetTeamStatus(int32_t team) { return team == 1 ? m_teams[0] : m_teams[1]; }
    // The flag of team 1 for 1, of team 2 for any other value.
    void SetTeamFlag(Flag* flag, int32_t team);
    Flag* GetTeamFlag(int32_t team) const;
    void SetTeamShower(Shower* shower, int32_t team)
    {
        (team == 1 ? m_showers[0] : m_showers[1]) = shower;
    }
    Shower* GetTeamShower(int32_t team) const { return team == 1 ? m_showers[0] : m_showers[1]; }

    // The frame.
    // One world frame: the clock and the frame time, then, while the match runs, every object of
    // the world's registers and every object in the grid cells around the camera, once each.
    void Update();
    // Draws the view around the current character into the locked back buffer: the floor and the
    // objects in isometric order through the draw list. Nothing is drawn without a current
    // character. False.
    bool Draw(Karvo::KGfxSurface* surface);
    // Fill the draw list: the floor tiles of the rectangle (edge ring, then the inner tiles), the
    // flat objects, then every other object, row by row in isometric order.
    void CollectFloorCells(const Karvo::KGfxRect& rect);
    void CollectFlatObjects(const Karvo::KGfxRect& rect);
    void CollectObjects(const Karvo::KGfxRect& rect);
    // The floor and object rectangles of a draw around the current character, before any shake;
    // false without a current character.
    bool GetViewRects(Karvo::KGfxRect& floor, Karvo::KGfxRect& objects) const;
    // The earthquake: 5000 ms of shaking view.
    void StartShake();
    // One shake step of the frame on both rectangles; the shake ends when its time is used up.
    void ApplyShakeStep(Karvo::KGfxRect& objects, Karvo::KGfxRect& floor);
    bool IsShaking() const { return m_shakeActive; }
    int32_t GetShakeRemaining() const { return m_shakeRemaining; }
    int32_t GetShakeOffsetX() const { return m_shakeX; }
    int32_t GetShakeOffsetY() const { return m_shakeY; }
    void SetShakeOffsets(int32_t x, int32_t y)
    {
        m_shakeX = x;
        m_shakeY = y;
    }
    uint16_t GetDrawFrame() const { return m_drawFrame; }
    uint16_t GetUpdateFrame() const { return m_updateFrame; }
    uint32_t GetLastUpdateTime() const { return m_lastUpdateTime; }

    // The stopwatch the frames are timed by: the application's unless one is set (null puts it
    // back); without an application, one of the process.
    static void SetStopwatch(Karvo::KSysStopwatch* stopwatch);
    static uint32_t StopwatchTime();
    // The update and draw times are logged every 150 frames while this is on (off at start).
    static void SetTimingLog(bool on);

    // World rules.
    // Every object of the trigger list whose trigger id is the group is triggered, in list order.
    void TriggerGroup(int32_t group);
    // The first other teleporter of the list with the same id, or null.
    Teleporter* FindTeleporterPartner(const Teleporter* teleporter) const;
    // The spawn points of refills and powerups, once after loading: the free points of a grid
    // over the level, each kept at the chance of its region's parameters for the difficulty,
    // and a refill point at each flag. A region without its base object or a parameter is logged
    // and gives no points.
    void GatherSpawnRegions();
    // A random powerup type and subtype from the league's choice (league 0's for another league,
    // logged), or the forced pickup of the command line, and the next pickup id.
    void ChoosePowerup(int32_t& type, int32_t& subtype, uint16_t& id);
    // A powerup from the pool of the type and subtype with the pickup id; on the machine that
    // decides the world moved to the nearest free spot and announced; then laid at the point.
    // A type or subtype outside the tables is refused (logged, null).
    Powerup* SpawnPowerup(int32_t type, int32_t subtype, int32_t x, int32_t y, uint16_t id);
    // A refill from the pool of the kind (0 paint, 1 soap) and amount for the spawn point; on the
    // machine that decides the world moved to the nearest free spot, counted (paint) and
    // announced.
    PaintSoapPickup* SpawnPaintSoap(int32_t spawnPoint, int32_t kind, int32_t amount, int32_t x,
                                    int32_t y, uint16_t id);
    // On the machine that decides the world, a powerup at every powerup spawn point, at the first
    // update.
    void SpawnStartPowerups();
    // On the machine that decides the world, a refill at every spawn point whose time has come:
    // paint 20 while fewer than 5 paint refills lie in the world, else soap or paint by the
    // point's soap chance.
    void RespawnPickups();
    // The mine register of a network game: each is logged; a mine registered twice has two
    // records, and the first goes first.
    void AddMine(Projectile* mine, uint32_t playerId, uint16_t mineNumber);
    // Null when no record has both ids.
    Projectile* FindMine(uint32_t playerId, uint16_t mineNumber) const;
    // False when the mine is not registered.
    bool GetMineIds(const Projectile* mine, uint32_t& playerId, uint16_t& mineNumber) const;
    // Nothing, and nothing logged, for a mine that is not registered.
    void RemoveMine(const Projectile* mine);
    int32_t GetMineCount() const { return m_mines.GetSize(); }
    // The spawn point's next refill comes its interval from now; nothing for an index outside the
    // list.
    void RestartSpawnTimer(int32_t spawnPoint);
    // The paint refills lying in the world, as the machine that decides the world counts them.
    int32_t GetPaintPickupCount() const { return m_paintPickupCount; }
    void CountPaintPickups(int32_t change) { m_paintPickupCount += change; }
    const Karvo::KSysArrayOf<PaintSoapSpawnPoint>& GetPaintSoapSpawns() const
    {
        return m_paintSoapSpawns;
    }
    const Karvo::KSysArrayOf<PowerupSpawnPoint>& GetPowerupSpawns() const
    {
        return m_powerupSpawns;
    }

    // Markers and modules.
    const Karvo::KSysListOf<Rectangle>& GetModuleBoundaries(int32_t module) const;
    const Karvo::KSysListOf<Position>& GetPatrolPoints(int32_t module) const;
    const Position& GetModuleOrigin(int32_t module) const;
    int32_t GetModuleNumber(int32_t module) const;
    int32_t GetHighestModuleIndex() const { return m_highestModule; }
    int32_t GetModuleBeingLoaded() const { return m_moduleBeingLoaded; }

    bool IsSharedArtLoaded() const { return m_sharedArtLoaded; }
    bool GetTutorial() const { return m_tutorial; }
    void SetTutorial(bool tutorial) { m_tutorial = tutorial; }
    const Karvo::KGfxRect& GetViewRect() const { return m_viewRect; }
    void SetViewRect(const Karvo::KGfxRect& rect) { m_viewRect = rect; }
    uint16_t GetNextPickupId() const { return m_nextPickupId; }

private:
    void ResetLevelFields();
    void ReadOffsetFile(Karvo::KSysScriptTokenizer& offsets, int32_t (&originX)[kModuleCount],
                        int32_t (&originY)[kModuleCount]);
    // The module records of the level file; 1 when a module archive does not open.
    int32_t ReadModules(Karvo::KSysScriptTokenizer& level, const char* folder,
                        const int32_t (&originX)[kModuleCount],
                        const int32_t (&originY)[kModuleCount]);
    void LoadModule(int32_t index, const char* fileName, Karvo::KSysDDRVArchive& archive);
    void LoadCharacterArt();
    void LoadSharedArt();
    void ReportProgress(int32_t step, int32_t total) const;

    // The spawn parameters of a region for the difficulty.
    struct SpawnRegion
    {
        int32_t soapChance;  // percent
        int32_t interval;    // seconds
        int32_t pointChance; // percent
    };
    bool IsSpawnCandidateInLevel(int32_t x, int32_t y) const;
    bool IsSpawnCandidateFree(int32_t x, int32_t y) const;
    // Appends the point at the region's chance, or always when forced.
    void OfferPaintSoapPoint(const SpawnRegion& region, int32_t x, int32_t y, bool force);

    // The frame.
    void UpdateRegisteredObjects();
    void UpdateObjectsNearCamera();
    void LogTimings(uint32_t updateStart);
    // One object collection over the rectangle; flatOnly takes only flat objects.
    void CollectRows(const Karvo::KGfxRect& rect, bool flatOnly);
    void CollectRow(int32_t row, int32_t firstColumn, int32_t lastColumn,
                    const Karvo::KGfxRect& rect, bool flatOnly, bool overlapOnly);
    void SortCollection();
    void AddFloorTile(int32_t x, int32_t y, bool edge);

    // One record of "/Objects.dat"; false when the module must stop there.
    bool ReadObjectRecord(Karvo::KSysFile* file, int32_t record);
    bool ReadFloor(Karvo::KSysFile* file, BaseObject* base, const char* name);
    bool ReadBoundary(Karvo::KSysFile* file, const BaseObject* base, const char* name);
    bool ReadPatrolPoint(Karvo::KSysFile* file, const BaseObject* base);
    bool ReadDroppedRegion(Karvo::KSysFile* file, const BaseObject* base);
    bool ReadPlacedObject(Karvo::KSysFile* file, BaseObjectHandle* handle, int32_t record);

    Position m_moduleOrigins[kModuleCount];
    int32_t m_moduleBeingLoaded = 0;
    bool m_sharedArtLoaded = false;
    int32_t m_highestModule = 0;
    Karvo::KSysArrayOf<int32_t> m_moduleNumbers;
    Character* m_currentCharacter = nullptr;
    Karvo::KGfxRect m_viewRect{};
    uint16_t m_nextPickupId = 0;
    uint32_t m_lastUpdateTime = 0;
    bool m_tutorial = false;
    ObjectTileMap m_staticTileMap;
    ObjectTileMap m_movingTileMap;
    FloorCellMap m_floorCellMap;
    BlockingMap m_blockingMap;
    uint16_t m_drawFrame = 0;
    uint16_t m_updateFrame = 0;
    bool m_shakeActive = false;
    int32_t m_shakeRemaining = 0; // ms
    int32_t m_shakeX = 0;
    int32_t m_shakeY = 0;
    uint16_t m_droppedTilesFrame = 0xFFFF; // the draw frame that last logged dropped tiles
    Karvo::KSysArrayOf<DaubrixObject*> m_collection;
    Character* m_characters[kCharacterCount] = {};
    TeamStatus m_teams[2] = {TeamStatus(1), TeamStatus(2)};
    Karvo::KSysArrayOf<MovingObject*> m_movingObjects;
    Karvo::KSysListOf<DaubrixObject*> m_triggerObjects;
    Karvo::KSysArrayOf<FloorChangingObject*> m_floorChangers;
    Karvo::KSysListOf<Teleporter*> m_teleporters;
    Karvo::KSysListOf<MovingSidewalk*> m_sidewalks;
    Projectile* m_projectiles = nullptr;
    Flag* m_flags[2] = {};
    Shower* m_showers[2] = {};
    Karvo::KSysArrayOf<Turret*> m_turrets;
    Karvo::KSysListOf<Rectangle> m_boundaries[kModuleCount];
    Karvo::KSysListOf<Position> m_patrolPoints[kModuleCount];
    Karvo::KSysArrayOf<Powerup*> m_powerups;
    Karvo::KSysArrayOf<DaubrixObject*> m_dispensers;
    Karvo::KSysArrayOf<PaintSoapPickup*> m_paintSoapPickups;
    int32_t m_paintPickupCount = 0;
    Karvo::KSysArrayOf<PaintSoapSpawnPoint> m_paintSoapSpawns;
    Karvo::KSysArrayOf<PowerupSpawnPoint> m_powerupSpawns;
    Karvo::KSysArrayOf<MineRecord> m_mines;
    int32_t m_originX = 0; // of the module being loaded
    int32_t m_originY = 0;
};
