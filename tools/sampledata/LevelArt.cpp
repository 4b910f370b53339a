/*
 * Draws the level's pictures from simple shapes and packs them, with the animations and base
 * objects that use them, into two resource groups. The drawing functions return one picture each,
 * and LevelArtWriter names and stores them. Data goes from image to animation to base object, as
 * each record refers to the one before by its resource name. For block-shaped things one BlockSize
 * sets the canvas, the collision box and the drawing offset, which keeps picture and box in step.
 * Things with pictures go into m_backlot, and region markers without any into m_triggers.
 */
#include "LevelArt.h"

#include "ArtStyle.h"
#include "CharacterSounds.h"
#include "FixtureArt.h"
#include "ModuleWriter.h"
#include "PlainImage.h"
#include "SampleRandom.h"

#include <algorithm>
#include <string>

namespace SampleData
{

namespace
{

// Side of a floor tile in pixels. It is also the footprint in the box of each floor frame, and the
// width at which the belt and water patterns wrap.
constexpr int kTile = 64;

// Floor tile properties.
constexpr uint16_t kImpassableProperty = 1;
// Object properties.
constexpr uint16_t kFlagTeamProperty = 2;
constexpr uint16_t kShowerTeamProperty = 9;
constexpr uint16_t kDispenserProperty = 16;
// Frame events.
constexpr uint16_t kDispenseEvent = 0;

// Animation ids.
constexpr uint16_t kStanding = 0;
constexpr uint16_t kFlagCarried = 203;
constexpr uint16_t kPaintHit = 176;
constexpr uint16_t kFirstWashing = 177; // one per character id, 183 for the second villain
constexpr uint16_t kLastWashing = 183;

constexpr Colour kAsphalt{88, 88, 94};
constexpr Colour kLine{235, 200, 40};
constexpr Colour kConcrete{172, 170, 164};
constexpr Colour kHazard{230, 185, 30};
constexpr Colour kWater{40, 90, 170};
constexpr Colour kWood{200, 160, 100};
constexpr Colour kTiles{232, 234, 238};

// All four corners are inclusive, and the one-pixel lines lie inside the given rectangle.
void Border(Canvas& canvas, int left, int top, int right, int bottom, Colour colour)
{
    canvas.FillRect(left, top, right, top, colour);
    canvas.FillRect(left, bottom, right, bottom, colour);
    canvas.FillRect(left, top, left, bottom, colour);
    canvas.FillRect(right, top, right, bottom, colour);
}

// Floor tiles

Canvas AsphaltTile(uint32_t seed)
{
    Canvas canvas(kTile, kTile);
    canvas.FillRect(0, 0, kTile - 1, kTile - 1, kAsphalt);
    SampleRandom random(seed);
    for (int speck = 0; speck < 90; ++speck)
    {
        // An even choice between a darker and a lighter speck keeps the tile's overall tone near
        // the base colour.
        const Colour colour = kAsphalt.Shaded(random.Below(2) == 0 ? 80 : 125);
        canvas.Plot(random.Below(kTile), random.Below(kTile), colour);
    }
    // A darker seam on the right and bottom edges lets the tile grid read.
    const Colour seam = kAsphalt.Shaded(82);
    // Drawn after the specks, so that none of them breaks the seam.
    canvas.FillRect(kTile - 1, 0, kTile - 1, kTile - 1, seam);
    canvas.FillRect(0, kTile - 1, kTile - 1, kTile - 1, seam);
    return canvas;
}

Canvas StripeTile()
{
    // Its own seed gives the tile a speckle pattern other than that of the plain asphalt, which
    // uses 7.
    Canvas canvas = AsphaltTile(11);
    // The dashes are 20 pixels long with a gap of 12 between them. The 6 free columns at each end
    // add up to the same 12 across two tiles, so a row of tiles shows an even dashed line.
    canvas.FillRect(6, 29, 25, 34, kLine);
    canvas.FillRect(38, 29, 57, 34, kLine);
    return canvas;
}

Canvas PadTile(int team)
{
    Canvas canvas(kTile, kTile);
    const Colour colour = TeamColour(team);
    canvas.FillRect(0, 0, kTile - 1, kTile - 1, kConcrete);
    canvas.FillRect(0, 0, kTile - 1, 3, colour);
    canvas.FillRect(0, kTile - 4, kTile - 1, kTile - 1, colour);
    canvas.FillRect(0, 0, 3, kTile - 1, colour);
    canvas.FillRect(kTile - 4, 0, kTile - 1, kTile - 1, colour);
    // Two triangles sharing the base on row 32 make a diamond from row 14 to row 50.
    canvas.FillTriangle({32, 14}, {50, 32}, {14, 32}, colour.Shaded(130));
    canvas.FillTriangle({14, 32}, {50, 32}, {32, 50}, colour.Shaded(130));
    return canvas;
}

Canvas FenceTile()
{
    Canvas canvas(kTile, kTile);
    for (int y = 0; y < kTile; ++y)
    {
        for (int x = 0; x < kTile; ++x)
        {
            // Diagonal bands in which each colour covers 8 steps of x + y: a sum of 7 is hazard, 8
            // is ink and 16 is hazard again. The pattern repeats every 16, which divides 64, so
            // the bands run on across neighbouring tiles.
            canvas.Plot(x, y, ((x + y) / 8) % 2 == 0 ? kHazard : kInk);
        }
    }
    canvas.FillRect(0, 28, kTile - 1, 35, kGrey);
    canvas.FillRect(0, 28, kTile - 1, 28, kWhite);
    return canvas;
}

// The belt: dark rubber with two chevrons pointing east, moved 8 pixels a frame.
constexpr int kBeltFrames = 8;

// Frame runs from 0 to kBeltFrames - 1. Eight moves of 8 pixels add up to the 64-pixel tile, so
// the last frame leads into the first without a jump.
Canvas BeltTile(int frame)
{
    Canvas canvas(kTile, kTile);
    const Colour rubber = {52, 54, 60};
    canvas.FillRect(0, 0, kTile - 1, kTile - 1, rubber);
    canvas.FillRect(0, 0, kTile - 1, 3, kGrey);
    canvas.FillRect(0, kTile - 4, kTile - 1, kTile - 1, kGrey);
    for (int chevron = 0; chevron < 2; ++chevron)
    {
        // The tips stand half a tile apart: at 20 and 52 in frame 0, and at 12 and 44 in frame 7,
        // where both have wrapped.
        const int tip = (chevron * 32 + frame * 8 + 20) % kTile;
        for (int arm = 0; arm < 12; ++arm)
        {
            for (int width = 0; width < 6; ++width)
            {
                // Adding kTile keeps the left operand of % from going negative. In frame 6 the
                // first tip is at 4, so its arm starts at 4 - 11 + 64 = 57, on the far side of the
                // tile.
                const int x = (tip - 11 + arm + width + kTile) % kTile;
                canvas.Plot(x, 16 + arm, kLine);
                // Mirrors the upper arm. The arms start at rows 16 and 47 and close in to rows 27
                // and 36 while x grows, which makes the chevron point right.
                canvas.Plot(x, 47 - arm, kLine);
            }
        }
    }
    return canvas;
}

// The teleporter's pad: a ring on concrete whose glow pulses.
Canvas TeleporterPadTile(int frame)
{
    Canvas canvas(kTile, kTile);
    canvas.FillRect(0, 0, kTile - 1, kTile - 1, kConcrete.Shaded(80));
    // Frames 0, 1 and 2 shade the glow by 70, 85 and 100.
    const Colour glow = Colour{60, 220, 230}.Shaded(70 + frame * 15);
    // The order matters, since each smaller disc covers the middle of the one before. What stays
    // visible is an ink rim, the glowing ring, a dark gap and the bright core.
    canvas.FillEllipse(32, 32, 27, 27, kInk);
    canvas.FillEllipse(32, 32, 24, 24, glow);
    canvas.FillEllipse(32, 32, 17, 17, kInk);
    canvas.FillEllipse(32, 32, 12, 12, glow.Shaded(130));
    Border(canvas, 0, 0, kTile - 1, kTile - 1, kInk);
    return canvas;
}

Canvas WaterTile(int frame)
{
    Canvas canvas(kTile, kTile);
    canvas.FillRect(0, 0, kTile - 1, kTile - 1, kWater);
    const Colour crest = kWater.Shaded(170);
    for (int row = 0; row < 4; ++row)
    {
        const int y = 8 + row * 16;
        // Each row starts 13 pixels further along than the one above, which keeps the crests from
        // lining up, and each frame moves them by 8. Row 1 in frame 2 starts at 29, so its crests
        // are at 29, 51 and 9.
        const int start = (row * 13 + frame * 8) % kTile;
        for (int step = 0; step < 3; ++step)
        {
            const int x = (start + step * 22) % kTile;
            // A crest that reaches the right edge is cut off there and does not wrap: one starting
            // at 60 covers columns 60 to 63.
            canvas.FillRect(x, y, std::min(x + 9, kTile - 1), y, crest);
            canvas.Plot(std::min(x + 10, kTile - 1), y + 1, crest);
        }
    }
    return canvas;
}

// Standing things, seen from above and in front: the top face above the front face, the canvas
// as wide as the footprint and as tall as its length and height together.

struct BlockSize
{
    // Extent across the screen, in pixels of the picture and units of the box alike.
    int width;
    // Depth of the footprint on the ground, shown as the rows of the top face.
    int length;
    // Upright extent, shown as the rows of the front face below the top face.
    int height;
};

// The top face fills rows 0 to length - 1 and the front face the rows from length on, so callers
// add details to the front relative to size.length. A crate of 64, 48, 48 gets a canvas of 64 by
// 96. The ink lines come last, because the faces would cover them.
Canvas Block(const BlockSize& size, Colour top, Colour front)
{
    Canvas canvas(size.width, size.length + size.height);
    canvas.FillRect(0, 0, size.width - 1, size.length - 1, top);
    canvas.FillRect(0, size.length, size.width - 1, size.length + size.height - 1, front);
    Border(canvas, 0, 0, size.width - 1, size.length + size.height - 1, kInk);
    canvas.FillRect(0, size.length, size.width - 1, size.length, kInk);
    return canvas;
}

// These sizes also give the collision boxes and drawing offsets, so changing one alters how the
// object blocks the way as well as how it looks. Details at fixed positions in the drawing
// functions do not follow along.
constexpr BlockSize kCrateSize = {64, 48, 48};
constexpr BlockSize kSetWallSize = {192, 24, 80};
constexpr BlockSize kLampSize = {16, 16, 96};
constexpr BlockSize kDispenserSize = {48, 48, 64};
constexpr BlockSize kShowerSize = {64, 64, 96};

Canvas Crate()
{
    Canvas canvas = Block(kCrateSize, kWood, kWood.Shaded(78));
    const Colour plank = kWood.Shaded(70);
    // Planks at rows 12, 24 and 36 of the top face, kept one pixel clear of the border on both
    // sides.
    for (int y = 12; y < kCrateSize.length; y += 12)
    {
        canvas.FillRect(1, y, kCrateSize.width - 2, y, plank);
    }
    const int top = kCrateSize.length + 3;
    const int bottom = kCrateSize.length + kCrateSize.height - 4;
    canvas.Line({4, top}, {kCrateSize.width - 5, bottom}, 3, plank.Shaded(75));
    canvas.Line({kCrateSize.width - 5, top}, {4, bottom}, 3, plank.Shaded(75));
    // Drawn after the two braces, so that the frame covers their ends.
    Border(canvas, 3, top, kCrateSize.width - 4, bottom, plank.Shaded(75));
    return canvas;
}

Canvas SetWall()
{
    const Colour facade = {215, 200, 170};
    Canvas canvas = Block(kSetWallSize, kGrey, facade);
    const int front = kSetWallSize.length;
    canvas.FillRect(1, front + 1, kSetWallSize.width - 2, front + 8, {180, 90, 60});
    for (int window = 0; window < 3; ++window)
    {
        // The windows start at columns 14, 58 and 102. The last one ends at 126, which leaves room
        // for the door at 152.
        const int left = 14 + window * 44;
        canvas.FillRect(left, front + 20, left + 24, front + 44, {150, 190, 230});
        Border(canvas, left, front + 20, left + 24, front + 44, kInk);
        canvas.FillRect(left + 12, front + 20, left + 12, front + 44, kInk);
    }
    canvas.FillRect(152, front + 30, 176, front + kSetWallSize.height - 2, {120, 80, 60});
    Border(canvas, 152, front + 30, 176, front + kSetWallSize.height - 1, kInk);
    return canvas;
}

// Draws a thin shape straight onto the canvas and not on a Block, whose filled faces would hide
// what lies behind the lamp. The canvas still has the size a Block would have, as Standing works
// out the drawing offset from kLampSize.
Canvas Lamp()
{
    Canvas canvas(kLampSize.width, kLampSize.length + kLampSize.height);
    canvas.FillRect(6, 12, 9, kLampSize.length + kLampSize.height - 4, kGrey);
    canvas.FillRect(2, kLampSize.length + kLampSize.height - 4, 13,
                    kLampSize.length + kLampSize.height - 1, kShadow);
    canvas.FillEllipse(8, 7, 6, 6, kYellow);
    canvas.FillEllipse(8, 7, 3, 3, kWhite);
    canvas.Outline(kInk);
    return canvas;
}

// Frame must be 0 to 3. The light turns yellow in frame 3, the same frame to which
// WriteStaticObjects attaches the dispense event, so the two have to change together.
Canvas Dispenser(int frame)
{
    Canvas canvas = Block(kDispenserSize, {150, 150, 160}, {110, 110, 125});
    const int front = kDispenserSize.length;
    canvas.FillRect(6, front + 6, 41, front + 34, kInk);
    static constexpr Colour kPrizes[4] = {
        {250, 120, 40}, {200, 60, 200}, {60, 200, 220}, {250, 215, 40}};
    for (int prize = 0; prize < 4; ++prize)
    {
        // Each frame hands every colour on to the place at its left: the second colour shows at
        // place 1 in frame 0 and at place 0 in frame 1. After four frames the row is back where it
        // began.
        canvas.FillEllipse(12 + prize * 8, front + 22, 3, 3, kPrizes[(prize + frame) % 4]);
    }
    canvas.FillRect(18, front + 44, 29, front + 52, kShadow);
    canvas.FillEllipse(40, front + 46, 3, 3, frame == 3 ? kYellow : Colour{120, 40, 40});
    return canvas;
}

// A negative washFrame gives the dry, empty shower. Frames 0 to 3 add falling water and rising
// bubbles over the same picture.
Canvas Shower(int team, int washFrame)
{
    Canvas canvas = Block(kShowerSize, TeamColour(team), kTiles);
    const int front = kShowerSize.length;
    const Colour grout = kTiles.Shaded(85);
    for (int y = front + 12; y < front + kShowerSize.height; y += 12)
    {
        canvas.FillRect(1, y, kShowerSize.width - 2, y, grout);
    }
    for (int x = 12; x < kShowerSize.width; x += 12)
    {
        canvas.FillRect(x, front + 1, x, front + kShowerSize.height - 2, grout);
    }
    Border(canvas, 4, 4, kShowerSize.width - 5, kShowerSize.length - 5,
           TeamColour(team).Shaded(140));
    canvas.FillRect(28, front + 8, 36, front + 12, kGrey);
    canvas.FillEllipse(32, front + 14, 7, 3, kGrey.Shaded(80));
    if (washFrame >= 0)
    {
        const Colour water = {150, 200, 250};
        for (int drop = 0; drop < 7; ++drop)
        {
            const int x = 24 + drop * 3;
            // Multiplying by 7 staggers the drops, and each frame lowers them by 9 until they wrap
            // within 40 rows. Drop 3 is 59 rows below the top of the front in frame 2 and only 28
            // in frame 3.
            const int y = front + 20 + ((drop * 7 + washFrame * 9) % 40);
            canvas.FillRect(x, y, x, y + 5, water);
        }
        for (int bubble = 0; bubble < 3; ++bubble)
        {
            // Bubbles climb 4 pixels a frame, each starting 5 higher than its left neighbour.
            canvas.FillEllipse(20 + bubble * 12, front + 70 - washFrame * 4 - bubble * 5, 3, 3,
                               kWhite);
        }
    }
    return canvas;
}

// The pole's column and the row of its foot. WriteFlag negates both for its drawing offset, so
// that the foot stands on the object's position; moving the pole here moves the offset with it.
constexpr int kFlagPoleX = 8;
constexpr int kFlagFootY = 77;

Canvas FlagPicture(int team, int frame)
{
    Canvas canvas(48, 80);
    canvas.FillEllipse(kFlagPoleX + 1, kFlagFootY - 1, 6, 2, kShadow);
    canvas.FillRect(kFlagPoleX, 4, kFlagPoleX + 1, kFlagFootY - 1, kGrey);
    canvas.FillEllipse(kFlagPoleX + 1, 4, 2, 2, kYellow);
    static constexpr int kWave[4] = {0, 2, 3, 2};
    const Colour cloth = TeamColour(team);
    for (int column = 0; column < 30; ++column)
    {
        // The wave goes in steps of 8 columns, and each frame shifts it by one step. Column 16 in
        // frame 1 takes entry (2 + 1) % 4 = 3, a shift of 2 pixels down. Four frames close the
        // loop.
        const int lift = kWave[(column / 8 + frame) % 4];
        // The cloth is drawn column by column, 19 pixels high, so that each column can take its
        // own shift. Lighter stripes five columns wide make the movement easier to see.
        canvas.FillRect(kFlagPoleX + 2 + column, 8 + lift, kFlagPoleX + 2 + column, 26 + lift,
                        column % 10 < 5 ? cloth : cloth.Shaded(120));
    }
    canvas.Outline(kInk);
    return canvas;
}

// The object's picture with paint splashing over its front, growing and then running, one frame
// of its paint-hit animation.
Canvas PaintSplashed(Canvas canvas, int frame, uint32_t seed)
{
    // Indexed by frame, so a splash has exactly three frames; a fourth would need another entry.
    static constexpr int kRadius[] = {2, 4, 3};
    const Colour paint = {250, 250, 235};
    // Every frame of an object starts from the same seed, so the drops stay in place while their
    // size changes.
    SampleRandom random(seed);
    for (int drop = 0; drop < 9; ++drop)
    {
        // Keeps the centres away from the sides and in the lower two thirds. For the crate's 64 by
        // 96 picture the bounds are 56 and 60, and y starts at row 32. The canvas must be wider
        // than 8 pixels.
        const int x = 4 + random.Below(canvas.Width() - 8);
        const int y = canvas.Height() / 3 + random.Below(canvas.Height() * 2 / 3 - 4);
        canvas.FillEllipse(x, y, kRadius[frame] + 1, kRadius[frame], paint);
        if (frame == 2)
        {
            // In the last frame each drop runs five pixels down, stopping above the bottom border
            // row.
            canvas.FillRect(x, y, x, std::min(y + 5, canvas.Height() - 2), paint.Shaded(85));
        }
    }
    return canvas;
}

// Writing the art

struct Picture
{
    std::string image; // file name inside the group, without ".img"
    Canvas canvas;
};

// Collects the art in two groups and hands them over. The helpers come in layers: Animation and
// Floor store images and animations, Standing and PaintedStanding return an unfinished record, and
// the Write methods add the finished base objects to a group.
class LevelArtWriter
{
public:
    LevelArtWriter() : m_backlot("backlot"), m_triggers("triggers") {}

    // Moves both groups out of the writer, so it can be called once per instance; MakeLevelArt
    // uses a temporary for that reason. The backlot group comes first in the result.
    std::vector<ResourceGroup> Write()
    {
        WriteFloors();
        WriteStaticObjects();
        WriteFixtureArt(m_backlot);
        for (int team = 1; team <= 2; ++team)
        {
            WriteFlag(team);
            WriteShower(team);
        }
        WriteMarkers();
        std::vector<ResourceGroup> groups;
        groups.push_back(std::move(m_backlot));
        groups.push_back(std::move(m_triggers));
        return groups;
    }

private:
    // An animation of run-encoded pictures, all of one size, with the frames' boxes.
    std::string Animation(const std::string& name, uint8_t framesPerSecond, uint8_t playMode,
                          const std::vector<Picture>& pictures, const BBoxKey& box,
                          int16_t relative2DX, int16_t relative2DY,
                          const std::vector<Properties>& frameProperties = {})
    {
        AnimationRecord animation;
        animation.name = name;
        animation.framesPerSecond = framesPerSecond;
        animation.playMode = playMode;
        // The size of the first picture stands for all of them, so the list must not be empty and
        // its canvases must be the same size.
        animation.width = static_cast<uint16_t>(pictures.front().canvas.Width());
        animation.height = static_cast<uint16_t>(pictures.front().canvas.Height());
        animation.relative2DX = relative2DX;
        animation.relative2DY = relative2DY;
        for (size_t index = 0; index < pictures.size(); ++index)
        {
            const std::string file = pictures[index].image + ".img";
            // An image is stored once per name, and a later canvas under the same name is ignored.
            // This lets the washing animations share four pictures and the carried flag reuse two
            // of the waving ones, but different pictures must have different names.
            if (!m_backlot.HasImage(file))
            {
                m_backlot.AddImage(file, pictures[index].canvas);
            }
            AnimationFrame frame{m_backlot.ResourceName(file), box};
            // The property list may be shorter than the list of pictures; frames past its end keep
            // their default properties.
            if (index < frameProperties.size())
            {
                frame.properties = frameProperties[index];
            }
            animation.frames.push_back(std::move(frame));
        }
        // Callers store the returned string beside an animation id in the base object, which is
        // how the object finds its animation.
        return m_backlot.AddAnimation(name + ".anm", animation);
    }

    // A floor tile's base object over plain images, one a frame.
    void Floor(const std::string& name, const std::vector<Canvas>& frames, bool impassable,
               uint8_t framesPerSecond = 4)
    {
        AnimationRecord animation;
        animation.name = name;
        // A single picture gets a rate of 1, whatever rate is passed in.
        animation.framesPerSecond = frames.size() > 1 ? framesPerSecond : 1;
        animation.playMode = 1;
        animation.width = kTile;
        animation.height = kTile;
        for (size_t index = 0; index < frames.size(); ++index)
        {
            // The frame number is part of the file name, as in belt0.img to belt7.img, so floor
            // names must differ from one another.
            const std::string file = name + std::to_string(index) + ".img";
            m_backlot.AddImageFile(file, EncodePlainImage(frames[index]));
            animation.frames.push_back(
                {m_backlot.ResourceName(file), {0, 0, 0, 0, kTile, kTile, 1}});
        }
        BaseObjectRecord base;
        base.typeKey = "ClassTypeFloor";
        base.name = name;
        base.animations = {{kStanding, m_backlot.AddAnimation(name + ".anm", animation)}};
        if (impassable)
        {
            base.integerProperties = {{kImpassableProperty, 1}};
        }
        m_backlot.AddBaseObject(name + ".bobj", base);
    }

    void WriteFloors()
    {
        Floor("asphalt", {AsphaltTile(7)}, false);
        Floor("stripe", {StripeTile()}, false);
        Floor("pad1", {PadTile(1)}, false);
        Floor("pad2", {PadTile(2)}, false);
        Floor("fence", {FenceTile()}, true);
        Floor("water", {WaterTile(0), WaterTile(1), WaterTile(2)}, true);
        std::vector<Canvas> belt;
        for (int frame = 0; frame < kBeltFrames; ++frame)
        {
            belt.push_back(BeltTile(frame));
        }
        // Eight frames at 16 a second make one pass last half a second.
        Floor("belt", belt, false, 16);
        // Going 0, 1, 2 and back to 1 lets the glow rise and fall without a jump. Every entry is
        // stored under its own number, so the middle picture is there twice, as telepad1 and
        // telepad3.
        Floor("telepad",
              {TeleporterPadTile(0), TeleporterPadTile(1), TeleporterPadTile(2),
               TeleporterPadTile(1)},
              false, 6);
    }

    // Returns the record without adding it to a group, so that PaintedStanding can append to it
    // first.
    BaseObjectRecord Standing(const std::string& name, const std::vector<Picture>& pictures,
                              const BlockSize& size, const Properties& properties = {},
                              const std::vector<Properties>& frameProperties = {},
                              uint8_t framesPerSecond = 1)
    {
        BaseObjectRecord base;
        base.typeKey = "ClassTypeStationaryObject";
        base.name = name;
        // The picture is raised by the object's height, so that its last row meets the front edge
        // of the footprint. The set wall is 104 rows tall and raised by 80, which ends it at 24,
        // its length.
        base.animations = {
            {kStanding, Animation(name, framesPerSecond, 1, pictures, BoxOf(size), 0,
                                  static_cast<int16_t>(-size.height), frameProperties)}};
        base.integerProperties = properties;
        return base;
    }

    static BBoxKey BoxOf(const BlockSize& size)
    {
        return {0, 0, 0, 0, size.width, size.length, size.height};
    }

    // A standing object that paint hits: its paint-hit animation, played once over the same
    // solid box, and its hit sound.
    BaseObjectRecord PaintedStanding(const std::string& name, const Canvas& picture,
                                     const BlockSize& size, const std::string& hitSound)
    {
        BaseObjectRecord base = Standing(name, {{name, picture}}, size);
        std::vector<Picture> splashed;
        for (int frame = 0; frame < 3; ++frame)
        {
            // The seed depends on the name's length alone, 305 for the crate and 307 for the set
            // wall, and is the same in all three frames.
            splashed.push_back(
                {name + "_painted" + std::to_string(frame),
                 PaintSplashed(picture, frame, 300u + static_cast<uint32_t>(name.size()))});
        }
        // Uses the same box and offset as the standing animation, so the object neither moves nor
        // changes its solid shape when hit. Three frames at 6 a second last half a second.
        base.animations.push_back(
            {kPaintHit, Animation(name + "_painted", 6, 0, splashed, BoxOf(size), 0,
                                  static_cast<int16_t>(-size.height))});
        AddObjectHitSound(hitSound, base);
        return base;
    }

    void WriteStaticObjects()
    {
        m_backlot.AddBaseObject("crate.bobj",
                                PaintedStanding("crate", Crate(), kCrateSize, "crate"));
        m_backlot.AddBaseObject("setwall.bobj",
                                PaintedStanding("setwall", SetWall(), kSetWallSize, "wall"));
        // The lamp has only its standing animation, so it gets no paint splash and no hit sound.
        m_backlot.AddBaseObject("lamp.bobj", Standing("lamp", {{"lamp", Lamp()}}, kLampSize));
        std::vector<Picture> dispenser;
        for (int frame = 0; frame < 4; ++frame)
        {
            // Four frames at 2 a second make a cycle of two seconds, with one dispense event in
            // each cycle.
            dispenser.push_back({"dispenser" + std::to_string(frame), Dispenser(frame)});
        }
        // The last frame's light turns yellow as it hands out a powerup.
        m_backlot.AddBaseObject("dispenser.bobj", Standing("dispenser", dispenser, kDispenserSize,
                                                           {{kDispenserProperty, 0}},
                                                           {{}, {}, {}, {{kDispenseEvent, 0}}}, 2));
    }

    void WriteFlag(int team)
    {
        const std::string name = "flag" + std::to_string(team);
        std::vector<Picture> waving;
        for (int frame = 0; frame < 4; ++frame)
        {
            waving.push_back({name + "_" + std::to_string(frame), FlagPicture(team, frame)});
        }
        // Unlike the boxes of the standing things, which start at the object's position, this one
        // reaches 8 units to either side of it, since the flag is placed by the foot of its pole.
        const BBoxKey box = {0, -8, -8, 0, 16, 16, 64};
        BaseObjectRecord base;
        base.typeKey = "ClassTypeFlag";
        base.name = name;
        // The carried animation reuses waving pictures 1 and 3 under their own names, so it adds
        // no images.
        base.animations = {
            {kStanding, Animation(name, 6, 1, waving, box, -kFlagPoleX, -kFlagFootY)},
            {kFlagCarried, Animation(name + "_carried", 8, 1, {waving[1], waving[3]}, box,
                                     -kFlagPoleX, -kFlagFootY)},
        };
        base.integerProperties = {{kFlagTeamProperty, team}};
        m_backlot.AddBaseObject(name + ".bobj", base);
    }

    void WriteShower(int team)
    {
        const std::string name = "shower" + std::to_string(team);
        const BBoxKey box = {0, 0, 0, 0, kShowerSize.width, kShowerSize.length, kShowerSize.height};
        // Raises the picture by the shower's height, as Standing does for its objects.
        const auto up = static_cast<int16_t>(-kShowerSize.height);
        std::vector<Picture> washing;
        for (int frame = 0; frame < 4; ++frame)
        {
            washing.push_back({name + "_wash" + std::to_string(frame), Shower(team, frame)});
        }
        BaseObjectRecord base;
        base.typeKey = "ClassTypeShower";
        base.name = name;
        // Passing -1 draws the shower without water for the time when no one washes.
        base.animations = {
            {kStanding, Animation(name, 1, 1, {{name, Shower(team, -1)}}, box, 0, up)}};
        // The bounds are inclusive, which makes seven animations, 177 to 183. They differ in name
        // and id but show the same four images, so a further id costs just a record.
        for (uint16_t id = kFirstWashing; id <= kLastWashing; ++id)
        {
            // Played once: the end of the washing frees the shower.
            base.animations.push_back(
                {id, Animation(name + "_wash_" + std::to_string(id), 6, 0, washing, box, 0, up)});
        }
        base.integerProperties = {{kShowerTeamProperty, team}};
        m_backlot.AddBaseObject(name + ".bobj", base);
    }

    // Marks a region for the game and has nothing to show, so its record holds no animations and
    // goes into the triggers group.
    void Marker(const std::string& file, const char* typeKey, const Properties& properties = {})
    {
        BaseObjectRecord base;
        base.typeKey = typeKey;
        base.name = file;
        base.integerProperties = properties;
        m_triggers.AddBaseObject(file + ".bobj", base);
    }

    void WriteMarkers()
    {
        Marker("moduleboundary", "ClassTypeModuleBoundaryREGION");
        Marker("patrolpoint", "ClassTypeModuleAIPatrolREGION");
        // The spawn parameters by difficulty 0, 1 and 2: soap chance (3 to 5, percent), the time
        // between refills (6 to 8, seconds), 9 unused, the chance that a grid point becomes a
        // refill point (10 to 12) and a powerup point (13 to 15). Both regions carry them all.
        const Properties spawns = {{3, 30},  {4, 25},  {5, 20},  {6, 8},   {7, 12},
                                   {8, 16},  {9, 0},   {10, 45}, {11, 35}, {12, 25},
                                   {13, 20}, {14, 15}, {15, 10}};
        // The property number is the first of its range plus the difficulty. Difficulty 1 reads 4,
        // 7, 11 and 14: a soap chance of 25 percent, 12 seconds between refills, and chances of 35
        // and 15 for the points. Supplies get scarcer as the difficulty rises.
        Marker("paintsoapregion", "ClassTypePaintSoapREGION", spawns);
        Marker("powerupregion", "ClassTypePowerupREGION", spawns);
        // Speed in thousandths of a unit per ms (48) and the 16-way direction (49); the pair id of
        // the teleporters (47).
        Marker("sidewalk", "ClassTypeMovingSidewalkREGION", {{48, 200}, {49, 4}});
        Marker("teleporter", "ClassTypeTeleporterREGION", {{47, 1}});
    }

    ResourceGroup m_backlot;
    ResourceGroup m_triggers;
};

} // namespace

std::vector<ResourceGroup> MakeLevelArt()
{
    return LevelArtWriter().Write();
}

} // namespace SampleData
