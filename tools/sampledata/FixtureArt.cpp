#include "FixtureArt.h"

#include "ArtStyle.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace SampleData
{

namespace
{

// Animation ids.
constexpr uint16_t kStanding = 0;
constexpr uint16_t kFirstIdle = 65; // + 16-way facing
constexpr uint16_t kRising = 184;
constexpr uint16_t kLowering = 185;
constexpr uint16_t kPaintHit = 176;

// Properties.
constexpr uint16_t kTrackingProperty = 25;
constexpr uint16_t kReloadProperty = 26;
constexpr uint16_t kSweepCodeProperty = 28;
constexpr uint16_t kPaintTriggerProperty = 31;
constexpr uint16_t kIntervalProperty = 32;
constexpr uint16_t kTimedProperty = 33;
constexpr uint16_t kGroupProperty = 34;
constexpr uint16_t kTriggerProperty = 35;
constexpr uint16_t kRaftSpeedProperty = 36;

constexpr Colour kGunMetal{96, 104, 116};
constexpr Colour kHatch{70, 74, 80};
constexpr Colour kWood{176, 128, 72};
constexpr Colour kLog{150, 100, 56};
constexpr Colour kRed{220, 40, 40};

// Turrets: a canvas point of world (x, y, z) from the position is (x + margin, y - z + top).
constexpr int kTurretMargin = 16;
constexpr int kTurretTop = 64;
constexpr int kTurretHeight = 40;
constexpr int kBaseHeight = 14;
constexpr int kHeadTop = 34; // the head's top and the barrel's height
constexpr int kHeadRadius = 12;
constexpr int kBarrelLength = 22;
constexpr BBoxKey kTurretBox = {0, 0, 0, 0, kTurretSide, kTurretSide, kTurretHeight};

Point TurretCanvas(int x, int y, int z)
{
    return {x + kTurretMargin, y - z + kTurretTop};
}

// The head of a turret whose top stands at that height: its side, then its top.
void TurretHead(Canvas& canvas, int bottom, int top, Colour colour)
{
    const int half = kTurretSide / 2;
    const Point low = TurretCanvas(half, half, bottom);
    const Point high = TurretCanvas(half, half, top);
    canvas.FillEllipse(low.x, low.y, kHeadRadius, kHeadRadius, colour.Shaded(70));
    canvas.FillRect(low.x - kHeadRadius, high.y, low.x + kHeadRadius, low.y, colour.Shaded(70));
    canvas.FillEllipse(high.x, high.y, kHeadRadius, kHeadRadius, colour);
    canvas.FillEllipse(high.x, high.y, kHeadRadius - 5, kHeadRadius - 5, colour.Shaded(120));
}

// The barrel toward the facing, with a yellow band at its muzzle.
void Barrel(Canvas& canvas, int facing)
{
    const int half = kTurretSide / 2;
    const Point from = TurretCanvas(half, half, kHeadTop);
    const Point step = CompassStep(facing, kBarrelLength);
    const Point band = CompassStep(facing, kBarrelLength - 4);
    canvas.Line(from, {from.x + step.x, from.y + step.y}, 5, kInk);
    canvas.Line(from, {from.x + band.x, from.y + band.y}, 3, kGunMetal.Shaded(60));
    canvas.FillEllipse(from.x + step.x, from.y + step.y, 2, 2, kYellow);
}

// A fixed turret: a square base with hazard edges and the head on it.
Canvas TurretPicture(int facing)
{
    Canvas canvas(kTurretSide + 2 * kTurretMargin, kTurretTop + kTurretSide);
    const Point top = TurretCanvas(0, 0, kBaseHeight);
    const Point bottom = TurretCanvas(kTurretSide - 1, kTurretSide - 1, 0);
    canvas.FillRect(top.x, top.y, bottom.x, top.y + kTurretSide - 1, kGunMetal.Shaded(85));
    canvas.FillRect(top.x, top.y + kTurretSide, bottom.x, bottom.y, kYellow.Shaded(80));
    for (int x = top.x; x <= bottom.x; x += 8)
    {
        canvas.FillRect(x, top.y + kTurretSide, x + 3, bottom.y, kInk);
    }
    TurretHead(canvas, kBaseHeight, kHeadTop, kGunMetal);
    Barrel(canvas, facing);
    canvas.Outline(kInk);
    return canvas;
}

// A pop-up turret: the head in its hatch, risen that far of the way (0 to 4); closed at 0.
Canvas PopupPicture(int facing, int risen)
{
    Canvas canvas(kTurretSide + 2 * kTurretMargin, kTurretTop + kTurretSide);
    const int half = kTurretSide / 2;
    const Point floor = TurretCanvas(half, half, 0);
    canvas.FillEllipse(floor.x, floor.y, half, half, kYellow.Shaded(85));
    canvas.FillEllipse(floor.x, floor.y, half - 3, half - 3, risen == 0 ? kHatch : kInk);
    if (risen == 0)
    {
        canvas.FillRect(floor.x - half + 3, floor.y, floor.x + half - 3, floor.y, kInk);
    }
    else
    {
        TurretHead(canvas, 0, kHeadTop * risen / 4, kNoTeam.Shaded(80));
        if (risen == 4)
        {
            Barrel(canvas, facing);
        }
    }
    canvas.Outline(kInk);
    return canvas;
}

// The muzzle at the barrel's end for the facing.
BBoxKey MuzzleBox(int facing)
{
    const Point tip = CompassStep(facing, kBarrelLength);
    const int half = kTurretSide / 2;
    return {2, half + tip.x - 2, half + tip.y - 2, kHeadTop - 2, 4, 4, 4};
}

// The drawbridge: a canvas point of world (x, y, z) is (x + margin, y - z + top).
constexpr int kBridgeMargin = 8;
constexpr int kBridgeTop = kBridgeLength + 8;
constexpr int kPanelThickness = 12;
// From upright to flat in steps of 15 degrees: the cosine of each step in thousandths (a table
// keeps the art the same on every machine).
constexpr int kLoweringCosines[] = {0, 259, 500, 707, 866, 966, 1000};
constexpr int kLoweringFrames = 7;

Point BridgeCanvas(int x, int y, int z)
{
    return {x + kBridgeMargin, y - z + kBridgeTop};
}

// The deck at a step of its lowering: its reach east and its height.
void DeckReach(int step, int& reach, int& height)
{
    reach = (kBridgeLength * kLoweringCosines[step] + 500) / 1000;
    height = (kBridgeLength * kLoweringCosines[kLoweringFrames - 1 - step] + 500) / 1000;
}

// Two triangles of a four-cornered face.
void FillQuad(Canvas& canvas, Point a, Point b, Point c, Point d, Colour colour)
{
    canvas.FillTriangle(a, b, c, colour);
    canvas.FillTriangle(a, c, d, colour);
}

Point Offset(Point point, Point by)
{
    return {point.x + by.x, point.y + by.y};
}

// The deck from the hinge to its tip, with planks across it, its thickness on the side that
// faces east when upright and down when flat, and the posts of the hinge at its two corners
// with their chains to the tip while it is raised.
Canvas BridgePicture(int step)
{
    Canvas canvas(kBridgeLength + kPanelThickness + 2 * kBridgeMargin,
                  kBridgeTop + kBridgeWidth + kPanelThickness + 4);
    int reach = 0;
    int height = 0;
    DeckReach(step, reach, height);
    const Point hingeNear = BridgeCanvas(0, 0, 0);
    const Point hingeFar = BridgeCanvas(0, kBridgeWidth, 0);
    const Point tipNear = BridgeCanvas(reach, 0, height);
    const Point tipFar = BridgeCanvas(reach, kBridgeWidth, height);
    const Point thickness = {kPanelThickness * height / kBridgeLength,
                             kPanelThickness * reach / kBridgeLength};
    const Colour deck = kWood.Shaded(70 + 30 * step / (kLoweringFrames - 1));
    const Colour side = kWood.Shaded(55);
    FillQuad(canvas, hingeFar, tipFar, Offset(tipFar, thickness), Offset(hingeFar, thickness),
             side);
    FillQuad(canvas, tipNear, tipFar, Offset(tipFar, thickness), Offset(tipNear, thickness), side);
    FillQuad(canvas, hingeNear, tipNear, tipFar, hingeFar, deck);
    for (int plank = 1; plank < 10; ++plank)
    {
        const int x = hingeNear.x + (tipNear.x - hingeNear.x) * plank / 10;
        const int y = hingeNear.y + (tipNear.y - hingeNear.y) * plank / 10;
        canvas.FillRect(x, y, x, y + kBridgeWidth, deck.Shaded(75));
    }
    for (const auto& [y, tip] : {std::pair{0, tipNear}, std::pair{kBridgeWidth, tipFar}})
    {
        const Point post = BridgeCanvas(0, y, 24);
        canvas.FillRect(post.x - 3, post.y, post.x + 3, post.y + 24, kGrey);
        if (step + 1 < kLoweringFrames)
        {
            canvas.Line(post, tip, 1, kInk);
        }
    }
    canvas.Outline(kInk);
    return canvas;
}

// The solid box of the deck at a step of its lowering.
BBoxKey BridgeBox(int step)
{
    int reach = 0;
    int height = 0;
    DeckReach(step, reach, height);
    return {0, 0, 0, 0, std::max(reach, kPanelThickness), kBridgeWidth, std::max(height, 4)};
}

// The target: a board with rings on two legs, facing south; a paint hit flashes its rings.
constexpr int kTargetWidth = 32;
constexpr int kTargetDepth = 8;
constexpr int kTargetHeight = 56;

Canvas TargetPicture(int flash)
{
    Canvas canvas(kTargetWidth, kTargetDepth + kTargetHeight);
    canvas.FillRect(4, kTargetDepth + 30, 7, kTargetDepth + kTargetHeight - 1, kGrey);
    canvas.FillRect(kTargetWidth - 8, kTargetDepth + 30, kTargetWidth - 5,
                    kTargetDepth + kTargetHeight - 1, kGrey);
    canvas.FillRect(0, 0, kTargetWidth - 1, kTargetDepth - 1, kWood);
    const int centreX = kTargetWidth / 2;
    const int centreY = kTargetDepth + 15;
    static constexpr Colour kRings[2] = {kRed, kWhite};
    for (int ring = 0; ring < 4; ++ring)
    {
        const int radius = 15 - ring * 4;
        const Colour colour = flash > 0 && ring % 2 == flash % 2 ? kYellow : kRings[ring % 2];
        canvas.FillEllipse(centreX, centreY, radius, radius, colour);
    }
    canvas.Outline(kInk);
    return canvas;
}

// The raft: logs lying west to east, lashed with rope, seen from above with their front ends.
constexpr int kRaftHeight = 8;

Canvas RaftPicture()
{
    Canvas canvas(kRaftWidth, kRaftLength + kRaftHeight);
    for (int log = 0; log < 4; ++log)
    {
        const int top = log * 16;
        canvas.FillRect(0, top, kRaftWidth - 1, top + 15, kLog.Shaded(log % 2 == 0 ? 100 : 88));
        canvas.FillRect(0, top + 2, kRaftWidth - 1, top + 3, kLog.Shaded(125));
        canvas.FillRect(0, top + 15, kRaftWidth - 1, top + 15, kLog.Shaded(60));
    }
    canvas.FillRect(0, kRaftLength, kRaftWidth - 1, kRaftLength + kRaftHeight - 1, kLog.Shaded(65));
    for (const int x : {14, kRaftWidth - 18})
    {
        canvas.FillRect(x, 0, x + 3, kRaftLength + kRaftHeight - 1, kYellow.Shaded(75));
    }
    canvas.Outline(kInk);
    return canvas;
}

class FixtureArtWriter
{
public:
    explicit FixtureArtWriter(ResourceGroup& group) : m_group(group) {}

    void Write()
    {
        WriteTurret();
        WritePopupTurret();
        WriteDrawbridge();
        WriteTarget();
        WriteRaft();
    }

private:
    struct Frame
    {
        std::string image;
        Canvas canvas;
        BBoxKey box;
        std::vector<BBoxKey> moreBoxes = {};
    };

    std::string Animation(const std::string& name, uint8_t framesPerSecond, uint8_t playMode,
                          int16_t relative2DX, int16_t relative2DY,
                          const std::vector<Frame>& frames)
    {
        AnimationRecord animation;
        animation.name = name;
        animation.framesPerSecond = framesPerSecond;
        animation.playMode = playMode;
        animation.width = static_cast<uint16_t>(frames.front().canvas.Width());
        animation.height = static_cast<uint16_t>(frames.front().canvas.Height());
        animation.relative2DX = relative2DX;
        animation.relative2DY = relative2DY;
        for (const Frame& frame : frames)
        {
            const std::string file = frame.image + ".img";
            if (!m_group.HasImage(file))
            {
                m_group.AddImage(file, frame.canvas);
            }
            animation.frames.push_back(
                {m_group.ResourceName(file), frame.box, {}, frame.moreBoxes});
        }
        return m_group.AddAnimation(name + ".anm", animation);
    }

    void AddBase(const std::string& name, const char* typeKey,
                 std::vector<BaseObjectAnimation> animations,
                 std::vector<std::pair<uint16_t, int32_t>> properties)
    {
        BaseObjectRecord base;
        base.typeKey = typeKey;
        base.name = name;
        base.animations = std::move(animations);
        base.integerProperties = std::move(properties);
        m_group.AddBaseObject(name + ".bobj", base);
    }

    // One single-frame idle animation per facing, and animation 0 facing south.
    std::vector<BaseObjectAnimation> IdleAnimations(const std::string& name, bool popup)
    {
        std::vector<BaseObjectAnimation> animations;
        for (int facing = 0; facing < 16; ++facing)
        {
            const std::string image = name + "_" + std::to_string(facing);
            const Canvas picture = popup ? PopupPicture(facing, 4) : TurretPicture(facing);
            animations.push_back({static_cast<uint16_t>(kFirstIdle + facing),
                                  Animation(image, 1, 1, -kTurretMargin, -kTurretTop,
                                            {{image, picture, kTurretBox, {MuzzleBox(facing)}}})});
        }
        animations.push_back({kStanding, animations[8].resourceName});
        return animations;
    }

    void WriteTurret()
    {
        AddBase("turret", "ClassTypeTurret", IdleAnimations("turret", false), {});
    }

    void WritePopupTurret()
    {
        std::vector<BaseObjectAnimation> animations = IdleAnimations("popupturret", true);
        std::vector<Frame> rising;
        for (int risen = 0; risen <= 4; ++risen)
        {
            rising.push_back(
                {"popupturret_rise" + std::to_string(risen), PopupPicture(8, risen), kTurretBox});
        }
        animations.push_back(
            {kRising, Animation("popupturret_rise", 8, 0, -kTurretMargin, -kTurretTop, rising)});
        // A tracking turret round the full circle, firing every 800 ms.
        AddBase("popupturret", "ClassTypePopupTurret", animations,
                {{kTrackingProperty, 0}, {kReloadProperty, 800}, {kSweepCodeProperty, 3}});
    }

    void WriteDrawbridge()
    {
        std::vector<Frame> lowering;
        for (int step = 0; step < kLoweringFrames; ++step)
        {
            lowering.push_back(
                {"drawbridge_" + std::to_string(step), BridgePicture(step), BridgeBox(step)});
        }
        const auto x = static_cast<int16_t>(-kBridgeMargin);
        const auto y = static_cast<int16_t>(-kBridgeTop);
        AddBase("drawbridge", "ClassTypeFloorChangingObject",
                {{kStanding, Animation("drawbridge", 1, 1, x, y, {lowering.front()})},
                 {kLowering, Animation("drawbridge_lowering", 6, 0, x, y, lowering)}},
                {{kPaintTriggerProperty, 0},
                 {kIntervalProperty, 10000},
                 {kTimedProperty, 0},
                 {kGroupProperty, kDrawbridgeGroup}});
    }

    void WriteTarget()
    {
        const BBoxKey box = {0, 0, 0, 0, kTargetWidth, kTargetDepth, kTargetHeight};
        const auto up = static_cast<int16_t>(-kTargetHeight);
        std::vector<Frame> flashing;
        for (int flash = 1; flash <= 4; ++flash)
        {
            flashing.push_back({"target_flash" + std::to_string(flash % 2 + 1),
                                TargetPicture(flash % 2 + 1), box});
        }
        AddBase("target", "ClassTypeStationaryObject",
                {{kStanding, Animation("target", 1, 1, 0, up, {{"target", TargetPicture(0), box}})},
                 {kPaintHit, Animation("target_hit", 8, 0, 0, up, flashing)}},
                {{kTriggerProperty, kDrawbridgeGroup}});
    }

    void WriteRaft()
    {
        const BBoxKey box = {0, 0, 0, 0, kRaftWidth, kRaftLength, kRaftHeight};
        AddBase(
            "raft", "ClassTypeRaft",
            {{kStanding, Animation("raft", 1, 1, 0, -kRaftHeight, {{"raft", RaftPicture(), box}})}},
            {{kRaftSpeedProperty, 100}});
    }

    ResourceGroup& m_group;
};

} // namespace

void WriteFixtureArt(ResourceGroup& backlot)
{
    FixtureArtWriter(backlot).Write();
}

} // namespace SampleData
