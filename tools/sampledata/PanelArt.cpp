/*
 * Draws the pictures of the side panels, the loading screen and the portraits from ellipses,
 * rectangles, triangles and small text, and gathers them into nine resource groups. MakePanelArt
 * makes one builder call per group; the builder draws a canvas, hands it to AddImage and, for an
 * animation, collects the returned names as its frame list. DrawFace serves both the portraits and
 * the opponents' icons, since its sizes follow the canvas height. PanelDialogs.cpp builds the same
 * file names and uses the same position constants, so names and places have to change in both
 * together. FillRect counts its right and bottom edges as part of the rectangle.
 */
#include "PanelArt.h"

#include "ArtStyle.h"
#include "CharacterArt.h"
#include "PixelFont.h"

#include <algorithm>
#include <string>

namespace SampleData
{

namespace
{

constexpr Colour kPanelFace{44, 48, 66};
constexpr Colour kPanelLight{96, 104, 136};
constexpr Colour kPanelDark{22, 24, 34};
constexpr Colour kSlot{30, 32, 46};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kRed{215, 30, 30};

// The hat colours of the characters, by kPortraitNames.
constexpr Colour kAccents[] = {{250, 215, 40}, {90, 200, 90},   {170, 80, 200}, {250, 140, 30},
                               {140, 90, 50},  {120, 120, 130}, {40, 200, 210}};
// The length of both kAccents and kPortraitNames, which are indexed by the same character number.
// A further character needs an entry in each array, or the loops read past the end of one.
constexpr int kCharacterCount = 7;

const BBoxKey kNoBox = {0, 0, 0, 0, 0, 0, 0};

// A sunken box: dark top-left edge, light bottom-right edge, the inside filled.
void Sunken(Canvas& canvas, int left, int top, int right, int bottom, Colour inside)
{
    // Each fill covers part of the one before: the dark one leaves the last column and row light,
    // and the inside then leaves the first column and row dark.
    canvas.FillRect(left, top, right, bottom, kPanelLight);
    canvas.FillRect(left, top, right - 1, bottom - 1, kPanelDark);
    canvas.FillRect(left + 1, top + 1, right - 1, bottom - 1, inside);
}

// The boxes take their places from the constants that also place the dialog controls, so a control
// lands inside its box. Each box is drawn one or two pixels larger than its content, to keep the
// edge visible around it.
Canvas PanelBackground(bool left)
{
    const int width = left ? kPanelWidth : kRightPanelWidth;
    Canvas panel(width, kPanelHeight);
    panel.FillRect(0, 0, width - 1, kPanelHeight - 1, kPanelFace);
    for (int y = 0; y < kPanelHeight; y += 6)
    {
        // Notches three rows high, every six rows, on the edge that faces the world: columns 94
        // and 95 of the left panel, 0 and 1 of the right one.
        panel.FillRect(left ? width - 2 : 0, y, left ? width - 1 : 1, y + 2, kPanelLight);
    }
    if (left)
    {
        Sunken(panel, kFlagX - 2, kFlagY - 1, kFlagX + kFlagWidth + 1, kFlagY + kFlagHeight, kSlot);
        for (const int row : kHeldItemRows)
        {
            // For the first row, 104, the portrait covers rows 28 to 99 and its box 26 to 101,
            // which stays clear of the held-item slots that start at 104.
            const int top = row - kPortraitAbove;
            Sunken(panel, kPortraitX - 2, top - 2, kPortraitX + kPortraitWidth + 1,
                   top + kPortraitHeight + 1, kSlot);
            for (const int column : kHeldItemColumns)
            {
                Sunken(panel, column, row, column + kHeldItemSize - 1, row + 31, kSlot);
            }
        }
        return panel;
    }
    for (const int row : kIconRows)
    {
        Sunken(panel, kIconX - 2, row - 2, kIconX + kIconSize + 1, row + kIconSize + 1, kSlot);
        // For the first icon row, 34, the icon's box ends at row 83 and the meter's box covers 85
        // to 94, one pixel around the meter of 8 rows at 86. The dark inside is what shows where
        // the meter picture does not cover it.
        Sunken(panel, kMeterX - 1, row + kMeterBelow - 1, kMeterX + kMeterWidth,
               row + kMeterBelow + kMeterHeight, kPanelDark);
    }
    Sunken(panel, kMeterX - 1, kPaintMeterY - 1, kMeterX + kPaintMeterWidth,
           kPaintMeterY + kPaintMeterHeight, kPanelDark);
    Sunken(panel, kRightFlagX - 2, kRightFlagY - 1, kRightFlagX + kFlagWidth + 1,
           kRightFlagY + kFlagHeight, kSlot);
    return panel;
}

// What a face shows.
struct Face
{
    int lookX = 0;  // eyes to the left (negative) or right
    int shiftY = 0; // the head lower down the frame
    bool eyesShut = false;
    int splat = 0; // paint over the face, 0 none
    bool bandage = false;
    int mouth = 0; // 0 smile, 1 open, 2 flat
};

// A head with its hat in the character's colour, centred on x, its chin at the bottom of the
// frame of height, at scale percent.
void DrawFace(Canvas& canvas, Colour accent, const Face& face, int scale)
{
    const int width = canvas.Width();
    const int height = canvas.Height();
    const int cx = width / 2;
    // Everything below is a fraction of this radius, in whole numbers. A portrait of height 72 at
    // scale 100 gets 72 * 36 * 100 / 10000 = 25, an icon of height 48 gets 17.
    const int radius = height * 36 * scale / 10000;
    // Leaves a twelfth of the height free under the chin: for a portrait 72 - 25 - 6 = 41. A
    // positive shiftY pushes the head down, past the bottom row when it is large.
    const int cy = height - radius - height / 12 + face.shiftY;
    canvas.FillEllipse(cx, cy, radius, radius, kSkin);
    // The hat goes over the skin and hides the top of the head. The brim below it sticks out by a
    // third of the radius on both sides, so a portrait's brim spans columns 7 to 73 of 80.
    canvas.FillRect(cx - radius, cy - radius, cx + radius, cy - radius * 2 / 3, accent);
    canvas.FillRect(cx - radius - radius / 3, cy - radius * 2 / 3, cx + radius + radius / 3,
                    cy - radius / 2, accent.Shaded(80));
    const int eyeY = cy - radius / 6;
    const int eyeGap = radius * 2 / 5;
    for (const int side : {-1, 1})
    {
        const int eyeX = cx + side * eyeGap;
        if (face.eyesShut)
        {
            canvas.FillRect(eyeX - radius / 5, eyeY, eyeX + radius / 5, eyeY + 1, kInk);
        }
        else
        {
            canvas.FillEllipse(eyeX, eyeY, radius / 5, radius / 4, kWhite);
            // The product is formed before the division, so small radii still move the pupil: with
            // radius 25, lookX -1 gives -2 and lookX 2 gives 5. The latter is the half-width of
            // the white, so values beyond 2 would put the pupil's centre outside the eye.
            canvas.FillEllipse(eyeX + face.lookX * radius / 10, eyeY, radius / 10 + 1,
                               radius / 10 + 1, kInk);
        }
    }
    const int mouthY = cy + radius / 2;
    if (face.mouth == 1)
    {
        canvas.FillEllipse(cx, mouthY, radius / 4, radius / 5, kInk);
    }
    else
    {
        // The smile is a bend of one pixel: both ends lie one row above the middle. For a flat
        // mouth the three points share a row.
        canvas.Line({cx - radius / 3, mouthY - (face.mouth == 0 ? 1 : 0)}, {cx, mouthY}, 2, kInk);
        canvas.Line({cx, mouthY}, {cx + radius / 3, mouthY - (face.mouth == 0 ? 1 : 0)}, 2, kInk);
    }
    if (face.splat > 0)
    {
        // Drawn after eyes and mouth so that the paint covers them. With radius 25, splat 2 gives
        // a blot of radii 6 and 5, and splat 6 one of 18 and 15.
        canvas.FillEllipse(cx + radius / 3, cy - radius / 4, radius * face.splat / 8,
                           radius * face.splat / 10, kTeam2);
        canvas.FillEllipse(cx - radius / 2, cy + radius / 3, radius * face.splat / 14,
                           radius * face.splat / 14, kTeam2);
    }
    if (face.bandage)
    {
        // A band across the face, then an upright strip, then red where the two cross. The band
        // overlaps the lower part of the eyes, so it has to follow them.
        canvas.FillRect(cx - radius, cy - radius / 12, cx + radius, cy + radius / 12, kWhite);
        canvas.FillRect(cx + radius / 3, cy - radius / 3, cx + radius / 2, cy + radius / 3, kWhite);
        canvas.FillRect(cx + radius / 3, cy - radius / 12, cx + radius / 2, cy + radius / 12, kRed);
    }
    canvas.Outline(kInk);
}

// The frames of a portrait state.
std::vector<Face> StateFaces(const std::string& state)
{
    if (state == "hit")
    {
        return {{0, 0, true, 2, false, 1},
                {0, 0, true, 4, false, 1},
                {0, 0, true, 6, false, 1},
                {0, 0, false, 6, false, 2}};
    }
    if (state == "duck")
    {
        return {{0, 16, false, 0, false, 2}, {0, 20, false, 0, false, 2}};
    }
    if (state == "look")
    {
        return {{-1, 0}, {-2, 0}, {-2, 0}, {0, 0}, {2, 0}, {2, 0}};
    }
    if (state == "blink")
    {
        return {{0, 0}, {0, 0, true}, {0, 0}};
    }
    if (state == "idle")
    {
        return {{0, 0}, {0, -1}, {0, -2}, {0, -2, false, 0, false, 1}, {0, -1}, {0, 0}};
    }
    if (state == "peek")
    {
        // The head rises into view: a shift of 40 puts a portrait's centre at row 81 of 72, so
        // just the hat's side of the head shows, from row 56 down. The last frame is the resting
        // place.
        return {{0, 40, false, 0, false, 2}, {1, 24, false, 0, false, 2}, {-1, 12}, {0, 0}};
    }
    if (state == "nurse")
    {
        return {{0, 0, true, 0, true, 2},  {0, 0, true, 0, true, 2},   {0, 0, false, 0, true, 2},
                {1, 0, false, 0, true, 0}, {-1, 0, false, 0, true, 0}, {0, 0, false, 0, true, 0}};
    }
    // Reached by "still", and by any name not listed above: four equal frames at rest.
    return {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
}

// Takes image names as AddImage returned them, so the pictures go into the group first. A name may
// occur more than once to hold a picture longer, as the icons do. Width and height are cut to 16
// bits.
AnimationRecord Animation(const std::string& name, uint8_t framesPerSecond, uint8_t playMode,
                          int width, int height, const std::vector<std::string>& images)
{
    AnimationRecord animation;
    animation.name = name;
    animation.framesPerSecond = framesPerSecond;
    animation.playMode = playMode;
    animation.width = static_cast<uint16_t>(width);
    animation.height = static_cast<uint16_t>(height);
    for (const std::string& image : images)
    {
        animation.frames.push_back({image, kNoBox});
    }
    return animation;
}

// The character number indexes names and hat colours and must lie in 0 to kCharacterCount - 1. The
// group name keeps the spelling of kPortraitNames, capitals included, unlike the icon files.
ResourceGroup PortraitGroup(int character)
{
    ResourceGroup group(std::string(kPortraitNames[character]) + "_gui");
    for (const char* state : kPortraitStates)
    {
        std::vector<std::string> images;
        const std::vector<Face> faces = StateFaces(state);
        for (size_t frame = 0; frame < faces.size(); ++frame)
        {
            Canvas canvas(kPortraitWidth, kPortraitHeight);
            DrawFace(canvas, kAccents[character], faces[frame], 100);
            images.push_back(
                group.AddImage(std::string(state) + "_" + std::to_string(frame) + ".img", canvas));
        }
        group.AddAnimation(std::string(state) + ".anm",
                           Animation(state, 8, 0, kPortraitWidth, kPortraitHeight, images));
    }
    return group;
}

// k paint drops in a row.
Canvas HitCount(int hits)
{
    Canvas canvas(kHitsWidth, kHitsHeight);
    for (int drop = 0; drop < hits; ++drop)
    {
        // Each drop is 5 pixels wide and starts where the last one ends: centres 2, 7, 12 and so
        // on. The width of 26 holds five drops; with 0 hits nothing is drawn.
        canvas.FillEllipse(2 + drop * 5, kHitsHeight / 2, 2, 3, kTeam2.Shaded(120));
    }
    return canvas;
}

// The team's flag with a star per capture.
Canvas FlagIndicator(int team, int captures)
{
    Canvas canvas(kFlagWidth, kFlagHeight);
    canvas.FillRect(2, 1, 3, kFlagHeight - 2, kGrey);
    canvas.FillTriangle({4, 2}, {4, 14}, {22, 8}, TeamColour(team));
    for (int star = 0; star < captures; ++star)
    {
        // Stars stand 6 pixels apart. The fifth covers columns 48 to 53 of the 56, so five
        // captures, the highest frame of kFlagFrames, still fit.
        const int x = 24 + star * 6;
        canvas.FillTriangle({x, 15}, {x + 5, 15}, {x + 2, 6}, kYellow);
    }
    canvas.Outline(kInk);
    return canvas;
}

// The text position centres a single digit in the disc; a second one would run to the disc's edge.
Canvas Badge(int number, bool on)
{
    Canvas canvas(kBadgeSize, kBadgeSize);
    canvas.FillEllipse(kBadgeSize / 2, kBadgeSize / 2, kBadgeSize / 2 - 1, kBadgeSize / 2 - 1,
                       on ? kYellow : kPanelLight);
    PixelFont::DrawText(canvas, std::to_string(number), 5, 4, 1, kInk);
    return canvas;
}

// Points right, with its upright side along the whole left edge.
Canvas Marker()
{
    Canvas canvas(kMarkerWidth, kMarkerHeight);
    canvas.FillTriangle({0, 0}, {0, kMarkerHeight - 1}, {kMarkerWidth - 1, kMarkerHeight / 2},
                        kYellow);
    return canvas;
}

Canvas Meter()
{
    Canvas canvas(kMeterWidth, kMeterHeight);
    for (int x = 0; x < kMeterWidth; ++x)
    {
        // The shade rises from 60 at the left column to 60 + 33 * 60 / 34 = 118 at the right one.
        canvas.FillRect(x, 0, x, kMeterHeight - 1, kTeam2.Shaded(60 + x * 60 / kMeterWidth));
    }
    return canvas;
}

Canvas PaintMeter(int team)
{
    Canvas canvas(kPaintMeterWidth, kPaintMeterHeight);
    for (int y = 0; y < kPaintMeterHeight; ++y)
    {
        // Lighter at the top: the shade falls from 140 in row 0 to 140 - 90 * 60 / 91 = 81 in the
        // last row.
        canvas.FillRect(0, y, kPaintMeterWidth - 1, y,
                        TeamColour(team).Shaded(140 - y * 60 / kPaintMeterHeight));
    }
    return canvas;
}

Canvas Icon(int character, const Face& face)
{
    Canvas canvas(kIconSize, kIconSize);
    DrawFace(canvas, kAccents[character], face, 100);
    return canvas;
}

// A button in one of its four states: normal, lit, pressed, disabled.
Canvas Button(const std::string& label, int state)
{
    Canvas canvas(kButtonWidth, kButtonHeight);
    const Colour face = state == 1 ? kPanelLight : state == 3 ? kPanelDark : kPanelFace;
    canvas.FillRect(0, 0, kButtonWidth - 1, kButtonHeight - 1,
                    state == 2 ? kPanelDark : kPanelLight);
    // Same layering as in Sunken, with the first colour left on the top and left edges. The
    // pressed state swaps the two colours, and its label moves one pixel right and down, so the
    // button looks pushed in.
    canvas.FillRect(1, 1, kButtonWidth - 1, kButtonHeight - 1,
                    state == 2 ? kPanelLight : kPanelDark);
    canvas.FillRect(1, 1, kButtonWidth - 2, kButtonHeight - 2, face);
    const int shift = state == 2 ? 1 : 0;
    const int textX = (kButtonWidth - PixelFont::TextWidth(label, 1)) / 2 + shift;
    PixelFont::DrawText(canvas, label, textX, 8 + shift, 1, state == 3 ? kGrey : kWhite);
    return canvas;
}

ResourceGroup PanelGroup()
{
    ResourceGroup group(kPanelGroup);
    group.AddImage("leftpanel.img", PanelBackground(true));
    group.AddImage("rightpanel.img", PanelBackground(false));
    for (int number = 1; number <= 3; ++number)
    {
        group.AddImage("badge" + std::to_string(number) + ".img", Badge(number, false));
        group.AddImage("badge" + std::to_string(number) + "_on.img", Badge(number, true));
    }
    group.AddImage("marker.img", Marker());
    std::vector<std::string> hits;
    // Counts up to and including kMaxPaintHits, so that the frame's index equals the number of
    // hits. The order of this list must stay ascending for that reason.
    for (int count = 0; count <= kMaxPaintHits; ++count)
    {
        hits.push_back(group.AddImage("hits_" + std::to_string(count) + ".img", HitCount(count)));
    }
    // The rate is 0 because a frame stands for a count here, not for a moment; the flags below do
    // the same.
    group.AddAnimation("hits.anm", Animation("hits", 0, 0, kHitsWidth, kHitsHeight, hits));
    for (const int team : {1, 2})
    {
        const std::string flag = "flag" + std::to_string(team);
        std::vector<std::string> frames;
        for (int captures = 0; captures < kFlagFrames; ++captures)
        {
            frames.push_back(group.AddImage(flag + "_" + std::to_string(captures) + ".img",
                                            FlagIndicator(team, captures)));
        }
        group.AddAnimation(flag + ".anm", Animation(flag, 0, 0, kFlagWidth, kFlagHeight, frames));
        group.AddImage("paint" + std::to_string(team) + ".img", PaintMeter(team));
    }
    group.AddImage("meter.img", Meter());
    for (int character = 0; character < kCharacterCount; ++character)
    {
        std::string name = kPortraitNames[character];
        // Icon files use small letters, "icon_mrsprocket" for "MrSprocket", as the names in
        // PanelDialogs.cpp do. The lambda takes an unsigned char because std::tolower is undefined
        // for negative values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::string icon = "icon_" + name;
        const std::string open = group.AddImage(icon + ".img", Icon(character, {}));
        const std::string shut = group.AddImage(icon + "_blink.img", Icon(character, {0, 0, true}));
        // At two frames a second the eyes are open for one and a half seconds and shut for half a
        // second.
        group.AddAnimation(icon + ".anm",
                           Animation(icon, 2, 1, kIconSize, kIconSize, {open, open, open, shut}));
    }
    const char* const buttons[][2] = {{"radar", "MAP"}, {"off", "OFF"}};
    for (const auto& [file, label] : buttons)
    {
        for (int state = 0; state < 4; ++state)
        {
            group.AddImage(std::string(file) + "_" + std::to_string(state) + ".img",
                           Button(label, state));
        }
    }
    return group;
}

Canvas LoadBackdrop()
{
    Canvas canvas(640, 480);
    canvas.FillRect(0, 0, 639, 479, kBlack);
    PixelFont::DrawCentred(canvas, "LOADING", 320, 140, 4, kWhite);
    // The frame is 3 pixels wide, around a black hole from (122, 216) to (517, 237). That leaves
    // one black pixel on each side of a bar of 394 x 20 placed at (123, 217).
    canvas.FillRect(119, 213, 123 + kLoadBarWidth + 3, 217 + kLoadBarHeight + 3, kShadow);
    canvas.FillRect(122, 216, 123 + kLoadBarWidth, 217 + kLoadBarHeight, kBlack);
    return canvas;
}

Canvas LoadBarPicture()
{
    Canvas canvas(kLoadBarWidth, kLoadBarHeight);
    for (int y = 0; y < kLoadBarHeight; ++y)
    {
        // Brightest a third of the way down, which makes the bar look round: the shade is 95 in
        // row 0, 110 in row 6 and 78 in row 19.
        const int shade = 110 - std::abs(y - kLoadBarHeight / 3) * 50 / kLoadBarHeight;
        canvas.FillRect(0, y, kLoadBarWidth - 1, y, kRed.Shaded(shade));
    }
    return canvas;
}

// The index selects one of five colours and must lie in 0 to 4.
Canvas Splat(int index)
{
    constexpr Colour kColours[] = {kTeam1, kYellow, kTeam2, kNoTeam, kWhite};
    Canvas canvas(44, 26);
    const Colour colour = kColours[index];
    canvas.FillEllipse(22, 13, 14, 9, colour);
    for (int drop = 0; drop < 6; ++drop)
    {
        // Steps of 5 modulo 16 give the six drops different directions: 0, 5, 10, 15, 4 and 9 for
        // index 0. The index turns the pattern by 3, so the splats differ in shape too. The
        // offsets are stretched sideways to suit the wide canvas.
        const Point step = CompassStep((drop * 5 + index * 3) % 16, 16);
        canvas.FillEllipse(22 + step.x * 4 / 3, 13 + step.y * 2 / 3, 3, 2, colour);
    }
    return canvas;
}

ResourceGroup LoadBarGroup()
{
    ResourceGroup group(kLoadBarGroup);
    group.AddImage(kLoadBarImages[0], LoadBackdrop());
    group.AddImage(kLoadBarImages[1], LoadBarPicture());
    for (int splat = 0; splat < 5; ++splat)
    {
        // The names go by position: entry 0 is the backdrop, 1 the bar, and 2 to 6 the splats.
        group.AddImage(kLoadBarImages[2 + splat], Splat(splat));
    }
    return group;
}

} // namespace

// Joins the names without looking the file up, so a misspelt one passes unnoticed here.
std::string PanelArtName(const std::string& file)
{
    return std::string(kPanelGroup) + "::" + file;
}

// The order is panels, loading screen, then the characters in the order of kPortraitNames.
std::vector<ResourceGroup> MakePanelArt()
{
    std::vector<ResourceGroup> groups = {PanelGroup(), LoadBarGroup()};
    for (int character = 0; character < kCharacterCount; ++character)
    {
        groups.push_back(PortraitGroup(character));
    }
    return groups;
}

} // namespace SampleData
