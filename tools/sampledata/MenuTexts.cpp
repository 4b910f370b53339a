/*
 * Holds the menu texts as string literals and writes them as plain files directly below the root.
 * One table feeds both the list of names and the writing, so a new text needs just one new row.
 */
#include "MenuTexts.h"

#include "FrontEndData.h"

namespace SampleData
{

namespace
{

// Both pointers refer to string literals, which live as long as the program, so nothing here is
// freed.
struct TextFile
{
    const char* name;
    const char* text;
};

// Adjacent literals join into one string without a break, so a piece that ends mid-sentence needs
// its trailing space. Line breaks appear just where "\n\n" parts two paragraphs. The legal text
// stays in the first row because the names are handed out in table order.
const TextFile kTexts[] = {
    {"LegalText.txt",
     "Daubrix is a rebuild of a capture-the-flag paint game, with its engine and its blitter "
     "library, made for Linux.\n\n"
     "The pictures, sounds, movies, levels and texts of this data tree are sample data drawn and "
     "written by the project's own tool. They stand in for the game's art so that the program can "
     "be run and tested; none of them comes from the original game.\n\n"
     "All characters and studios named here are made up."},
    {"GeneralRules.txt",
     "Two teams of three play capture the flag on a film studio's sets. Fire paint at the other "
     "team, take their flag and carry it to your own base. The first team to make four captures "
     "wins the match.\n\n"
     "A character covered in paint walks to its team's shower before it plays on."},
    {"LeagueSystemRules.txt",
     "You climb three leagues: Amateur, Pro and All Star. Each level you win brings its points "
     "once; 50 points finish a league and open the next one.\n\n"
     "Lowering the difficulty in a league you have not finished costs that league's points."},
    {"CharacterControlRules.txt",
     "Walk with the arrow keys, fire with the left mouse button and walk towards the pointer with "
     "the space bar. M opens the overhead view and Escape pauses the game."},
    {"CaptureTheFlagGameplayRules.txt",
     "Your flag must be at home when you bring the other team's flag in. A carrier who is covered "
     "in paint drops the flag; touch your own flag to send it home."},
    {"Pick-Ups&Power-UpsRules.txt",
     "Paint and soap refills lie about the sets. Powerups give shields, speed, special shots and "
     "stranger things for a while; special ammunition such as mines, grenades and glue is used "
     "up shot by shot."},
};

} // namespace

std::vector<std::string> MenuTextNames()
{
    std::vector<std::string> names;
    for (const TextFile& file : kTexts)
    {
        names.emplace_back(file.name);
    }
    return names;
}

bool WriteMenuTexts(const std::string& root)
{
    for (const TextFile& file : kTexts)
    {
        // The string takes its length from the terminating zero and leaves that zero out, so the
        // file ends with the last character of the text.
        const std::string text = file.text;
        if (!WriteBytes(root + "/" + file.name, std::vector<uint8_t>(text.begin(), text.end())))
        {
            return false;
        }
    }
    return true;
}

} // namespace SampleData
