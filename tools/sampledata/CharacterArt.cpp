/*
 * Draws the characters in code and packs each into a resource group with its animations and base
 * object. A row of kCharacters gives the fixed look, a Pose gives what changes from picture to
 * picture, and DrawCharacter combines them on a canvas. CharacterWriter names the poses, has each
 * named picture drawn once, and records every animation under a numeric id; the finished id table
 * then goes into the base object.
 */
#include "CharacterArt.h"

#include "ArtStyle.h"
#include "CharacterSounds.h"
#include "SampleRandom.h"

#include <string>

namespace SampleData
{

namespace
{

constexpr int kFrameWidth = 48;
constexpr int kFrameHeight = 64;
// The ground line within the frame. Legs and shadow are placed by it, and AddAnimation uses it as
// the vertical origin, so moving it shifts the figure against its object position.
constexpr int kFeetY = 60;
constexpr int kWalkSteps = 4;
constexpr int kCentreX = kFrameWidth / 2;

// The group names the resource group and the base object file, the id becomes the type number and
// part of the blotch seed, and hat selects a case in DrawHat.
struct CharacterLook
{
    const char* group;
    const char* name;
    uint16_t id;
    int team;
    Colour accent;
    int hat;
};

// The last two rows share id 5 and are kept apart by their group.
constexpr CharacterLook kCharacters[] = {
    {"tibbet", "Tibbet", 0, 1, {250, 215, 40}, 0},
    {"nuggin", "Nuggin", 1, 1, {90, 200, 90}, 1},
    {"zel", "Zel", 2, 1, {170, 80, 200}, 2},
    {"voskel", "Voskel", 3, 2, {250, 140, 30}, 3},
    {"gorbo", "Gorbo", 4, 2, {140, 90, 50}, 4},
    {"grisby", "Grisby", 5, 2, {120, 120, 130}, 5},
    {"mrsprocket", "MrSprocket", 5, 2, {40, 200, 210}, 6},
};

// Laughing is drawn by DrawFace as an open mouth; the other effects are drawn by DrawEffect.
enum class Effect
{
    None,
    Laughing,
    Sneezing,
    Stars,
    Itching,
};

// Raised arms.
enum Arms
{
    // Bit flags: BothArmsUp is 1 | 2, so DrawCharacter can test each arm on its own.
    ArmsDown = 0,
    LeftArmUp = 1,
    RightArmUp = 2,
    BothArmsUp = 3,
};

// The defaults describe a clean figure standing still and facing south, so callers set just what
// differs.
struct Pose
{
    int facing16 = 8; // where the figure looks and aims its paint gun
    int step = -1;    // walking phase, -1 standing
    bool covered = false;
    bool ducking = false;
    int arms = ArmsDown;
    Effect effect = Effect::None;
    // Phase of an effect, 0 or 1: it sizes the laughing mouth and the sneeze, turns the stars and
    // shifts the itch lines.
    int frame = 0;
};

// The footprint every frame gives as its first box.
constexpr BBoxKey kStandingBox = {0, -10, -6, 0, 20, 12, 44};
constexpr BBoxKey kDuckingBox = {0, -10, -6, 0, 20, 12, 28};

// True for 13 to 15 and 0 to 3, the directions pointing up the screen. East (4) and west (12)
// still show the face. Expects a facing that is not negative.
bool LooksAway(int facing16)
{
    const int direction = facing16 % 16;
    return direction >= 13 || direction <= 3;
}

void DrawHat(Canvas& canvas, const CharacterLook& look, int headY, int facing16)
{
    const Colour hat = look.accent;
    const Colour band = look.accent.Shaded(60);
    // The upper edge of the head, whose radius is 8; hats are placed from here, so they follow the
    // head when it ducks.
    const int top = headY - 8;
    // Sideways shift of the cap's peak: 4 when facing east, 0 when facing south.
    const int brimX = CompassStep(facing16, 4).x;
    switch (look.hat)
    {
    case 0: // cap with a peak where the figure looks
        canvas.FillEllipse(kCentreX, top + 3, 9, 4, hat);
        canvas.FillRect(kCentreX - 9 + brimX, top + 5, kCentreX + 9 + brimX, top + 6, band);
        break;
    case 1: // pointed hat
        canvas.FillTriangle({kCentreX - 9, top + 5}, {kCentreX + 9, top + 5}, {kCentreX, top - 9},
                            hat);
        canvas.FillRect(kCentreX - 9, top + 4, kCentreX + 9, top + 5, band);
        break;
    case 2: // top hat
        canvas.FillRect(kCentreX - 6, top - 8, kCentreX + 6, top + 3, hat);
        canvas.FillRect(kCentreX - 11, top + 3, kCentreX + 11, top + 4, band);
        break;
    case 3: // headband with a knot
        canvas.FillRect(kCentreX - 9, top + 5, kCentreX + 9, top + 7, hat);
        canvas.FillRect(kCentreX + 8, top + 7, kCentreX + 11, top + 10, band);
        break;
    case 4: // beret
        canvas.FillEllipse(kCentreX - 2, top + 2, 10, 3, hat);
        canvas.FillRect(kCentreX - 1, top - 3, kCentreX, top - 1, band);
        break;
    case 5: // bowler
        canvas.FillEllipse(kCentreX, top + 1, 7, 5, hat);
        canvas.FillRect(kCentreX - 10, top + 4, kCentreX + 10, top + 5, band);
        break;
    default: // propeller cap
        canvas.FillEllipse(kCentreX, top + 3, 8, 4, hat);
        canvas.FillRect(kCentreX, top - 4, kCentreX, top, kInk);
        canvas.FillRect(kCentreX - 6, top - 5, kCentreX + 6, top - 4, band);
        break;
    }
}

void DrawFace(Canvas& canvas, const Pose& pose, int headY)
{
    if (LooksAway(pose.facing16))
    {
        return;
    }
    // Moves the eyes and mouth towards the facing: 3 pixels right for east, 2 for south-east, none
    // for south.
    const int lookX = CompassStep(pose.facing16, 3).x;
    canvas.FillRect(kCentreX + lookX - 4, headY - 1, kCentreX + lookX - 3, headY, kInk);
    canvas.FillRect(kCentreX + lookX + 3, headY - 1, kCentreX + lookX + 4, headY, kInk);
    if (pose.effect == Effect::Laughing)
    {
        canvas.FillEllipse(kCentreX + lookX, headY + 4, 3, 1 + pose.frame, {150, 20, 30});
    }
    else
    {
        canvas.FillRect(kCentreX + lookX - 2, headY + 4, kCentreX + lookX + 2, headY + 4, kInk);
    }
}

void DrawEffect(Canvas& canvas, const Pose& pose, int headY, int bodyY)
{
    switch (pose.effect)
    {
    case Effect::Sneezing:
    {
        // The cloud grows from size 2 in frame 0 to size 4 in frame 1.
        const int size = 2 + 2 * pose.frame;
        canvas.FillEllipse(kCentreX + 12, headY + 2, size + 1, size, kWhite);
        canvas.FillEllipse(kCentreX + 16, headY - 2, size, size, kWhite);
        break;
    }
    case Effect::Stars:
        for (int star = 0; star < 3; ++star)
        {
            // Steps of 5 in 16 spread the three stars nearly evenly: directions 0, 5 and 10 in
            // frame 0, then 2, 7 and 12 in frame 1. Dividing y by 3 below flattens the circle into
            // a ring over the head.
            const Point at = CompassStep(pose.frame * 2 + star * 5, 12);
            const Point centre = {kCentreX + at.x, headY - 10 + at.y / 3};
            canvas.FillRect(centre.x - 2, centre.y, centre.x + 2, centre.y, kYellow);
            canvas.FillRect(centre.x, centre.y - 2, centre.x, centre.y + 2, kYellow);
        }
        break;
    case Effect::Itching:
        for (int line = 0; line < 3; ++line)
        {
            const int y = bodyY - 6 + line * 5 + pose.frame;
            canvas.Line({kCentreX - 7, y}, {kCentreX - 2, y + 2}, 1, {220, 30, 60});
            canvas.Line({kCentreX - 2, y + 2}, {kCentreX + 3, y}, 1, {220, 30, 60});
            canvas.Line({kCentreX + 3, y}, {kCentreX + 8, y + 2}, 1, {220, 30, 60});
        }
        break;
    // Laughing ends up here too, as the face already shows it.
    default:
        break;
    }
}

void DrawPaintBlotches(Canvas& canvas, int bodyY, uint32_t seed)
{
    SampleRandom random(seed);
    for (int blotch = 0; blotch < 7; ++blotch)
    {
        const int x = kCentreX - 9 + random.Below(19);
        const int y = bodyY - 26 + random.Below(36);
        canvas.FillEllipse(x, y, 2 + random.Below(3), 1 + random.Below(3), kWhite);
    }
}

void DrawGun(Canvas& canvas, const CharacterLook& look, const Pose& pose, int bodyY)
{
    const Point reach = CompassStep(pose.facing16, 14);
    const Point from = {kCentreX, bodyY - 2};
    // Halving the vertical reach foreshortens the gun: facing east it ends 14 pixels to the side,
    // facing south just 7 pixels down.
    const Point to = {from.x + reach.x, from.y + reach.y / 2};
    canvas.Line(from, to, 3, kGrey.Shaded(60));
    canvas.FillEllipse(to.x, to.y, 2, 2, TeamColour(look.team).Shaded(140));
}

// Paints from back to front, so the order of the calls decides what hides what.
Canvas DrawCharacter(const CharacterLook& look, const Pose& pose)
{
    Canvas canvas(kFrameWidth, kFrameHeight);
    // Ducking lowers the body by 12 pixels and the head by 18, which brings them closer together;
    // the legs are left out.
    const int bodyY = pose.ducking ? 50 : 38;
    const int headY = pose.ducking ? 38 : 20;
    const Colour team = TeamColour(look.team);

    canvas.FillEllipse(kCentreX, kFeetY, 11, 3, kShadow);
    if (!pose.ducking)
    {
        // The legs swing in opposite directions. Step 1 puts the feet at x 22 and 26, step 3 at 16
        // and 32, and steps 0 and 2 at the standing 19 and 29.
        static constexpr int kSwing[kWalkSteps] = {0, 3, 0, -3};
        const int swing = pose.step < 0 ? 0 : kSwing[pose.step % kWalkSteps];
        const Colour trousers = look.accent.Shaded(55);
        canvas.Line({kCentreX - 5, 46}, {kCentreX - 5 + swing, kFeetY - 2}, 4, trousers);
        canvas.Line({kCentreX + 5, 46}, {kCentreX + 5 - swing, kFeetY - 2}, 4, trousers);
    }
    // Facing away, the gun is drawn before the body so that the body covers it; otherwise it is
    // drawn after the face, in front of the figure.
    if (LooksAway(pose.facing16))
    {
        DrawGun(canvas, look, pose, bodyY);
    }
    canvas.FillEllipse(kCentreX, bodyY, 10, pose.ducking ? 8 : 11, team);
    canvas.FillRect(kCentreX - 9, bodyY + 3, kCentreX + 9, bodyY + 4, team.Shaded(60));
    const Point leftHand = {kCentreX - 11, pose.arms & LeftArmUp ? headY - 4 : bodyY + 6};
    const Point rightHand = {kCentreX + 11, pose.arms & RightArmUp ? headY - 4 : bodyY + 6};
    canvas.Line({kCentreX - 9, bodyY - 6}, leftHand, 3, kSkin);
    canvas.Line({kCentreX + 9, bodyY - 6}, rightHand, 3, kSkin);
    canvas.FillEllipse(kCentreX, headY, 8, 8, kSkin);
    DrawHat(canvas, look, headY, pose.facing16);
    DrawFace(canvas, pose, headY);
    if (!LooksAway(pose.facing16))
    {
        DrawGun(canvas, look, pose, bodyY);
    }
    if (pose.covered)
    {
        // The seed differs for each facing and step of a character: id 3, facing 4, step 2 gives
        // 1000 + 300 + 32 + 2 = 1334. Covered poses come from AddWalk, so step is 0 to 3 here.
        DrawPaintBlotches(canvas, bodyY, 1000u + look.id * 100u + pose.facing16 * 8u + pose.step);
    }
    DrawEffect(canvas, pose, headY, bodyY);
    // Comes last so that the ink line surrounds everything drawn, including gun, effect and
    // shadow.
    canvas.Outline(kInk);
    return canvas;
}

// Gathers one character's pictures and animations. Write moves the group out at the end, so a
// writer serves for a single call.
class CharacterWriter
{
public:
    explicit CharacterWriter(const CharacterLook& look) : m_look(look), m_group(look.group) {}

    ResourceGroup Write()
    {
        // Uses the image name of standing direction 8, whose pose equals the default one, so the
        // later stand animation reuses this picture.
        AddAnimation(0, "rest", 1, 0, {{"stand_8", Pose{}}});
        for (int direction = 0; direction < 8; ++direction)
        {
            for (int facing = 0; facing < 8; ++facing)
            {
                // Ids run from 1 to 64: direction 2 with facing 5 is 1 + 16 + 5 = 22. The image
                // prefix leaves out the direction, so the 64 walks share 8 * 4 = 32 pictures.
                AddWalk(1 + 8 * direction + facing,
                        "walk_d" + std::to_string(direction) + "_f" + std::to_string(facing),
                        "walk_f" + std::to_string(facing), facing * 2, false);
            }
        }
        for (int facing16 = 0; facing16 < 16; ++facing16)
        {
            Pose pose;
            pose.facing16 = facing16;
            const std::string name = "stand_" + std::to_string(facing16);
            // The 16 standing directions take ids 65 to 80.
            AddAnimation(static_cast<uint16_t>(65 + facing16), name, 1, 0, {{name, pose}});
        }
        for (int direction = 0; direction < 8; ++direction)
        {
            // Covered walks take ids 145 to 152 and face the way they go, so one index serves for
            // both.
            AddWalk(145 + direction, "covered_d" + std::to_string(direction),
                    "covered_f" + std::to_string(direction), direction * 2, true);
        }
        AddIdles();
        for (int facing = 0; facing < 8; ++facing)
        {
            Pose pose;
            pose.facing16 = facing * 2;
            pose.ducking = true;
            const std::string name = "duck_" + std::to_string(facing);
            // Ducking has 8 facings, ids 157 to 164, each doubled to fit the 16-way compass.
            AddAnimation(static_cast<uint16_t>(157 + facing), name, 1, 0, {{name, pose}});
        }
        AddEffect(127, "laugh", Effect::Laughing);
        AddEffect(128, "sneeze", Effect::Sneezing);
        AddEffect(129, "stars", Effect::Stars);
        AddEffect(167, "itch", Effect::Itching);

        BaseObjectRecord base;
        base.typeKey = "ClassTypeCharacter";
        base.name = m_look.name;
        base.typeNumber = m_look.id;
        // Copies the table, so the animations must all have been added before this point.
        base.animations = m_animations;
        base.integerProperties = {{kMaxPaintHitsProperty, kMaxPaintHits}};
        AddCharacterSounds(m_look.group, base);
        m_group.AddBaseObject(std::string(m_look.group) + ".bobj", base);
        return std::move(m_group);
    }

private:
    struct FramePicture
    {
        std::string image;
        Pose pose;
    };

    // An animation of the frames (each image drawn once for the group), entered in the base
    // object's table under id.
    void AddAnimation(uint16_t id, const std::string& name, uint8_t framesPerSecond,
                      uint8_t playMode, const std::vector<FramePicture>& pictures)
    {
        AnimationRecord animation;
        animation.name = name;
        animation.framesPerSecond = framesPerSecond;
        animation.playMode = playMode;
        animation.width = kFrameWidth;
        animation.height = kFrameHeight;
        // The frame starts 24 pixels left of and 60 above the object's position, which puts that
        // position between the feet.
        animation.relative2DX = -kCentreX;
        animation.relative2DY = -kFeetY;
        for (const FramePicture& picture : pictures)
        {
            const std::string image = picture.image + ".img";
            // The name alone decides whether a picture exists, so two different poses must not
            // share one: the second would show the first's picture.
            if (!m_group.HasImage(image))
            {
                m_group.AddImage(image, DrawCharacter(m_look, picture.pose));
            }
            animation.frames.push_back(
                {m_group.ResourceName(image), picture.pose.ducking ? kDuckingBox : kStandingBox});
        }
        m_animations.push_back({id, m_group.AddAnimation(name + ".anm", animation)});
    }

    // Adds a looping walk of four pictures at 10 frames a second. The step is appended to the
    // images prefix, as in "walk_f3_2".
    void AddWalk(int id, const std::string& name, const std::string& images, int facing16,
                 bool covered)
    {
        std::vector<FramePicture> pictures;
        for (int step = 0; step < kWalkSteps; ++step)
        {
            Pose pose;
            pose.facing16 = facing16;
            pose.step = step;
            pose.covered = covered;
            pictures.push_back({images + "_" + std::to_string(step), pose});
        }
        AddAnimation(static_cast<uint16_t>(id), name, 10, 1, pictures);
    }

    void AddIdles()
    {
        // One row per idle, one column per frame: left arm, right arm or both go up, down and up
        // again. At 4 frames a second, played once, that lasts three quarters of a second.
        static constexpr int kIdleArms[3][3] = {{LeftArmUp, ArmsDown, LeftArmUp},
                                                {RightArmUp, ArmsDown, RightArmUp},
                                                {BothArmsUp, ArmsDown, BothArmsUp}};
        for (int idle = 0; idle < 3; ++idle)
        {
            std::vector<FramePicture> pictures;
            for (int frame = 0; frame < 3; ++frame)
            {
                Pose pose;
                pose.arms = kIdleArms[idle][frame];
                pictures.push_back(
                    {"idle" + std::to_string(idle) + "_" + std::to_string(frame), pose});
            }
            AddAnimation(static_cast<uint16_t>(153 + idle), "idle" + std::to_string(idle), 4, 0,
                         pictures);
        }
    }

    // Loops two frames at 6 a second. The pose keeps its south facing, which the laugh needs
    // because DrawFace draws nothing on a figure looking away.
    void AddEffect(uint16_t id, const std::string& name, Effect effect)
    {
        std::vector<FramePicture> pictures;
        for (int frame = 0; frame < 2; ++frame)
        {
            Pose pose;
            pose.effect = effect;
            pose.frame = frame;
            pictures.push_back({name + "_" + std::to_string(frame), pose});
        }
        AddAnimation(id, name, 6, 1, pictures);
    }

    // Held by reference, so the look must outlive the writer; the rows of kCharacters do.
    const CharacterLook& m_look;
    ResourceGroup m_group;
    std::vector<BaseObjectAnimation> m_animations;
};

} // namespace

// Returns one group per row of kCharacters, in table order, using a fresh writer for each.
std::vector<ResourceGroup> MakeCharacterArt()
{
    std::vector<ResourceGroup> groups;
    for (const CharacterLook& look : kCharacters)
    {
        groups.push_back(CharacterWriter(look).Write());
    }
    return groups;
}

} // namespace SampleData
