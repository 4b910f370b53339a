/*
 * Describes the menus as script values: each menu function opens a DialogBuilder on the shared
 * root with the menu's name and backdrop, then adds controls through the small helpers, which fill
 * in fonts, texts and backgrounds. Controls are added from back to front, so a panel comes before
 * what lies on it. Questions and notices are part of their menu from the start, as groups of
 * hidden controls. The numeric ids tie the controls to the code that finds them, so renumbering
 * one here breaks that link.
 */
#include "MenuDialogs.h"

#include "ArtStyle.h"
#include "DialogScript.h"
#include "MenuArt.h"

#include "Gfx/KGfxTextBlock.h"
#include "Gui/KGuiMessages.h"

#include <initializer_list>

namespace SampleData
{

namespace
{

using Karvo::KSysScriptValue;

constexpr Colour kPanelFill{24, 40, 92};
constexpr Colour kPanelBorder = kYellow;
constexpr Colour kFieldFill{12, 20, 52};
constexpr Colour kFieldBorder{150, 170, 220};

constexpr int32_t kCentre = Karvo::KGfxTextBlock::AlignCentre;
constexpr int32_t kLeft = Karvo::KGfxTextBlock::AlignLeft;
constexpr int32_t kMiddle = Karvo::KGfxTextBlock::AlignMiddle;

// Ids of the decoration each menu has besides the controls its code finds.
constexpr int32_t kTitleId = 1;
// A menu that uses these must not give 1 or 2 to another of its controls. Ids repeat from menu to
// menu and are distinct just within one.
constexpr int32_t kPanelId = 2;

// A line of text over whatever lies behind it.
void Label(DialogBuilder& dialog, int32_t id, const Rect& rect, const char* text,
           int32_t align = kLeft, bool visible = true, const char* font = kMenuFont)
{
    // Control returns a reference to the new control's keys, so what is added below goes into the
    // tree itself.
    KSysScriptValue& keys = dialog.Control("Static", id, rect, visible);
    AddInt(keys, "ExStyle", static_cast<int32_t>(Karvo::WS_EX_TRANSPARENT));
    AddString(keys, "Font", font);
    AddString(keys, "Text", text);
    AddInt(keys, "AlignmentX", align);
    // The empty element gives the label no fill of its own. Element 4 is the single background of
    // the controls here that are not buttons; buttons fill 0 to 3 instead.
    AddEmptyElement(AddBackgrounds(keys), 4);
}

void Title(DialogBuilder& dialog, int32_t id, const char* text)
{
    // Spans the full screen width of 640, so centring in the rectangle centres on the screen.
    Label(dialog, id, {0, 24, 640, 64}, text, kCentre, true, kTitleFont);
}

void Panel(DialogBuilder& dialog, int32_t id, const Rect& rect, bool visible = true)
{
    KSysScriptValue& keys = dialog.Control("Window", id, rect, visible);
    AddPanelElement(AddBackgrounds(keys), 4, kPanelFill, kPanelBorder);
}

// A button of the size's pictures with its top-left corner at (x, y); a toggle shows its pressed
// picture while it is on.
void Button(DialogBuilder& dialog, int32_t id, int32_t x, int32_t y, const char* text,
            const ButtonImages& images, bool visible = true, bool toggle = false)
{
    KSysScriptValue& keys =
        dialog.Control("TextButton", id, {x, y, x + images.width, y + images.height}, visible);
    if (toggle)
    {
        // Written for toggles alone; a plain button goes without the key.
        AddInt(keys, "ButtonType", 1);
    }
    AddString(keys, "Font", kMenuFont);
    AddString(keys, "HighlightFont", kHighlightFont);
    AddString(keys, "Text", text);
    AddInt(keys, "AlignmentX", kCentre);
    AddInt(keys, "AlignmentY", kMiddle);
    KSysScriptValue& backgrounds = AddBackgrounds(keys);
    for (int32_t state = 0; state < 4; ++state)
    {
        // The index is the button's state, in the order of ButtonImages::states.
        AddImageElement(backgrounds, state, images.states[state], false);
    }
}

void Wide(DialogBuilder& dialog, int32_t id, int32_t x, int32_t y, const char* text,
          bool visible = true)
{
    Button(dialog, id, x, y, text, kWideButton, visible);
}

void Small(DialogBuilder& dialog, int32_t id, int32_t x, int32_t y, const char* text,
           bool visible = true, bool toggle = false)
{
    Button(dialog, id, x, y, text, kSmallButton, visible, toggle);
}

void List(DialogBuilder& dialog, int32_t id, const Rect& rect)
{
    // LBS_HASSTRINGS makes the list box keep the text of its entries itself.
    KSysScriptValue& keys = dialog.Control("ListBox", id, rect, true, Karvo::LBS_HASSTRINGS);
    AddString(keys, "Font", kMenuFont);
    AddString(keys, "HighlightFont", kHighlightFont);
    AddPanelElement(AddBackgrounds(keys), 4, kFieldFill, kFieldBorder, 4, 0);
}

void Edit(DialogBuilder& dialog, int32_t id, const Rect& rect, int32_t maxChars)
{
    KSysScriptValue& keys = dialog.Control("Edit", id, rect, true);
    AddString(keys, "Font", kMenuFont);
    AddInt(keys, "MaxChars", maxChars);
    AddSizedElement(keys, "CaretElement", "CaretSolidRectangle", kYellow, 2, 0);
    AddPanelElement(AddBackgrounds(keys), 4, kFieldFill, kFieldBorder, 4, 3);
}

void Slider(DialogBuilder& dialog, int32_t id, const Rect& rect)
{
    KSysScriptValue& keys = dialog.Control("Slider", id, rect, true, Karvo::TBS_VERT);
    // The thumb takes the slider's full width: 20 units for the slider from 510 to 530.
    AddSizedElement(keys, "Thumb", "SolidRectangle", kYellow, rect.right - rect.left, 16);
    AddInt(keys, "MinRange", 0);
    AddInt(keys, "MaxRange", 100);
    // Within the range of 0 to 100, ten line steps or four page steps go from end to end.
    AddInt(keys, "LineSize", 10);
    AddInt(keys, "PageSize", 25);
    AddPanelElement(AddBackgrounds(keys), 4, kFieldFill, kFieldBorder);
}

// A picture; black lets what lies behind show through when it is keyed.
void Picture(DialogBuilder& dialog, int32_t id, const Rect& rect, const char* image, bool visible,
             bool keyed)
{
    KSysScriptValue& keys = dialog.Control("Window", id, rect, visible);
    // Keying sets two things: the transparent style on the control and the flag on its image
    // element. An unkeyed picture covers its whole rectangle.
    if (keyed)
    {
        AddInt(keys, "ExStyle", static_cast<int32_t>(Karvo::WS_EX_TRANSPARENT));
    }
    AddImageElement(AddBackgrounds(keys), 4, image, keyed);
}

void MainMenu(KSysScriptValue& root)
{
    DialogBuilder dialog(root, "mainmenu", kBackdropImage);
    // The clouds drift behind everything else.
    struct Cloud
    {
        int32_t x;
        int32_t y;
        int image;
    };
    constexpr Cloud kClouds[] = {{40, 20, 0},   {250, 64, 1},  {470, 30, 2},
                                 {130, 112, 1}, {390, 118, 0}, {560, 88, 2}};
    // Gives the clouds ids 138 to 143. The bound has to follow the number of entries in kClouds.
    // The size is looked up by image, so the first cloud covers {40, 20, 160, 68}.
    for (int32_t cloud = 0; cloud < 6; ++cloud)
    {
        const Cloud& place = kClouds[cloud];
        const int* size = kCloudSizes[place.image];
        Picture(dialog, 138 + cloud, {place.x, place.y, place.x + size[0], place.y + size[1]},
                kCloudImages[place.image], true, true);
    }
    Title(dialog, kTitleId, "DAUBRIX");
    Label(dialog, 3, {0, 80, 640, 100}, "Capture the flag with paint", kCentre);
    // The panel leaves 15 units on either side of the buttons, which reach from 210 to 430. They
    // stand 40 apart and are 32 high, so the last one ends at 412, inside the panel's 424.
    Panel(dialog, 375, {195, 128, 445, 424});
    constexpr int32_t x = 210;
    Wide(dialog, 132, x, 140, "Single Player");
    Wide(dialog, 131, x, 180, "Network Game");
    Wide(dialog, 136, x, 220, "Options");
    Wide(dialog, 135, x, 260, "Rules");
    Wide(dialog, 134, x, 300, "About");
    Wide(dialog, 137, x, 340, "Game Movie");
    Wide(dialog, 133, x, 380, "Quit");
    // The quit question.
    Panel(dialog, 120, {140, 190, 500, 310}, false);
    Label(dialog, 123, {140, 206, 500, 226}, "Leave the studio?", kCentre, false);
    Label(dialog, 124, {140, 230, 500, 250}, "Your players are kept.", kCentre, false);
    // Two small buttons of 160 fill the panel's 360 units with 10 at the sides and 20 between
    // them.
    Small(dialog, 121, 150, 264, "No", false);
    Small(dialog, 122, 330, 264, "Yes", false);
    // The notice that the host of a network game left.
    Panel(dialog, 125, {90, 190, 550, 300}, false);
    Label(dialog, 127, {90, 210, 550, 230}, "Host has dropped from the game!", kCentre, false);
    Small(dialog, 126, 240, 250, "OK", false);
    // The farewell screen, and its last page.
    Panel(dialog, 366, {60, 110, 580, 432}, false);
    Label(dialog, 367, {60, 130, 580, 170}, "THAT'S A WRAP!", kCentre, false, kTitleFont);
    constexpr const char* kFarewell[] = {"Thanks for playing with", "Tibbet, Nuggin and Zel,",
                                         "Voskel, Gorbo and Grisby", "and Mr Sprocket.",
                                         "The paint will be dry tomorrow."};
    for (int32_t line = 0; line < 5; ++line)
    {
        Label(dialog, 368 + line, {60, 200 + 32 * line, 580, 220 + 32 * line}, kFarewell[line],
              kCentre, false);
    }
    // Added after the farewell panel and its lines, which it overlaps, so that it lies in front of
    // them.
    Panel(dialog, 128, {120, 190, 520, 290}, false);
    Label(dialog, 129, {120, 212, 520, 232}, "See you on the set!", kCentre, false);
    Label(dialog, 130, {120, 248, 520, 268}, "Daubrix", kCentre, false);
}

void SignInMenu(KSysScriptValue& root)
{
    DialogBuilder dialog(root, "SignInMenu", kBackdropImage);
    Title(dialog, kTitleId, "SIGN IN");
    Panel(dialog, kPanelId, {70, 90, 570, 420});
    Label(dialog, 3, {110, 104, 530, 124}, "Your name:");
    Edit(dialog, 167, {110, 128, 530, 152}, 24);
    Label(dialog, 4, {110, 166, 530, 186}, "Players:");
    List(dialog, 170, {110, 190, 506, 343});
    // Stands 4 units to the right of the list, with the same top and bottom.
    Slider(dialog, 169, {510, 190, 530, 343});
    Small(dialog, 168, 85, 360, "Sign In");
    Small(dialog, 172, 240, 360, "Delete");
    Small(dialog, 171, 395, 360, "Back");
    // The question before a player goes.
    Panel(dialog, 173, {130, 180, 510, 310}, false);
    Label(dialog, 176, {130, 196, 510, 216}, "Delete this player?", kCentre, false);
    Label(dialog, 177, {130, 220, 510, 240}, "The points go with it.", kCentre, false);
    Small(dialog, 174, 145, 260, "No", false);
    Small(dialog, 175, 335, 260, "Yes", false);
}

void LeagueMenu(KSysScriptValue& root)
{
    DialogBuilder dialog(root, "LeagueMenu", kBackdropImage);
    // This title carries an id of its own instead of kTitleId, but has the place and font that
    // Title gives.
    Label(dialog, 204, {0, 24, 640, 64}, "League", kCentre, true, kTitleFont);
    Panel(dialog, kPanelId, {40, 80, 600, 440});
    Label(dialog, 3, {60, 92, 380, 112}, "Level");
    Label(dialog, 4, {396, 92, 500, 112}, "Points");
    List(dialog, 203, {60, 114, 380, 267});
    // The two lists share top and bottom, so that a level and its points stand side by side in the
    // same row. A change to one rectangle has to be made to the other.
    List(dialog, 205, {396, 114, 476, 267});
    Slider(dialog, 206, {480, 114, 500, 267});
    Label(dialog, 5, {60, 276, 300, 296}, "League points:");
    Label(dialog, 207, {300, 276, 400, 296}, "0");
    Label(dialog, 213, {60, 302, 580, 342}, "");
    Small(dialog, 208, 60, 350, "Play");
    Small(dialog, 210, 240, 350, "Difficulty");
    Small(dialog, 209, 420, 350, "Back");
    Wide(dialog, 211, 60, 396, "Training Level");
    // Starts hidden, unlike the training button beside it.
    Wide(dialog, 212, 360, 396, "Pro League", false);
    // The difficulty buttons.
    Panel(dialog, 214, {150, 140, 490, 330}, false);
    Label(dialog, 219, {150, 152, 490, 172}, "Choose the difficulty", kCentre, false);
    Label(dialog, 218, {150, 300, 490, 320}, "Easy costs no points", kCentre, false);
    // The three choices are toggles, so the current one can show its pressed picture. None is
    // marked as on here.
    Small(dialog, 215, 240, 182, "Hard", false, true);
    Small(dialog, 216, 240, 220, "Normal", false, true);
    Small(dialog, 217, 240, 258, "Easy", false, true);
    // The question before the difficulty is lowered.
    Panel(dialog, 220, {100, 150, 540, 330}, false);
    // The rectangle is 94 units high because the text is too long for a single line of 20 like the
    // other labels.
    Label(dialog, 222, {116, 166, 524, 260},
          "A lower difficulty costs the points of this league and the scores of every level. "
          "Go on?",
          kCentre, false);
    Small(dialog, 221, 130, 276, "Cancel", false);
    Small(dialog, 223, 350, 276, "Lower", false);
    // The team choice after the All Star league.
    Panel(dialog, 224, {130, 160, 510, 320}, false);
    Label(dialog, 227, {130, 180, 510, 200}, "Choose your team", kCentre, false);
    Small(dialog, 226, 150, 250, "Blue Team", false);
    Small(dialog, 225, 330, 250, "Red Team", false);
    // The question before the difficulty is raised.
    Panel(dialog, 228, {100, 150, 540, 330}, false);
    Label(dialog, 229, {116, 166, 524, 260},
          "A higher difficulty makes every match harder. Your points are kept. Go on?", kCentre,
          false);
    Small(dialog, 231, 130, 276, "Cancel", false);
    Small(dialog, 230, 350, 276, "Raise", false);
}

void YouWonMenu(KSysScriptValue& root)
{
    DialogBuilder dialog(root, "YouWonMenu", kBackdropImage);
    Label(dialog, 339, {0, 24, 640, 64}, "You Won!", kCentre, true, kTitleFont);
    for (int32_t picture = 0; picture < 4; ++picture)
    {
        // The four pictures lie at the same place, all hidden, so that one can be shown for the
        // result. Ids 335 to 338 follow kResultImages: 335 is team 1 won, 338 is team 2 lost.
        Picture(dialog, 335 + picture, {24, 110, 24 + kResultImageWidth, 110 + kResultImageHeight},
                kResultImages[picture], false, false);
    }
    Panel(dialog, kPanelId, {200, 90, 624, 290});
    // Six edges bound five columns: the names get 210 to 306, the four numbers 78 units each. A
    // column reaches from its own edge to the next, so a further column needs a further edge.
    constexpr int32_t kColumns[] = {210, 306, 384, 462, 540, 618};
    constexpr const char* kHeadings[] = {"Player", "Flags", "Out", "Shots", "Aim%"};
    for (int32_t column = 0; column < 5; ++column)
    {
        Label(dialog, 20 + column, {kColumns[column], 100, kColumns[column + 1], 120},
              kHeadings[column], column == 0 ? kLeft : kCentre);
    }
    constexpr const char* kNames[] = {"Tibbet", "Nuggin", "Zel", "Voskel", "Gorbo", "Grisby"};
    for (int32_t character = 0; character < 6; ++character)
    {
        // Rows are 26 apart and 20 high: the last one covers 258 to 278 and still fits the panel,
        // which ends at 290.
        const int32_t y = 128 + 26 * character;
        Label(dialog, 10 + character, {kColumns[0], y, kColumns[1], y + 20}, kNames[character]);
        for (int32_t column = 0; column < 4; ++column)
        {
            // Four ids a character, row by row: the aim of character 2 is 341 + 4 * 2 + 3 = 352,
            // and the last cell is 364. The names hold column 0, so number column 0 begins at edge
            // 1.
            Label(dialog, 341 + 4 * character + column,
                  {kColumns[column + 1], y, kColumns[column + 2], y + 20}, "0", kCentre);
        }
    }
    Wide(dialog, 340, 210, 400, "Continue");
}

void OptionsMenu(KSysScriptValue& root)
{
    DialogBuilder dialog(root, "OptionsMenu", kBackdropImage);
    Title(dialog, kTitleId, "OPTIONS");
    Panel(dialog, kPanelId, {180, 130, 460, 330});
    // Buttons of 220 from x = 210 leave 30 units free on either side of the panel, which reaches
    // from 180 to 460.
    Wide(dialog, 165, 210, 160, "Resume");
    Wide(dialog, 164, 210, 210, "Leave Game");
    Wide(dialog, 150, 210, 270, "Back");
}

void NetworkMenu(KSysScriptValue& root)
{
    DialogBuilder dialog(root, "NetworkMenu", kBackdropImage);
    Title(dialog, kTitleId, "NETWORK GAME");
    Panel(dialog, kPanelId, {100, 150, 540, 330});
    Label(dialog, 3, {100, 200, 540, 220}, "No network service was found.", kCentre);
    // The id is 146 in decimal, as the other menus write theirs.
    Small(dialog, 0x92, 240, 270, "Back");
}

// A menu of one text page, from a text file of the tree, and a back button.
void TextPageMenu(KSysScriptValue& root, const char* name, const char* title, int32_t pageId,
                  const char* file, int32_t backId)
{
    // Title and panel take the ids 1 and 2, so the page and the button need others, and two
    // different ones.
    DialogBuilder dialog(root, name, kBackdropImage);
    Title(dialog, kTitleId, title);
    Panel(dialog, kPanelId, {40, 80, 600, 400});
    // The page keeps 20 units from the panel at the sides and 16 above and below. Its transparent
    // style and empty background let the panel's fill show behind the text.
    KSysScriptValue& page = dialog.Control("Static", pageId, {60, 96, 580, 384}, true);
    AddInt(page, "ExStyle", static_cast<int32_t>(Karvo::WS_EX_TRANSPARENT));
    AddString(page, "Font", kMenuFont);
    // Names the file to show in place of the "Text" key that the labels carry.
    AddString(page, "File", file);
    AddEmptyElement(AddBackgrounds(page), 4);
    Small(dialog, backId, 240, 416, "Back");
}

} // namespace

void AddMenuDialogs(KSysScriptValue& root)
{
    // Each call adds one dialog of its own name to the same root, and none reads what another has
    // added.
    MainMenu(root);
    SignInMenu(root);
    LeagueMenu(root);
    YouWonMenu(root);
    OptionsMenu(root);
    NetworkMenu(root);
    TextPageMenu(root, "AboutMenu", "ABOUT", 187, "LegalText.txt", 190);
    TextPageMenu(root, "RulesMenu", "RULES", 3, "GeneralRules.txt", 202);
}

} // namespace SampleData
