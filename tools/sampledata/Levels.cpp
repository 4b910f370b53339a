#include "Levels.h"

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

constexpr int kTile = 64;
constexpr int kModuleTiles = kModuleSize / kTile;
constexpr int kModuleNumber = 5;

// A rectangle of floor tiles of one kind, in tile columns and rows of the level, inclusive.
struct Area
{
    int left;
    int top;
    int right;
    int bottom;
    const char* tile;
};

// A placed thing at a level position.
struct Thing
{
    const char* baseObject;
    int x;
    int y;
};

struct LevelPlan
{
    const char* name;       // the level file is name + ".pbl", the offset file name + ".off"
    const char* moduleStem; // module archives: stem + "_01.ddrv" and on
    int moduleColumns;
    int moduleRows;
    std::vector<Area> areas; // later areas lie over earlier ones; the level's edge is fence
    std::vector<Thing> things;
    std::vector<Point> patrolPoints;
};

// The six characters: team 1 around one point, team 2 around another.
std::vector<Thing> Teams(Point team1, Point team2)
{
    std::vector<Thing> things;
    for (int id = 0; id < 6; ++id)
    {
        const Point centre = id < 3 ? team1 : team2;
        static constexpr Point kAround[3] = {{128, 0}, {0, 128}, {128, 128}};
        const int side = id < 3 ? 1 : -1;
        const Point offset = kAround[id % 3];
        things.push_back({kCharacters[id], centre.x + side * offset.x, centre.y + side * offset.y});
    }
    return things;
}

std::vector<Thing> Join(std::vector<Thing> things, const std::vector<Thing>& more)
{
    things.insert(things.end(), more.begin(), more.end());
    return things;
}

LevelPlan BacklotA()
{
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
    return {"Backlot_AB1",
            "BackLot_AB1",
            2,
            1,
            {{2, 4, 4, 6, kTeam1Tile}, {19, 4, 21, 6, kTeam2Tile}, {6, 9, 17, 9, kStripeTile}},
            Join(Teams({224, 352}, {1312, 352}), {{kFlags[0], 224, 352},
                                                  {kFlags[1], 1312, 352},
                                                  {kShowers[0], 96, 576},
                                                  {kShowers[1], 1280, 96},
                                                  {kCrate, 640, 192},
                                                  {kCrate, 832, 512},
                                                  {kCrate, 640, 384},
                                                  {kLamp, 768, 128},
                                                  {kDispenser, 736, 600},
                                                  {kSetWall, 960, 640},
                                                  {kCrate, 1024, 256}}),
            {{448, 256}, {576, 576}, {320, 640}, {960, 192}, {1152, 576}, {1408, 640}}};
}

LevelPlan BacklotAB2()
{
    return {
        "Backlot_AB2",
        "BackLot_AB2",
        3,
        1,
        {{2, 4, 4, 6, kTeam1Tile},
         {31, 4, 33, 6, kTeam2Tile},
         {5, 5, 14, 5, kStripeTile},
         {21, 5, 30, 5, kStripeTile},
         {16, 2, 19, 4, kWaterTile},
         {16, 7, 19, 9, kWaterTile}},
        Join(Teams({224, 352}, {2080, 352}), {{kFlags[0], 224, 352},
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
                                              {kSetWall, 512, 640}}),
        {{448, 256}, {576, 576}, {960, 384}, {1152, 224}, {1344, 416}, {1728, 640}, {1856, 256}}};
}

const char* TileAt(const LevelPlan& plan, int column, int row)
{
    const int lastColumn = plan.moduleColumns * kModuleTiles - 1;
    const int lastRow = plan.moduleRows * kModuleTiles - 1;
    if (column == 0 || row == 0 || column == lastColumn || row == lastRow)
    {
        return kFenceTile;
    }
    const char* tile = kAsphaltTile;
    for (const Area& area : plan.areas)
    {
        if (column >= area.left && column <= area.right && row >= area.top && row <= area.bottom)
        {
            tile = area.tile;
        }
    }
    return tile;
}

bool InModule(int x, int y, int moduleX, int moduleY)
{
    return x / kModuleSize == moduleX && y / kModuleSize == moduleY;
}

ModuleWriter WriteModule(const LevelPlan& plan, const std::string& name, int moduleX, int moduleY)
{
    ModuleWriter module(name);
    const int originX = moduleX * kModuleSize;
    const int originY = moduleY * kModuleSize;
    for (int row = 0; row < kModuleTiles; ++row)
    {
        for (int column = 0; column < kModuleTiles; ++column)
        {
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
            module.PlaceRegion(kPatrolPoint, point.x - originX, point.y - originY, 0, 0);
        }
    }
    for (const Thing& thing : plan.things)
    {
        if (InModule(thing.x, thing.y, moduleX, moduleY))
        {
            module.Place(thing.baseObject, thing.x - originX, thing.y - originY);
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
        replacement.Commit();
        return true;
    }
    catch (Karvo::KSysException* exception)
    {
        exception->Delete();
        return false;
    }
}

bool WriteLevel(const std::string& folder, const LevelPlan& plan)
{
    const std::string offsetName = std::string(plan.name) + ".off";
    std::string level = offsetName + "\r\n";
    std::string offsets;
    for (int moduleY = 0; moduleY < plan.moduleRows; ++moduleY)
    {
        for (int moduleX = 0; moduleX < plan.moduleColumns; ++moduleX)
        {
            const int index = moduleY * plan.moduleColumns + moduleX;
            char archive[64];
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
    return WriteText(folder + "/" + offsetName, offsets) &&
           WriteText(folder + "/" + plan.name + ".pbl", level);
}

} // namespace

bool WriteLevels(const std::string& folder)
{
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
