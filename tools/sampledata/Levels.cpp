/*
 * Turns the plans of three sample levels into files: one archive for each module, then an offset
 * file and a level file. A plan keeps its tiles, things and regions in coordinates of the whole
 * level. The cutting happens late, in WriteModule, which picks what starts in its square and
 * subtracts the square's origin. WriteLevels takes the plans in turn, and WriteLevel writes a
 * level's archives before its two text files. The first failure ends the run and leaves on disk
 * what was written before it.
 */
#include "Levels.h"

#include "FixtureArt.h"
#include "LevelArt.h"
#include "ModuleWriter.h"

#include "Sys/KSysException.h"
#include "Sys/KSysFileReplacement.h"

#include <cstdio>
#include <vector>

namespace SampleData
{

namespace
{

// A module's 768 units hold 768 / 64 = 12 tiles a side. kModuleSize has to stay a multiple of
// kTile, or the division would drop the rest and leave a strip of the module without floor.
constexpr int kTile = 64;
constexpr int kModuleTiles = kModuleSize / kTile;
// Written unchanged as the last field of each line in the offset file.
constexpr int kModuleNumber = 5;

// A rectangle of floor tiles of one kind, in tile columns and rows of the level, inclusive.
struct Area
{
    // Both ends count: {2, 2, 4, 4} is 3 x 3 tiles and covers the units 128 to 319 each way.
    int left;
    int top;
    int right;
    int bottom;
    const char* tile;
};

// A placed thing at a level position, with properties of its own.
struct Thing
{
    // A bare pointer to the resource path, so the string has to outlive the plan, as string
    // constants do.
    const char* baseObject;
    int x;
    int y;
    Properties properties = {};
};

// A region of the level, with properties of its own.
struct Region
{
    const char* baseObject;
    // The corner with the smallest x and y. The module that contains it receives the whole region.
    int x;
    int y;
    int width;
    int length;
    Properties properties = {};
};

// A whole level before it is cut up. The sizes count modules: 2 x 1 gives 24 x 12 tiles, and with
// the outer ring turned to fence the areas have columns 1 to 22 and rows 1 to 10 to show in.
struct LevelPlan
{
    const char* name;       // the level file is name + ".pbl", the offset file name + ".off"
    // Not interchangeable with name: the two differ in case, Backlot_A against BackLot_A, and each
    // goes into file names as it stands.
    const char* moduleStem; // module archives: stem + "_01.ddrv" and on
    int moduleColumns;
    int moduleRows;
    std::vector<Area> areas; // later areas lie over earlier ones; the level's edge is fence
    std::vector<Thing> things;
    std::vector<Point> patrolPoints;
    std::vector<Region> regions = {};
};

// The six characters: team 1 around one point, team 2 around another.
std::vector<Thing> Teams(Point team1, Point team2)
{
    std::vector<Thing> things;
    for (int id = 0; id < 6; ++id)
    {
        const Point centre = id < 3 ? team1 : team2;
        static constexpr Point kAround[3] = {{128, 0}, {0, 128}, {128, 128}};
        // Team 2 takes the same offsets negated, so each team stands on the side of its point that
        // faces the level's middle. Around (224, 224) id 0 stands at (352, 224); around (1312,
        // 1312) id 3 stands at (1184, 1312).
        const int side = id < 3 ? 1 : -1;
        const Point offset = kAround[id % 3];
        things.push_back({kCharacters[id], centre.x + side * offset.x, centre.y + side * offset.y});
    }
    return things;
}

struct Slot
{
    // Sixteen steps make a turn: BacklotAB1 uses 6, 8 and 10 for south-east, south and south-west,
    // so two steps are 45 degrees. A raft's direction has eight steps instead.
    int facing;
    bool fire;
    int time;
};

// A slot turret's slots: 1000 + 3k facing, 1001 + 3k 1 when it does not fire, 1002 + 3k time.
Properties SlotTurret(const std::vector<Slot>& slots)
{
    Properties properties;
    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        // Three keys a slot: slot 0 takes 1000 to 1002, slot 1 takes 1003 to 1005.
        const auto key = static_cast<uint16_t>(1000 + 3 * slot);
        properties.push_back({key, slots[slot].facing});
        // The stored value is the reverse of the field: a firing slot stores 0, a pause stores 1.
        properties.push_back({static_cast<uint16_t>(key + 1), slots[slot].fire ? 0 : 1});
        properties.push_back({static_cast<uint16_t>(key + 2), slots[slot].time});
    }
    return properties;
}

// A raft's legs of an 8-way direction and a distance: 2000 + 3k, 2001 + 3k, and the wait at the
// end of each in 2002 + 3k.
Properties RaftLegs(const std::vector<std::pair<int, int>>& legs, int wait)
{
    Properties properties;
    for (size_t leg = 0; leg < legs.size(); ++leg)
    {
        // The legs {2, 160} and {6, 160} with a wait of 3000 give 2000 = 2, 2001 = 160, 2002 =
        // 3000, then 2003 = 6, 2004 = 160, 2005 = 3000. Directions 2 and 6 are half a turn apart,
        // so equal distances bring the raft back to its start.
        const auto key = static_cast<uint16_t>(2000 + 3 * leg);
        properties.push_back({key, legs[leg].first});
        properties.push_back({static_cast<uint16_t>(key + 1), legs[leg].second});
        properties.push_back({static_cast<uint16_t>(key + 2), wait});
    }
    return properties;
}

// The first list is taken by value, so the caller's own stays as it was. The second follows it,
// which puts the characters before the scenery when WriteModule places them.
std::vector<Thing> Join(std::vector<Thing> things, const std::vector<Thing>& more)
{
    things.insert(things.end(), more.begin(), more.end());
    return things;
}

LevelPlan BacklotA()
{
    // Flags and teams use the centres of the pads: columns 2 to 4 have their middle at 3 * 64 + 32
    // = 224, columns 19 to 21 at 20 * 64 + 32 = 1312. Moving a pad means moving these points with
    // it.
    return {"Backlot_A",
            "BackLot_A",
            2,
            2,
            {{2, 2, 4, 4, kTeam1Tile},
             {19, 19, 21, 21, kTeam2Tile},
             {1, 12, 22, 12, kStripeTile},
             {4, 15, 6, 17, kWaterTile}},
            Join(Teams({224, 224}, {1312, 1312}), {{kFlags[0], 224, 224},
                                                   {kFlags[1], 1312, 1312},
                                                   {kShowers[0], 96, 448},
                                                   {kShowers[1], 1280, 1024},
                                                   {kCrate, 512, 160},
                                                   {kLamp, 640, 640},
                                                   {kCrate, 896, 192},
                                                   {kCrate, 1024, 320},
                                                   {kCrate, 1216, 192},
                                                   {kCrate, 1088, 576},
                                                   {kLamp, 832, 128},
                                                   {kLamp, 1408, 640},
                                                   {kDispenser, 1184, 416},
                                                   {kSetWall, 128, 960},
                                                   {kSetWall, 512, 1216},
                                                   {kCrate, 512, 1024},
                                                   {kCrate, 960, 1216},
                                                   {kSetWall, 896, 1408}}),
            {{384, 384},
             {640, 256},
             {256, 640},
             {960, 448},
             {1344, 320},
             {1280, 640},
             {384, 832},
             {640, 1088},
             {256, 1344},
             {896, 960},
             {1088, 1344},
             {1344, 896}}};
}

LevelPlan BacklotAB1()
{
    // Floor and regions are separate entries that have to agree. The belt's columns 6 to 10 start
    // at 6 * 64 = 384 and are 5 * 64 = 320 long, as its region is. The pad in column 12, row 7
    // starts at (768, 448), and its 32 x 32 region sits 16 units inside it.
    return {"Backlot_AB1",
            "BackLot_AB1",
            2,
            1,
            {{2, 4, 4, 6, kTeam1Tile},
             {19, 4, 21, 6, kTeam2Tile},
             {6, 9, 17, 9, kStripeTile},
             {6, 7, 10, 7, kBeltTile},
             {12, 7, 12, 7, kTeleporterPadTile},
             {16, 2, 16, 2, kTeleporterPadTile}},
            Join(Teams({224, 352}, {1312, 352}),
                 {{kFlags[0], 224, 352},
                  {kFlags[1], 1312, 352},
                  {kShowers[0], 96, 576},
                  {kShowers[1], 1280, 96},
                  {kCrate, 640, 192},
                  {kCrate, 832, 512},
                  {kCrate, 640, 384},
                  {kLamp, 768, 128},
                  {kDispenser, 736, 600},
                  {kSetWall, 960, 640},
                  {kCrate, 1024, 256},
                  // Sweeping the south side: south-east, south and south-west, each firing, then
                  // a pause facing south.
                  {kTurret, 480, 160,
                   SlotTurret({{6, true, 800}, {8, true, 800}, {10, true, 800}, {8, false, 400}})},
                  // Team 2's guard by its base.
                  {kTurret, 1152, 160, {{25, 0}, {29, 2}}},
                  {kPopupTurret, 560, 544}}),
            {{448, 256}, {576, 576}, {320, 640}, {960, 192}, {1152, 576}, {1408, 640}},
            // The belt carries east along its row; the pads at its end and by team 2's shower
            // send to each other.
            {{kSidewalkRegion, 384, 448, 320, 64},
             {kTeleporterRegion, 784, 464, 32, 32},
             {kTeleporterRegion, 1040, 144, 32, 32}}};
}

LevelPlan BacklotAB2()
{
    // The northern water fills rows 1 to 4 and the southern one rows 7 to 10, so rows 5 and 6
    // between them stay dry as a way across on foot.
    return {
        "Backlot_AB2",
        "BackLot_AB2",
        3,
        1,
        {{2, 4, 4, 6, kTeam1Tile},
         {31, 4, 33, 6, kTeam2Tile},
         {5, 5, 14, 5, kStripeTile},
         {21, 5, 30, 5, kStripeTile},
         {17, 1, 18, 4, kWaterTile},
         {16, 7, 19, 10, kWaterTile}},
        Join(Teams({224, 352}, {2080, 352}),
             {{kFlags[0], 224, 352},
              {kFlags[1], 2080, 352},
              {kShowers[0], 96, 576},
              {kShowers[1], 1984, 160},
              {kCrate, 640, 192},
              {kLamp, 800, 96},
              {kDispenser, 900, 560},
              {kCrate, 1400, 480},
              {kLamp, 1450, 96},
              {kSetWall, 1300, 640},
              {kCrate, 1600, 192},
              {kSetWall, 512, 640},
              // Over the northern water, lowered by a paint
              // shot at it or at the target on its bank.
              {kDrawbridge, 1072, 160},
              {kTarget, 1232, 272},
              // Across the southern water, waiting 3 s at each
              // bank.
              {kRaft, 1024, 560, RaftLegs({{2, 160}, {6, 160}}, 3000)}}),
        {{448, 256}, {576, 576}, {960, 384}, {1152, 224}, {1344, 416}, {1728, 640}, {1856, 256}}};
}

const char* TileAt(const LevelPlan& plan, int column, int row)
{
    // The edge is tested before the areas, so an area that reaches it cannot open the fence. With
    // two module columns the last column is 2 * 12 - 1 = 23.
    const int lastColumn = plan.moduleColumns * kModuleTiles - 1;
    const int lastRow = plan.moduleRows * kModuleTiles - 1;
    if (column == 0 || row == 0 || column == lastColumn || row == lastRow)
    {
        return kFenceTile;
    }
    const char* tile = kAsphaltTile;
    for (const Area& area : plan.areas)
    {
        // The search goes on after a hit, which is what lets a later area replace an earlier one.
        if (column >= area.left && column <= area.right && row >= area.top && row <= area.bottom)
        {
            tile = area.tile;
        }
    }
    return tile;
}

bool InModule(int x, int y, int moduleX, int moduleY)
{
    // Integer division puts a position on a border into the module to its east or south: x = 768
    // is in column 1. Coordinates must not be negative, since -1 / 768 is 0 and would count as the
    // first module. A position past the level's far edge matches no module and is left out.
    return x / kModuleSize == moduleX && y / kModuleSize == moduleY;
}

// Fills one module in a fixed order: floor, boundary, patrol points, things, regions. moduleX and
// moduleY count modules, not units. Since modules do not overlap, each thing of the plan lands in
// at most one of them.
ModuleWriter WriteModule(const LevelPlan& plan, const std::string& name, int moduleX, int moduleY)
{
    ModuleWriter module(name);
    const int originX = moduleX * kModuleSize;
    const int originY = moduleY * kModuleSize;
    for (int row = 0; row < kModuleTiles; ++row)
    {
        for (int column = 0; column < kModuleTiles; ++column)
        {
            // TileAt takes tile indices of the whole level, while Place takes units within the
            // module: column 3 of module 1 is level column 15, but goes to x = 192.
            module.Place(
                TileAt(plan, moduleX * kModuleTiles + column, moduleY * kModuleTiles + row),
                column * kTile, row * kTile);
        }
    }
    module.PlaceRegion(kModuleBoundary, 0, 0, kModuleSize, kModuleSize);
    for (const Point& point : plan.patrolPoints)
    {
        if (InModule(point.x, point.y, moduleX, moduleY))
        {
            // A patrol point is placed as a region of no width and length, at its position within
            // the module.
            module.PlaceRegion(kPatrolPoint, point.x - originX, point.y - originY, 0, 0);
        }
    }
    for (const Thing& thing : plan.things)
    {
        if (InModule(thing.x, thing.y, moduleX, moduleY))
        {
            // In BacklotAB1 the flag at (1312, 352) falls into module (1, 0) and is placed at
            // (1312 - 768, 352) = (544, 352).
            module.Place(thing.baseObject, thing.x - originX, thing.y - originY, 0,
                         thing.properties);
        }
    }
    for (const Region& region : plan.regions)
    {
        if (InModule(region.x, region.y, moduleX, moduleY))
        {
            // The size is passed on uncut, even where a region would reach past the module's edge.
            module.PlaceRegion(region.baseObject, region.x - originX, region.y - originY,
                               region.width, region.length, region.properties);
        }
    }
    return module;
}

bool WriteText(const std::string& path, const std::string& text)
{
    try
    {
        Karvo::KSysFileReplacement replacement(path.c_str());
        if (!replacement.Open())
        {
            return false;
        }
        replacement.File().Write(text.data(), static_cast<uint32_t>(text.size()));
        // Reached when Write has returned without throwing; a failed write goes to the handler and
        // skips the commit.
        replacement.Commit();
        return true;
    }
    catch (Karvo::KSysException* exception)
    {
        // The exception comes as a pointer, so the handler has to dispose of it before it reports
        // the failure as false.
        exception->Delete();
        return false;
    }
}

bool WriteLevel(const std::string& folder, const LevelPlan& plan)
{
    const std::string offsetName = std::string(plan.name) + ".off";
    // The level file opens with the name of its offset file; the archive lines follow in the order
    // of their index.
    std::string level = offsetName + "\r\n";
    std::string offsets;
    for (int moduleY = 0; moduleY < plan.moduleRows; ++moduleY)
    {
        for (int moduleX = 0; moduleX < plan.moduleColumns; ++moduleX)
        {
            // Modules are numbered row by row. In a 2 x 2 level the one at column 0, row 1 has
            // index 2: its archive ends in "_03.ddrv", because archive names count from 1, and its
            // offset line reads "2 , 0 , 768 , 5".
            const int index = moduleY * plan.moduleColumns + moduleX;
            char archive[64];
            // snprintf cuts a name that does not fit into 64 characters, so stems have to stay
            // well below that.
            std::snprintf(archive, sizeof archive, "%s_%02d.ddrv", plan.moduleStem, index + 1);
            const ModuleWriter module = WriteModule(plan, archive, moduleX, moduleY);
            if (!ResourceGroup::WriteArchive(folder + "/" + archive, module.Members()))
            {
                return false;
            }
            level += std::to_string(index) + " , \"" + archive + "\"\r\n";
            offsets += std::to_string(index) + " , " + std::to_string(moduleX * kModuleSize) +
                       " , " + std::to_string(moduleY * kModuleSize) + " , " +
                       std::to_string(kModuleNumber) + "\r\n";
        }
    }
    // The level file comes last, and && skips it when the offset file fails, so it is written
    // after everything it refers to.
    return WriteText(folder + "/" + offsetName, offsets) &&
           WriteText(folder + "/" + plan.name + ".pbl", level);
}

} // namespace

bool WriteLevels(const std::string& folder)
{
    // The list holds the three finished plans for the whole loop, so the references stay valid.
    for (const LevelPlan& plan : {BacklotA(), BacklotAB1(), BacklotAB2()})
    {
        if (!WriteLevel(folder, plan))
        {
            std::fprintf(stderr, "sampledata: cannot write the level %s in %s\n", plan.name,
                         folder.c_str());
            return false;
        }
    }
    return true;
}

} // namespace SampleData
