/*
 * Builds the front end's files from tables of fonts, title cards and tunes, and writes them below
 * a root folder. WriteFrontEndData makes the folders, then writes the pointer, fonts, dialog
 * descriptions, movies and sounds in that order, and stops at the first failure, leaving what is
 * already written. The functions that list names read the same tables as the writers, so a new
 * table entry reaches both. Movies are drawn frame by frame through a callback, while tunes are
 * rendered whole before they are written.
 */
#include "FrontEndData.h"

#include "ArtStyle.h"
#include "BmpPicture.h"
#include "FontStrip.h"
#include "MenuDialogs.h"
#include "MovieFile.h"
#include "PixelFont.h"
#include "Tones.h"

#include "Sys/KSysScript.h"


#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace SampleData
{

namespace
{

struct FontFile
{
    const char* name; // as the descriptions name it
    const char* path; // below the root
    FontStyle style;
};

// WriteFonts takes the path and style of each entry, and DialogFontNames its name, so a font is
// added here once for both.
const FontFile kFonts[] = {
    {kTitleFont, "GUI/TitleFont.bmp", {4, kYellow, kInk}},
    {kMenuFont, "GUI/MenuFont.bmp", {2, kWhite, kInk}},
    {kHighlightFont, "GUI/HighlightFont.bmp", {2, kYellow, kInk}},
};

// A title card of the game flow's movies: its text, the team whose colours it wears (0 both) and
// its tune.
struct TitleCard
{
    const char* file;
    const char* title;
    const char* subtitle;
    int team;
    // Times the movie's frame rate, this gives the frame count. The tunes in the table last just
    // as long, for example 8 notes of 500 ms for the 4 seconds of the intro.
    int seconds;
    std::vector<Note> tune;
};

// Gives every note the same length and the same third value, so a tune lasts its note count times
// milliseconds: four notes of 750 make 3 seconds.
std::vector<Note> Arpeggio(std::initializer_list<int> hertz, int milliseconds)
{
    std::vector<Note> tune;
    for (const int note : hertz)
    {
        tune.push_back({note, milliseconds, 80});
    }
    return tune;
}

// Builds a new vector at each call. A range-for over the result keeps it alive until the loop
// ends, so references to its cards hold for the whole loop body.
std::vector<TitleCard> TitleCards()
{
    return {
        {"DbxIntro.avi", "DAUBRIX", "Paint the other team!", 0, 4,
         Arpeggio({262, 330, 392, 523, 392, 523, 659, 784}, 500)},
        {"SmudgeonGame.avi", "DAUBRIX", "Behind the paint", 0, 3,
         Arpeggio({392, 330, 262, 330, 392, 523}, 500)},
        {"wDance.avi", "BLUE WINS", "The blue team dances", 1, 3,
         Arpeggio({523, 659, 784, 659, 523, 659}, 500)},
        {"vDance01.avi", "RED WINS", "The red team dances", 2, 3,
         Arpeggio({440, 523, 659, 523, 440, 523}, 500)},
        {"vDance02.avi", "RED WINS", "Mr Sprocket dances too", 2, 3,
         Arpeggio({440, 554, 659, 880, 659, 554}, 500)},
        {"exit_bronze.avi", "BRONZE", "Amateur league done", 0, 3,
         Arpeggio({330, 392, 494, 659}, 750)},
        {"exit_silver.avi", "SILVER", "Pro league done", 0, 3, Arpeggio({349, 440, 523, 698}, 750)},
        {"exit.avi", "GOLD", "All Star league done", 0, 3, Arpeggio({392, 494, 587, 784}, 750)},
    };
}

struct FarewellSound
{
    const char* file;
    std::vector<Note> tune;
};

std::vector<FarewellSound> FarewellSounds()
{
    return {
        {"263_zel_showsover.wav", {{784, 260, 90}, {659, 260, 90}, {523, 600, 90}}},
        {"206_nuggin_showsover.wav", {{392, 260, 90}, {330, 260, 90}, {262, 560, 90}}},
        {"120_tibbet_good_night.wav",
         {{659, 300, 80}, {0, 60, 0}, {523, 300, 80}, {0, 60, 0}, {392, 700, 70}}},
    };
}

bool MakeFolder(const std::string& folder)
{
    std::error_code error;
    // Makes missing parent folders too, root among them. The call returns false for a folder that
    // already exists, so success is judged by the error code and not by the result.
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "sampledata: cannot make %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

// The arrow of the pointer, its tip at the top-left pixel.
Canvas MousePointer()
{
    Canvas canvas(32, 32);
    // Starting at (1, 1) leaves row 0 and column 0 free for the outline.
    canvas.FillTriangle({1, 1}, {1, 22}, {16, 16}, kWhite);
    canvas.Line({6, 15}, {12, 27}, 4, kWhite);
    // Outlined once after both parts are drawn, so that no ink line parts the head from the shaft.
    canvas.Outline(kInk);
    return canvas;
}

// The card's two colours split by a slanted edge, darker at the top.
Canvas Background(int team, int width, int height)
{
    Canvas picture(width, height);
    // Team 0 gets kTeam1 on the left and kTeam2 on the right; team 1 or 2 gets its own colour on
    // both sides, so the edge vanishes.
    const Colour left = team == 2 ? kTeam2 : kTeam1;
    const Colour right = team == 1 ? kTeam1 : kTeam2;
    for (int y = 0; y < height; ++y)
    {
        // The edge moves one pixel right every three rows. In a picture of 320 by 240 it runs from
        // column 120 in row 0 to column 199 in row 239.
        const int edge = width / 2 + (y - height / 2) / 3;
        picture.FillRect(0, y, edge, y, left.Shaded(60 + 40 * y / height));
        picture.FillRect(edge + 1, y, width - 1, y, right.Shaded(60 + 40 * y / height));
    }
    return picture;
}

// Paints over whatever picture holds, so the caller must lay down the background first. Later
// shapes cover earlier ones, which keeps the text on top of the splat.
void DrawTitleCard(Canvas& picture, const TitleCard& card, int index, int frames)
{
    const int width = picture.Width();
    const int height = picture.Height();
    // A paint splat that grows, with drops flying off it.
    const int radius = 20 + 50 * std::min(index, frames / 2) / std::max(1, frames / 2);
    // The radius grows from 20 to 70 over the first half of the movie and then stays. With 60
    // frames, index 15 gives 45. The lower bound of 1 on the divisor avoids dividing by zero in a
    // movie of fewer than two frames.
    picture.FillEllipse(width / 2, height / 2, radius + radius / 2, radius, kWhite);
    for (int drop = 0; drop < 8; ++drop)
    {
        // Even directions spread the eight drops evenly around the splat. Their distance grows for
        // 12 frames and then starts again, and x is stretched by half to match the wide ellipse.
        const Point step = CompassStep(drop * 2, radius + 10 + index % 12);
        picture.FillEllipse(width / 2 + step.x * 3 / 2, height / 2 + step.y, 5, 5, kWhite);
    }
    // Each text is drawn twice, first in ink a little lower and to the right, which leaves a
    // shadow behind the coloured copy.
    PixelFont::DrawCentred(picture, card.title, width / 2 + 2, height / 2 - 26, 5, kInk);
    PixelFont::DrawCentred(picture, card.title, width / 2, height / 2 - 28, 5, kYellow);
    PixelFont::DrawCentred(picture, card.subtitle, width / 2 + 1, height / 2 + 31, 2, kInk);
    PixelFont::DrawCentred(picture, card.subtitle, width / 2, height / 2 + 30, 2, kWhite);
    // How far the movie has got.
    const int barRight = 20 + (width - 40) * (index + 1) / frames;
    // Counting index + 1 makes the bar end at width - 20 in the last frame, the same margin as on
    // the left.
    picture.FillRect(20, height - 14, barRight, height - 9, kYellow);
}

bool WriteMovies(const std::string& folder)
{
    for (const TitleCard& card : TitleCards())
    {
        MovieSpec spec;
        spec.frameCount = card.seconds * spec.framesPerSecond;
        const Canvas background = Background(card.team, spec.width, spec.height);
        // Card and background are captured by reference, which holds because WriteMovie is called
        // in this same pass of the loop. A spec kept any longer would need copies.
        spec.drawFrame = [&card, &background, frames = spec.frameCount](Canvas& picture, int index)
        {
            // Restores the whole background, wiping out anything drawn for an earlier frame.
            picture = background;
            DrawTitleCard(picture, card, index, frames);
        };
        spec.sound = PlayTune(card.tune);
        const std::string path = folder + "/" + card.file;
        std::error_code error;
        // The movie gets its real name by a rename after WriteMovie succeeds, so a failed write
        // leaves an earlier movie of that name untouched.
        if (!WriteMovie(path + ".tmp", spec))
        {
            std::filesystem::remove(path + ".tmp", error);
            return false;
        }
        std::filesystem::rename(path + ".tmp", path, error);
        if (error)
        {
            std::fprintf(stderr, "sampledata: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

bool WriteSounds(const std::string& folder)
{
    for (const FarewellSound& sound : FarewellSounds())
    {
        if (!WriteBytes(folder + "/" + sound.file, WavFile(PlayTune(sound.tune))))
        {
            return false;
        }
    }
    return true;
}

// The descriptions of the menus.
bool WriteDialogs(const std::string& path)
{
    Karvo::KSysScript script;
    AddMenuDialogs(script.GetRoot());
    return script.Save(path.c_str());
}

bool WriteFonts(const std::string& root)
{
    for (const FontFile& font : kFonts)
    {
        if (!WriteBmp(root + "/" + font.path, MakeFontStrip(font.style)))
        {
            std::fprintf(stderr, "sampledata: cannot write %s\n", font.path);
            return false;
        }
    }
    return true;
}

} // namespace

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        // The stream lives in a block of its own so that the file is closed before it is renamed;
        // some platforms refuse to rename an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "sampledata: cannot write %s\n", path.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

std::vector<std::string> MovieNames()
{
    std::vector<std::string> names;
    for (const TitleCard& card : TitleCards())
    {
        names.emplace_back(card.file);
    }
    return names;
}

std::vector<std::string> FarewellSoundNames()
{
    std::vector<std::string> names;
    for (const FarewellSound& sound : FarewellSounds())
    {
        names.emplace_back(sound.file);
    }
    return names;
}

std::vector<std::string> DialogFontNames()
{
    std::vector<std::string> names;
    for (const FontFile& font : kFonts)
    {
        names.emplace_back(font.name);
    }
    return names;
}

bool WriteFrontEndData(const std::string& root)
{
    // The folders must come first, since opening a file for writing does not create its folder.
    if (!MakeFolder(root + "/GUI") || !MakeFolder(root + "/Movies") ||
        !MakeFolder(root + "/Sounds"))
    {
        return false;
    }
    if (!WriteBmp(root + "/" + kMouseFile, MousePointer()))
    {
        std::fprintf(stderr, "sampledata: cannot write %s\n", kMouseFile);
        return false;
    }
    if (!WriteFonts(root) || !WriteDialogs(root + "/" + kDialogFile))
    {
        std::fprintf(stderr, "sampledata: cannot write the dialog descriptions\n");
        return false;
    }
    return WriteMovies(root + "/Movies") && WriteSounds(root + "/Sounds");
}

} // namespace SampleData
