/*
 * Draws the shots, splats and pickups on small canvases and files them in two resource groups. The
 * drawing functions return one canvas per frame; AddArtAnimation stores those frames as images,
 * adds an animation that names them, and returns its resource name. The callers pair that name
 * with a numeric id in a base object's animation table. Random shapes use fixed seeds, so each run
 * draws the same pictures.
 */
#include "SharedArt.h"

#include "ArtStyle.h"
#include "SampleRandom.h"

#include <string>

namespace SampleData
{

namespace
{

// Team animation n is n for team 1 and n + 56 for team 2.
constexpr uint16_t kTeam2Offset = 56;

// In each of these boxes the second and third numbers are minus half the fifth and sixth, which
// centres the box: the cloud has -14 and -10 against 28 and 20. Keep that relation when changing a
// size.
constexpr BBoxKey kPelletBox = {0, -3, -3, 0, 6, 6, 6};
constexpr BBoxKey kFloorSplatBox = {0, -8, -4, 0, 16, 8, 1};
constexpr BBoxKey kCloudBox = {0, -14, -10, 0, 28, 20, 24};
constexpr BBoxKey kPickupBox = {0, -8, -6, 0, 16, 12, 12};

// One picture of an animation; image is its file name without ".img", which AddArtAnimation
// appends.
struct ArtFrame
{
    std::string image;
    Canvas canvas;
};

// Shared by all frames of an animation. The callers here set relative2DX to minus half the canvas
// width (-12 for 24), while relative2DY varies: -8 of 16 for a pellet, -20 of 24 for a crate.
struct Placement
{
    BBoxKey box;
    int16_t relative2DX;
    int16_t relative2DY;
};

// The animation of the frames' images, added to the group; its resource name.
std::string AddArtAnimation(ResourceGroup& group, const std::string& name, uint8_t framesPerSecond,
                            uint8_t playMode, const std::vector<ArtFrame>& frames,
                            const Placement& placement)
{
    AnimationRecord animation;
    animation.name = name;
    animation.framesPerSecond = framesPerSecond;
    animation.playMode = playMode;
    // The first frame gives the size for the whole animation, so frames must not be empty and its
    // canvases should share one size.
    animation.width = static_cast<uint16_t>(frames.front().canvas.Width());
    animation.height = static_cast<uint16_t>(frames.front().canvas.Height());
    animation.relative2DX = placement.relative2DX;
    animation.relative2DY = placement.relative2DY;
    for (const ArtFrame& frame : frames)
    {
        // The animation must hold the full name that AddImage returns, not the bare file name:
        // "soap_big" in the group "pickups" becomes "pickups\soap_big.img".
        const std::string image = group.AddImage(frame.image + ".img", frame.canvas);
        animation.frames.push_back({image, placement.box});
    }
    return group.AddAnimation(name + ".anm", animation);
}

// Odd frames sit one pixel lower, so two frames in turn make the pellet bob. The mark has half the
// radius, rounded down: 2 for a radius of 4 or 5, and 3 for 6. When body and mark are the same
// colour, as for plain shots, just the white highlight stands out.
Canvas Pellet(Colour body, Colour mark, int radius, int frame)
{
    Canvas canvas(16, 16);
    const int y = 8 + (frame % 2);
    canvas.FillEllipse(8, y, radius, radius, body);
    canvas.FillEllipse(8, y, radius / 2, radius / 2, mark);
    canvas.Plot(6, y - 2, kWhite);
    // The outline goes on after all the shapes, so that it follows their joint edge.
    canvas.Outline(kInk);
    return canvas;
}

// A central blot and six drops placed by the seed. The same seed and size give the same splat, and
// the order of the two random draws for each drop is part of the result: swapping them changes
// every picture.
Canvas Splat(int width, int height, Colour colour, uint32_t seed)
{
    Canvas canvas(width, height);
    SampleRandom random(seed);
    canvas.FillEllipse(width / 2, height / 2, width / 4, height / 4, colour);
    for (int drop = 0; drop < 6; ++drop)
    {
        // Drops around the blot, out to about a third of the picture each way.
        const Point at = CompassStep(random.Below(16), 100);
        // A percentage from 25 to 33. With at.x at 100 and a width of 32, a reach of 33 puts the
        // drop 32 * 100 * 33 / 10000 = 10 pixels from the centre. Multiplying before dividing
        // keeps the small distances from rounding to zero.
        const int reach = 25 + random.Below(9);
        canvas.FillEllipse(width / 2 + at.x * width * reach / 10000,
                           height / 2 + at.y * height * reach / 10000, 2, 1, colour);
    }
    canvas.Outline(colour.Shaded(50));
    return canvas;
}

// Frame 0 draws spikes at compass steps 0, 4, 8 and 12, frame 1 at 1, 5, 9 and 13, so the mine
// seems to turn while its centre blinks from yellow to white. The body is drawn over the inner
// ends of the spikes.
Canvas Mine(Colour colour, int frame)
{
    Canvas canvas(16, 16);
    for (int spike = frame; spike < 16; spike += 4)
    {
        const Point tip = CompassStep(spike, 7);
        canvas.Line({8, 8}, {8 + tip.x, 8 + tip.y}, 1, kInk);
    }
    canvas.FillEllipse(8, 8, 4, 4, colour);
    canvas.FillEllipse(8, 8, 1, 1, frame == 0 ? kYellow : kWhite);
    return canvas;
}

// Eight rays from the even compass steps in frame 0 and the odd ones in frame 1. Only steps
// divisible by 4 get the long ray of 11, so frame 0 alternates long and short, and frame 1 has
// short rays alone.
Canvas Burst(Colour colour, int frame)
{
    Canvas canvas(24, 24);
    for (int ray = frame; ray < 16; ray += 2)
    {
        const Point tip = CompassStep(ray, ray % 4 == 0 ? 11 : 7);
        canvas.Line({12, 12}, {12 + tip.x, 12 + tip.y}, 2, colour);
    }
    canvas.FillEllipse(12, 12, 4, 4, kYellow);
    canvas.Outline(kInk);
    return canvas;
}

// From frame 0 to 1 the left puff rises a pixel and the right one sinks a pixel, while the top one
// stays. The colour is fixed, so both teams' clouds look the same.
Canvas Cloud(int frame)
{
    Canvas canvas(32, 24);
    const Colour pink = {250, 150, 200};
    canvas.FillEllipse(10, 14 - frame, 7, 6, pink);
    canvas.FillEllipse(20, 12 + frame, 8, 7, pink.Shaded(110));
    canvas.FillEllipse(15, 8, 6, 5, pink.Shaded(120));
    canvas.Outline(pink.Shaded(60));
    return canvas;
}

// A team shot that differs from the others just in its mark and radius, so one loop can draw them
// all.
struct SpecialShot
{
    uint16_t id; // team 1's; team 2's is 56 more
    const char* name;
    Colour mark;
    int radius;
};

// The ids have gaps: 135 is the mine, which has its own drawing and is added separately in
// AddShotsOfTeam, as are 142 to 144.
constexpr SpecialShot kSpecialShots[] = {
    {130, "turpentine", {120, 230, 240}, 4},
    {131, "laughing", kYellow, 4},
    {132, "itching", {250, 120, 190}, 4},
    {133, "sneezing", {170, 240, 120}, 4},
    {134, "supersplat", kWhite, 6},
    {136, "glue", {150, 100, 40}, 4},
    {138, "grenade", kInk, 5},
    {140, "reversing", {150, 70, 220}, 4},
    {141, "freeze", {200, 230, 255}, 4},
};

// The shots of one team (1, 2 or none) under their ids.
void AddShotsOfTeam(ResourceGroup& group, int team, std::vector<BaseObjectAnimation>& table)
{
    const Colour colour = TeamColour(team);
    // The suffix goes into every image and animation name. Without it the second team's files
    // would have the first team's names, and the group would keep the first contents for both.
    const std::string suffix = team == 1 ? "_t1" : team == 2 ? "_t2" : "_other";
    const Placement pellet = {kPelletBox, -8, -8};
    const auto add = [&table](int id, const std::string& name) {
        table.push_back({static_cast<uint16_t>(id), name});
    };
    // These three ids do not follow the offset of 56 (83 and 81, 165 and 201, 84 and 82), so each
    // is chosen by team. Any team other than 1 or 2 gets the last value.
    const int plainShot = team == 1 ? 83 : team == 2 ? 81 : 204;
    const int floorSplat = team == 1 ? 165 : team == 2 ? 201 : 206;
    const int objectSplat = team == 1 ? 84 : team == 2 ? 82 : 205;
    add(plainShot, AddArtAnimation(group, "shot" + suffix, 10, 1,
                                   {{"shot" + suffix + "_0", Pellet(colour, colour, 4, 0)},
                                    {"shot" + suffix + "_1", Pellet(colour, colour, 4, 1)}},
                                   pellet));
    // The seed is a base for the kind of splat plus the team: 11 to 13 here, 21 to 23 for object
    // splats, and 32 and 33 for splashes. No two splats share a seed.
    add(floorSplat, AddArtAnimation(group, "floorsplat" + suffix, 1, 0,
                                    {{"floorsplat" + suffix, Splat(32, 16, colour, 11u + team)}},
                                    {kFloorSplatBox, -16, -8}));
    add(objectSplat, AddArtAnimation(group, "objectsplat" + suffix, 1, 0,
                                     {{"objectsplat" + suffix, Splat(16, 24, colour, 21u + team)}},
                                     {kPelletBox, -8, -16}));
    // Paint without a team has the plain shot and the two splats only; special ammunition exists
    // just for teams 1 and 2.
    if (team != 1 && team != 2)
    {
        return;
    }
    const uint16_t offset = team == 1 ? 0 : kTeam2Offset;
    for (const SpecialShot& shot : kSpecialShots)
    {
        const std::string name = std::string(shot.name) + suffix;
        // Turpentine, for example, is 130 for team 1 and 130 + 56 = 186 for team 2.
        add(shot.id + offset,
            AddArtAnimation(group, name, 10, 1,
                            {{name + "_0", Pellet(colour, shot.mark, shot.radius, 0)},
                             {name + "_1", Pellet(colour, shot.mark, shot.radius, 1)}},
                            pellet));
    }
    add(135 + offset, AddArtAnimation(group, "mine" + suffix, 6, 1,
                                      {{"mine" + suffix + "_0", Mine(colour, 0)},
                                       {"mine" + suffix + "_1", Mine(colour, 1)}},
                                      pellet));
    add(142 + offset, AddArtAnimation(group, "burst" + suffix, 8, 0,
                                      {{"burst" + suffix + "_0", Burst(colour, 0)},
                                       {"burst" + suffix + "_1", Burst(colour, 1)}},
                                      {kPelletBox, -12, -12}));
    add(143 + offset, AddArtAnimation(group, "splash" + suffix, 8, 0,
                                      {{"splash" + suffix, Splat(24, 24, colour, 31u + team)}},
                                      {kPelletBox, -12, -16}));
    add(144 + offset,
        AddArtAnimation(group, "cloud" + suffix, 4, 1,
                        {{"cloud" + suffix + "_0", Cloud(0)}, {"cloud" + suffix + "_1", Cloud(1)}},
                        {kCloudBox, -16, -20}));
}

// Fills one table for all teams and then makes a single base object of it. The table ends up with
// 36 entries: the one for id 0, 16 for each of the two teams, and 3 for paint without a team.
ResourceGroup MakePellets()
{
    ResourceGroup group("daubrixs");
    std::vector<BaseObjectAnimation> table;
    // Id 0 gets a neutral grey pellet; the base objects for refills and powerups also have an
    // entry for id 0.
    table.push_back(
        {0, AddArtAnimation(group, "pellet", 1, 0, {{"pellet", Pellet(kGrey, kWhite, 4, 0)}},
                            {kPelletBox, -8, -8})});
    for (int team : {1, 2, 0})
    {
        AddShotsOfTeam(group, team, table);
    }
    BaseObjectRecord base;
    base.typeKey = "ClassTypeMovingObject";
    base.name = "Daubrix";
    // The table is copied here, so entries must be added before this point.
    base.animations = table;
    group.AddBaseObject("daubrix.bobj", base);
    return group;
}

// The stripes are placed from the top edge, so they move with the can's size. On the small can the
// last one ends at 10 + 11 = 21, exactly the can's lower edge; a lower top would push it out of
// the can.
Canvas PaintCan(bool big)
{
    Canvas canvas(24, 24);
    const int half = big ? 7 : 5;
    const int top = big ? 6 : 10;
    canvas.FillRect(12 - half, top, 12 + half, 21, kWhite);
    canvas.FillEllipse(12, top, half, 2, kGrey);
    canvas.FillRect(12 - half, top + 4, 12 + half, top + 6, kTeam1);
    canvas.FillRect(12 - half, top + 7, 12 + half, top + 9, kTeam2);
    canvas.FillRect(12 - half, top + 10, 12 + half, top + 11, kNoTeam);
    canvas.Outline(kInk);
    return canvas;
}

// A bar with bubbles above it: the large one has three, the small one two that sit lower.
Canvas Soap(bool big)
{
    Canvas canvas(24, 24);
    const Colour soap = {150, 210, 250};
    canvas.FillEllipse(12, 17, big ? 9 : 6, big ? 4 : 3, soap);
    canvas.FillEllipse(8, big ? 9 : 12, 2, 2, kWhite);
    canvas.FillEllipse(14, big ? 6 : 10, 3, 3, kWhite);
    if (big)
    {
        canvas.FillEllipse(18, 10, 2, 2, kWhite);
    }
    canvas.Outline(soap.Shaded(45));
    return canvas;
}

// Adds the four refills and their base object to the caller's group and returns that same group.
ResourceGroup& AddRefills(ResourceGroup& group)
{
    const Placement placement = {kPickupBox, -12, -20};
    struct Refill
    {
        uint16_t id;
        const char* name;
        Canvas canvas;
    };
    const Refill refills[] = {{85, "paint_big", PaintCan(true)},
                              {86, "paint_small", PaintCan(false)},
                              {87, "soap_big", Soap(true)},
                              {88, "soap_small", Soap(false)}};
    BaseObjectRecord base;
    base.typeKey = "ClassTypePaintSoapPickup";
    base.name = "PaintSoap";
    for (const Refill& refill : refills)
    {
        const std::string animation =
            AddArtAnimation(group, refill.name, 1, 0, {{refill.name, refill.canvas}}, placement);
        base.animations.push_back({refill.id, animation});
        // The large paint can also serves as id 0. Both entries name the same animation, so no
        // picture is stored twice.
        if (refill.id == 85)
        {
            base.animations.push_back({0, animation});
        }
    }
    group.AddBaseObject("paintsoap.bobj", base);
    return group;
}

// A powerup's symbol: one of ten shapes, white on the crate.
void DrawGlyph(Canvas& canvas, int shape, Colour crate)
{
    switch (shape)
    {
    case 0:
        canvas.FillEllipse(12, 12, 5, 5, kWhite);
        break;
    case 1:
        canvas.FillTriangle({6, 17}, {18, 17}, {12, 6}, kWhite);
        break;
    case 2:
        canvas.FillRect(7, 7, 17, 17, kWhite);
        break;
    case 3:
        // Two triangles that share the edge at y = 12 make a diamond.
        canvas.FillTriangle({12, 5}, {19, 12}, {5, 12}, kWhite);
        canvas.FillTriangle({5, 12}, {19, 12}, {12, 19}, kWhite);
        break;
    case 4:
        canvas.FillRect(10, 5, 14, 19, kWhite);
        canvas.FillRect(5, 10, 19, 14, kWhite);
        break;
    case 5:
        canvas.FillRect(5, 10, 19, 14, kWhite);
        break;
    case 6:
        canvas.FillEllipse(12, 12, 6, 6, kWhite);
        // The inner disc has the crate's colour, which makes the white disc look like a ring. This
        // is the one shape that needs the crate parameter.
        canvas.FillEllipse(12, 12, 3, 3, crate);
        break;
    case 7:
        canvas.FillEllipse(8, 12, 3, 3, kWhite);
        canvas.FillEllipse(16, 12, 3, 3, kWhite);
        break;
    case 8:
        canvas.FillTriangle({12, 4}, {19, 11}, {5, 11}, kWhite);
        canvas.FillRect(10, 11, 14, 19, kWhite);
        break;
    // Shape 9, a cross, lands here, as would any number outside 0 to 8.
    default:
        canvas.Line({6, 6}, {18, 18}, 3, kWhite);
        canvas.Line({18, 6}, {6, 18}, 3, kWhite);
        break;
    }
}

// The two frames differ only in the outline, dark and then yellow, so the crate flashes.
Canvas Crate(Colour colour, int shape, int frame)
{
    Canvas canvas(24, 24);
    // One rectangle is a pixel taller at each end and the other a pixel wider, so together they
    // leave the four corner pixels empty and the crate looks rounded.
    canvas.FillRect(3, 2, 20, 21, colour);
    canvas.FillRect(2, 3, 21, 20, colour);
    DrawGlyph(canvas, shape, colour);
    canvas.Outline(frame == 0 ? kInk : kYellow);
    return canvas;
}

// The position in kPowerups, not the id, decides the look: the type picks the crate's colour and
// the place within the type picks the symbol. Moving an entry therefore changes its picture, and
// the ids need not be in order.
ResourceGroup& AddPowerups(ResourceGroup& group)
{
    struct PowerupArt
    {
        uint16_t id;
        const char* name;
    };
    // By subtype: ten kinds of ammunition, nine weapons and eight general powerups.
    static constexpr PowerupArt kPowerups[] = {
        {90, "turpentine"},      {94, "supersplat"},  {96, "glue"},
        {101, "freeze"},         {91, "laughing"},    {95, "mine"},
        {92, "itchingcloud"},    {98, "grenade"},     {100, "reversing"},
        {93, "sneezing"},        {102, "splattling"}, {104, "guided"},
        {103, "triple"},         {108, "double"},     {107, "super"},
        {106, "longrange"},      {110, "vampire"},    {113, "backandforth"},
        {112, "fastprojectile"}, {114, "speedup"},    {123, "teleporter"},
        {117, "splatter"},       {115, "invisible"},  {121, "invulnerable"},
        {124, "ghost"},          {126, "earthquake"}, {116, "shields"},
    };
    static constexpr Colour kTypeColours[] = {{240, 140, 40}, {80, 90, 220}, {50, 170, 80}};
    const Placement placement = {kPickupBox, -12, -20};
    BaseObjectRecord base;
    base.typeKey = "ClassTypePowerup";
    base.name = "Powerups";
    // The bound must match the number of entries in kPowerups, and the limits 10 and 19 below must
    // match how they are grouped.
    for (int subtype = 0; subtype < 27; ++subtype)
    {
        const int type = subtype < 10 ? 0 : subtype < 19 ? 1 : 2;
        // Counts from the start of the type: subtype 12 is a weapon (type 1) with shape 12 - 10 =
        // 2, and subtype 26 is a general powerup (type 2) with shape 26 - 19 = 7. Shapes repeat
        // between types, but never in the same colour.
        const int shape = subtype - (type == 0 ? 0 : type == 1 ? 10 : 19);
        const std::string name = std::string("powerup_") + kPowerups[subtype].name;
        const std::string animation =
            AddArtAnimation(group, name, 4, 1,
                            {{name + "_0", Crate(kTypeColours[type], shape, 0)},
                             {name + "_1", Crate(kTypeColours[type], shape, 1)}},
                            placement);
        base.animations.push_back({kPowerups[subtype].id, animation});
        // The first powerup's animation is entered under id 0 as well.
        if (subtype == 0)
        {
            base.animations.push_back({0, animation});
        }
    }
    group.AddBaseObject("powerups.bobj", base);
    return group;
}

} // namespace

std::vector<ResourceGroup> MakeSharedArt()
{
    std::vector<ResourceGroup> groups;
    groups.push_back(MakePellets());
    // Refills and powerups share this group, so their file names must differ; the "powerup_"
    // prefix sees to that.
    ResourceGroup pickups("pickups");
    AddRefills(pickups);
    AddPowerups(pickups);
    groups.push_back(std::move(pickups));
    return groups;
}

} // namespace SampleData
