/*
 * Draws the menu pictures in code and saves them as BMP files, and draws the mouse pointers for a
 * resource group. MenuPictures is the one list of files: it pairs each path with a function that
 * returns the finished canvas. MenuImagePaths reads the paths from it and WriteMenuArt calls the
 * functions, so a picture added to the list reaches both. The drawing functions paint from back to
 * front, and later shapes cover earlier ones.
 */
#include "MenuArt.h"

#include "ArtStyle.h"
#include "BmpPicture.h"
#include "PixelFont.h"

#include <cstdio>
#include <functional>

namespace SampleData
{

namespace
{

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kHorizon = 400;

constexpr Colour kSkyTop{70, 130, 215};
constexpr Colour kSkyLow{185, 215, 245};
constexpr Colour kStageWall{205, 190, 155};
constexpr Colour kStageRoof{150, 120, 95};
constexpr Colour kStageDoor{120, 100, 85};
constexpr Colour kAsphalt{72, 72, 82};
constexpr Colour kCloudWhite{250, 250, 252};
constexpr Colour kCloudShade{215, 225, 240};
constexpr Colour kGold{245, 200, 40};

// Mixes each channel in int, so a falling channel works too. Halfway down the sky red is 70 + (185
// - 70) * 200 / 400 = 127. Step 0 gives the first colour; steps must not be 0.
Colour Blend(Colour from, Colour to, int step, int steps)
{
    const auto mix = [step, steps](uint8_t a, uint8_t b)
    { return static_cast<uint8_t>(a + (b - a) * step / steps); };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

// A sound stage of the backlot: a wall under a curved roof, a big door and its number.
void DrawStage(Canvas& picture, int left, int right, int top, const char* number, Colour splat)
{
    const int width = right - left;
    // The roof is a full ellipse around the wall's upper edge. The wall is painted over its lower
    // half, so the order matters.
    picture.FillEllipse(left + width / 2, top, width / 2, 26, kStageRoof);
    picture.FillRect(left, top, right, kHorizon, kStageWall);
    picture.FillRect(left, top, right, top + 5, kStageRoof.Shaded(80));
    // A quarter of the width stays free on either side: the stage from -20 to 190 is 210 wide and
    // gets a door from 32 to 138.
    const int doorLeft = left + width / 4;
    const int doorRight = right - width / 4;
    picture.FillRect(doorLeft, top + 60, doorRight, kHorizon, kStageDoor);
    for (int x = doorLeft + 8; x < doorRight; x += 16)
    {
        picture.FillRect(x, top + 64, x + 1, kHorizon, kStageDoor.Shaded(75));
    }
    PixelFont::DrawCentred(picture, number, left + width / 2, top + 14, 5, kStageDoor.Shaded(60));
    // Paint that missed its target.
    picture.FillEllipse(left + width / 6, top + 90, 14, 10, splat);
    picture.FillEllipse(left + width / 6 + 16, top + 102, 5, 4, splat);
    picture.FillEllipse(left + width / 6 - 12, top + 80, 4, 3, splat);
}

void DrawWaterTower(Canvas& picture, int centreX, int top)
{
    const Colour steel = kGrey.Shaded(80);
    picture.Line({centreX - 30, top + 60}, {centreX - 38, kHorizon}, 4, steel);
    picture.Line({centreX + 30, top + 60}, {centreX + 38, kHorizon}, 4, steel);
    picture.Line({centreX - 34, top + 120}, {centreX + 34, top + 120}, 3, steel);
    picture.FillRect(centreX - 40, top + 10, centreX + 40, top + 60, kGrey);
    picture.FillEllipse(centreX, top + 10, 40, 12, kGrey.Shaded(110));
    // Painted after the legs, so the tank's rounded bottom hides their upper ends.
    picture.FillEllipse(centreX, top + 60, 40, 8, kGrey.Shaded(90));
    PixelFont::DrawCentred(picture, "DBX", centreX, top + 26, 3, kTeam1);
}

Canvas Backdrop()
{
    Canvas picture(kScreenWidth, kScreenHeight);
    for (int y = 0; y < kHorizon; ++y)
    {
        picture.FillRect(0, y, kScreenWidth - 1, y, Blend(kSkyTop, kSkyLow, y, kHorizon));
    }
    DrawWaterTower(picture, 585, 150);
    // The stage begins left of the picture, and the last road dash below ends at x = 640, one past
    // the right edge, so this relies on Canvas leaving out what falls outside.
    DrawStage(picture, -20, 190, 230, "1", kTeam1);
    DrawStage(picture, 215, 430, 195, "2", kYellow);
    DrawStage(picture, 455, 560, 250, "3", kTeam2);
    // Painted after the tower and the stages, to cover the ends of legs, walls and doors that
    // reach into row 400.
    picture.FillRect(0, kHorizon, kScreenWidth - 1, kScreenHeight - 1, kAsphalt);
    for (int x = 10; x < kScreenWidth; x += 60)
    {
        picture.FillRect(x, 440, x + 30, 443, kYellow);
    }
    return picture;
}

// A bevelled plate: light upper and left edges, dark lower and right ones, an ink frame.
Canvas Plate(int width, int height, Colour face, Colour frame)
{
    Canvas plate(width, height);
    plate.FillRect(0, 0, width - 1, height - 1, frame);
    // Each rectangle covers the one before except for a rim. The light one keeps rows and columns
    // 1 and 2, the dark one keeps the last two inside the frame, and the face fills the rest. A
    // plate needs at least 7 pixels each way for any face to remain.
    plate.FillRect(1, 1, width - 2, height - 2, face.Shaded(140));
    plate.FillRect(3, 3, width - 2, height - 2, face.Shaded(60));
    plate.FillRect(3, 3, width - 4, height - 4, face);
    return plate;
}

std::vector<Canvas> ButtonStates(const ButtonImages& button)
{
    const int w = button.width;
    const int h = button.height;
    // The order has to match ButtonImages::states: normal, highlighted, pressed, disabled.
    // MenuPictures pairs the two by index.
    return {Plate(w, h, kTeam1, kInk), Plate(w, h, kTeam1.Shaded(130), kYellow),
            Plate(w, h, Colour{200, 110, 30}, kYellow), Plate(w, h, kGrey.Shaded(70), kInk)};
}

Canvas Cloud(int width, int height)
{
    // What the shapes do not cover is left undrawn. The main menu shows the clouds as keyed
    // pictures, where black lets the backdrop through.
    Canvas cloud(width, height);
    const int puffs = 4;
    for (int puff = 0; puff < puffs; ++puff)
    {
        const int x = width * (puff + 1) / (puffs + 1);
        // Even puffs are larger: with a height of 48 the radii alternate between 16 + 6 = 22 and
        // 16. The centre moves up with the radius, so the puffs share one bottom line.
        const int radius = height / 3 + (puff % 2 == 0 ? height / 8 : 0);
        cloud.FillEllipse(x, height - radius - 2, radius, radius, kCloudWhite);
    }
    cloud.FillRect(width / 6, height * 2 / 3, width * 5 / 6, height - 3, kCloudWhite);
    cloud.FillRect(width / 6, height - 6, width * 5 / 6, height - 3, kCloudShade);
    return cloud;
}

void DrawTrophy(Canvas& picture, int centreX, Colour team)
{
    picture.FillEllipse(centreX, 44, 30, 26, kGold);
    // Squares off the upper half of the ellipse to give the cup a flat rim at row 18, the
    // ellipse's own top.
    picture.FillRect(centreX - 30, 18, centreX + 30, 44, kGold);
    picture.FillEllipse(centreX - 32, 38, 8, 12, kGold);
    picture.FillEllipse(centreX + 32, 38, 8, 12, kGold);
    picture.FillRect(centreX - 5, 66, centreX + 5, 86, kGold.Shaded(85));
    picture.FillRect(centreX - 24, 86, centreX + 24, 98, team);
    PixelFont::DrawCentred(picture, "1", centreX, 26, 3, team);
}

void DrawSplattered(Canvas& picture, int centreX, Colour paint)
{
    picture.FillEllipse(centreX, 60, 40, 32, paint);
    for (int drop = 0; drop < 8; ++drop)
    {
        // Takes the odd steps 1 to 15, eight drops spread around the blot.
        const Point step = CompassStep(drop * 2 + 1, 48);
        picture.FillEllipse(centreX + step.x, 60 + step.y, 6, 5, paint);
    }
    // A face that did not duck in time.
    picture.FillEllipse(centreX - 12, 52, 4, 4, kWhite);
    picture.FillEllipse(centreX + 12, 52, 4, 4, kWhite);
    picture.Line({centreX - 14, 78}, {centreX + 14, 72}, 3, kWhite);
}

Canvas ResultPicture(int team, bool won)
{
    Canvas picture(kResultImageWidth, kResultImageHeight);
    const Colour colour = TeamColour(team);
    picture.FillRect(0, 0, kResultImageWidth - 1, kResultImageHeight - 1, colour.Shaded(45));
    picture.FillRect(2, 2, kResultImageWidth - 3, kResultImageHeight - 3, colour.Shaded(70));
    if (won)
    {
        DrawTrophy(picture, kResultImageWidth / 2, colour);
        for (int star = 0; star < 6; ++star)
        {
            picture.FillEllipse(16 + star * 26, 8 + (star % 2) * 6, 3, 3, kYellow);
        }
    }
    else
    {
        // The background shows the losing team's own colour and the splatter the other team's, the
        // paint it was hit with.
        DrawSplattered(picture, kResultImageWidth / 2, TeamColour(team == 1 ? 2 : 1));
    }
    PixelFont::DrawCentred(picture, won ? "WINNERS" : "COVERED", kResultImageWidth / 2, 104, 2,
                           kWhite);
    return picture;
}

struct MenuPicture
{
    std::string path; // below the root
    std::function<Canvas()> draw;
};

// "GUI\Backdrop.bmp" is "GUI/Backdrop.bmp" below the root.
std::string PathOf(const char* name)
{
    std::string path = name;
    for (char& c : path)
    {
        // The names use backslashes for the dialog descriptions, while the files are opened with
        // forward slashes.
        c = c == '\\' ? '/' : c;
    }
    return path;
}

// The plates are drawn here, at once, while the other pictures are drawn when their function is
// called. Asking for the paths alone therefore still paints the buttons.
std::vector<MenuPicture> MenuPictures()
{
    std::vector<MenuPicture> pictures = {{PathOf(kBackdropImage), Backdrop}};
    for (const ButtonImages* button : {&kWideButton, &kSmallButton})
    {
        const std::vector<Canvas> states = ButtonStates(*button);
        for (int state = 0; state < 4; ++state)
        {
            pictures.push_back(
                {PathOf(button->states[state]), [states, state] { return states[state]; }});
        }
    }
    for (int cloud = 0; cloud < 3; ++cloud)
    {
        pictures.push_back({PathOf(kCloudImages[cloud]), [cloud]
                            { return Cloud(kCloudSizes[cloud][0], kCloudSizes[cloud][1]); }});
    }
    for (int picture = 0; picture < 4; ++picture)
    {
        // Follows the order of kResultImages: 0 is team 1 won, 1 is team 1 lost, 2 is team 2 won,
        // 3 is team 2 lost.
        pictures.push_back({PathOf(kResultImages[picture]), [picture]
                            { return ResultPicture(picture / 2 + 1, picture % 2 == 0); }});
    }
    return pictures;
}

Canvas Arrow(bool pointsLeft)
{
    Canvas arrow(32, 32);
    // Mirrors the arrow across the 32 columns: offset 0 is column 0 or column 31, so the tip lies
    // exactly in the corner it points to.
    const auto x = [pointsLeft](int offset) { return pointsLeft ? offset : 31 - offset; };
    arrow.FillTriangle({x(0), 0}, {x(0), 22}, {x(15), 15}, kYellow);
    arrow.Line({x(6), 14}, {x(12), 26}, 4, kYellow);
    arrow.Outline(kInk);
    return arrow;
}

Canvas Crosshair()
{
    Canvas ring(32, 32);
    // The ring's inside is left undrawn, so that the world shows through it.
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            const int dx = x - 16;
            const int dy = y - 16;
            const int squared = dx * dx + dy * dy;
            // Compares squared distances to avoid a root: 72 to 132 is a ring with radii of about
            // 8.5 to 11.5 around (16, 16).
            if (squared >= 72 && squared <= 132)
            {
                ring.Plot(x, y, kWhite);
            }
        }
    }
    ring.FillRect(15, 1, 16, 9, kWhite);
    ring.FillRect(15, 23, 16, 30, kWhite);
    ring.FillRect(1, 15, 9, 16, kWhite);
    ring.FillRect(23, 15, 30, 16, kWhite);
    ring.Plot(16, 16, kTeam2);
    // Comes last, so that the outline is made for the ring, the bars and the centre dot together.
    ring.Outline(kInk);
    return ring;
}

} // namespace

std::vector<std::string> MenuImagePaths()
{
    std::vector<std::string> paths;
    for (const MenuPicture& picture : MenuPictures())
    {
        paths.push_back(picture.path);
    }
    return paths;
}

bool WriteMenuArt(const std::string& root)
{
    for (const MenuPicture& picture : MenuPictures())
    {
        // Draws each picture just before it is written and drops it afterwards. Files written
        // before a failure stay where they are.
        if (!WriteBmp(root + "/" + picture.path, picture.draw()))
        {
            std::fprintf(stderr, "sampledata: cannot write %s\n", picture.path.c_str());
            return false;
        }
    }
    return true;
}

std::vector<ResourceGroup> MakeInGameGuiArt()
{
    ResourceGroup group("in game gui");
    group.AddImage("cursor1b.img", Crosshair());
    group.AddImage("cursorLeft.img", Arrow(true));
    group.AddImage("cursorRight.img", Arrow(false));
    return {group};
}

} // namespace SampleData
