/*
 * Builds the description trees of the two side panels, "LeftDlg" and "RightDlg", as nested script
 * values. AddPanel makes the dialog entry with its rectangle and background, and the helpers then
 * append one entry per control, with id, style, rectangle and background elements. Windows that
 * stand for the two teams, or for animated and still pictures, share a rectangle, and a single one
 * of them starts visible; the starting choice is the view of team 1. Pictures are named through
 * PanelArtName, so the names have to match the files that PanelArt.cpp puts into its group.
 * Rectangles end one past their last pixel, unlike those of the canvases.
 */
#include "PanelDialogs.h"

#include "DialogScript.h"
#include "PanelArt.h"

#include "Gui/KGuiMessages.h"

#include <string>

namespace SampleData
{

namespace
{

constexpr int32_t kToggleButton = 1;
constexpr int kTextLineHeight = 11;
// The text lines belong to the left dialog, whose corner is at screen (0, 0), so its coordinates
// are also screen coordinates. The world starts where that panel ends, at kPanelWidth.
constexpr int kWorldLeft = 96;
constexpr int kWorldWidth = 480;

// {state, {"Animation", {Filename = name}}}.
void AddAnimationElement(Karvo::KSysScriptValue& backgrounds, int32_t state,
                         const std::string& name)
{
    Karvo::KSysScriptValue* entry = backgrounds.AddChild();
    entry->SetTable();
    entry->AddChild()->SetInt(state);
    Karvo::KSysScriptValue* element = entry->AddChild();
    element->SetTable();
    element->AddChild()->SetString("Animation");
    Karvo::KSysScriptValue* keys = element->AddChild();
    keys->SetTable();
    AddString(*keys, "Filename", name.c_str());
}

// A dialog entry of the panel's rectangle on the screen and its background picture.
Karvo::KSysScriptValue& AddPanel(Karvo::KSysScriptValue& root, const char* name, const Rect& rect,
                                 const char* background)
{
    Karvo::KSysScriptValue* dialog = AddEntry(root, name);
    dialog->SetTable();
    Karvo::KSysScriptValue* attributes = AddEntry(*dialog, "Attributes");
    attributes->SetTable();
    AddRect(*attributes, rect);
    // Windows with a single look register their background under state 4; controls with four
    // pictures use states 0 to 3 instead.
    AddImageElement(AddBackgrounds(*attributes), 4, PanelArtName(background).c_str(), false);
    return *dialog;
}

// The rectangle counts from the panel's own corner: the radar button is given x 3 although its
// dialog starts at screen x 576. A hidden control gets the style 0 but is otherwise complete, so
// it can be shown later by its id.
Karvo::KSysScriptValue& AddControl(Karvo::KSysScriptValue& dialog, const char* className,
                                   int32_t id, const Rect& rect, bool visible)
{
    Karvo::KSysScriptValue* control = AddEntry(dialog, className);
    control->SetTable();
    AddInt(*control, "ID", id);
    AddInt(*control, "Style", static_cast<int32_t>(visible ? Karvo::WS_VISIBLE : 0));
    // Every control lets the panel, or the portrait below it, show where it draws nothing.
    AddInt(*control, "ExStyle", static_cast<int32_t>(Karvo::WS_EX_TRANSPARENT));
    AddRect(*control, rect);
    return *control;
}

// A control that draws nothing of its own: the panel, or the portrait below it, shows through.
Karvo::KSysScriptValue& AddClearControl(Karvo::KSysScriptValue& dialog, const char* className,
                                        int32_t id, const Rect& rect, bool visible)
{
    Karvo::KSysScriptValue& control = AddControl(dialog, className, id, rect, visible);
    // An empty element stands under the state where AddPicture would put a picture.
    AddEmptyElement(AddBackgrounds(control), 4);
    return control;
}

// A window showing one picture or animation of the panels' group.
void AddPicture(Karvo::KSysScriptValue& dialog, int32_t id, const Rect& rect, bool visible,
                const std::string& file)
{
    Karvo::KSysScriptValue& control = AddControl(dialog, "Window", id, rect, visible);
    Karvo::KSysScriptValue& backgrounds = AddBackgrounds(control);
    // The ending decides between an animation and an image element. The length is tested first
    // because for a name under 4 characters size() - 4 would wrap around and compare would throw.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".anm") == 0)
    {
        AddAnimationElement(backgrounds, 4, PanelArtName(file));
    }
    else
    {
        AddImageElement(backgrounds, 4, PanelArtName(file).c_str(), false);
    }
}

// Spans the world's width less 6 pixels on both sides, x 102 to 570, whatever the line. The limit
// is the largest number of characters.
void AddTextLine(Karvo::KSysScriptValue& dialog, int32_t id, int top, int limit, bool visible)
{
    Karvo::KSysScriptValue& line = AddControl(
        dialog, "Edit", id,
        {kWorldLeft + 6, top, kWorldLeft + kWorldWidth - 6, top + kTextLineHeight}, visible);
    AddString(line, "Font", kPanelFont);
    AddInt(line, "MaxChars", limit);
    AddEmptyElement(AddBackgrounds(line), 4);
}

// Per character block of the left panel: by position in the team, the ids of team 1 and team 2.
struct Block
{
    int32_t portraits[2];
    int32_t hits[2];
    // The marker's id follows from this one through kMarkerOffset.
    int32_t badge;
    // The class name of the control that lies over the portrait and selects the character.
    const char* selectClass;
};

// From the top block down. The badge ids fall while the blocks go down, so badge 1 has id 45 and
// marker id 48.
constexpr Block kBlocks[] = {
    {{16, 17}, {39, 65}, 45, "LeftTopBtn"},
    {{22, 23}, {38, 64}, 44, "LeftMiddleBtn"},
    {{26, 27}, {37, 63}, 43, "LeftBottomBtn"},
};
// Shares the bottom block's rectangle with portrait 27, so at most one of the portraits there
// should be visible at a time.
constexpr int32_t kSecondTeam2Portrait = 28;
constexpr int32_t kMarkerOffset = 3;

void AddLeftPanel(Karvo::KSysScriptValue& root)
{
    Karvo::KSysScriptValue& dialog =
        AddPanel(root, "LeftDlg", {0, 0, kPanelWidth, kPanelHeight}, "leftpanel.img");
    AddPicture(dialog, 30, {kFlagX, kFlagY, kFlagX + kFlagWidth, kFlagY + kFlagHeight}, true,
               "flag1.anm");
    AddPicture(dialog, 31, {kFlagX, kFlagY, kFlagX + kFlagWidth, kFlagY + kFlagHeight}, false,
               "flag2.anm");
    // For block 0 the row is 104 and the portrait {8, 28, 88, 100}. The hit count then lies at
    // {60, 30, 86, 40} in its top right corner and the badge at {10, 82, 26, 98} in its bottom
    // left one.
    for (int block = 0; block < 3; ++block)
    {
        const Block& ids = kBlocks[block];
        const int row = kHeldItemRows[block];
        const int top = row - kPortraitAbove;
        const Rect portrait = {kPortraitX, top, kPortraitX + kPortraitWidth, top + kPortraitHeight};
        AddClearControl(dialog, "Window", ids.portraits[0], portrait, true);
        AddClearControl(dialog, "Window", ids.portraits[1], portrait, false);
        if (block == 2)
        {
            AddClearControl(dialog, "Window", kSecondTeam2Portrait, portrait, false);
        }
        const Rect hits = {portrait.right - kHitsWidth - 2, top + 2, portrait.right - 2,
                           top + 2 + kHitsHeight};
        AddPicture(dialog, ids.hits[0], hits, true, "hits.anm");
        AddPicture(dialog, ids.hits[1], hits, false, "hits.anm");
        // Covers the whole portrait but draws nothing, so the picture below stays visible. Ids run
        // in fours per block: slots 1 to 3 and selection 4, then 5 to 7 and 8, then 9 to 11 and
        // 12.
        AddClearControl(dialog, ids.selectClass, 4 * block + 4, portrait, true);
        for (int slot = 0; slot < 3; ++slot)
        {
            const int left = kHeldItemColumns[slot];
            // The slot is 32 rows high, as PanelBackground draws it, though just 28 columns wide.
            AddClearControl(dialog, "Button", 4 * block + 1 + slot,
                            {left, row, left + kHeldItemSize, row + 32}, true);
        }
        const std::string badge = "badge" + std::to_string(block + 1);
        Karvo::KSysScriptValue& toggle =
            AddControl(dialog, "Button", ids.badge,
                       {kPortraitX + 2, top + kPortraitHeight - kBadgeSize - 2,
                        kPortraitX + 2 + kBadgeSize, top + kPortraitHeight - 2},
                       true);
        AddInt(toggle, "ButtonType", kToggleButton);
        Karvo::KSysScriptValue& states = AddBackgrounds(toggle);
        for (int state = 0; state < 4; ++state)
        {
            // State 2 is the pressed one in the order that Button draws, so a toggled badge shows
            // the lit picture and the other three states the plain one.
            const std::string image = badge + (state == 2 ? "_on.img" : ".img");
            AddImageElement(states, state, PanelArtName(image).c_str(), false);
        }
        // The first character's marker alone starts visible.
        AddPicture(dialog, ids.badge + kMarkerOffset,
                   {0, top + 28, kMarkerWidth, top + 28 + kMarkerHeight}, block == 0, "marker.img");
    }
    // The entry line lies at the bottom, rows 465 to 475, and starts hidden. The four text lines
    // are stacked from row 4 without gaps, at 4, 15, 26 and 37.
    AddTextLine(dialog, 32, kPanelHeight - 4 - kTextLineHeight, kChatEntryLimit, false);
    for (int line = 0; line < 4; ++line)
    {
        AddTextLine(dialog, 33 + line, 4 + line * kTextLineHeight, kTextLineLimit, true);
    }
}

// The icons of the other team: animated with the option on, still with it off.
struct IconGroup
{
    int32_t animated;
    int32_t still;
    // In small letters, as PanelGroup spells the icon files.
    const char* name;
    // Index into kIconRows. Several icons may share a row as long as one at most is visible.
    int position;
    // Sets the starting visibility of the animated window; the still one starts hidden in any
    // case.
    bool shownForTeam1;
};

// The three entries marked true take rows 0, 1 and 2, so each row starts with exactly one visible
// icon. "mrsprocket" shares row 2 with "grisby" and starts hidden.
constexpr IconGroup kIcons[] = {
    {53, 56, "voskel", 0, true},      {52, 55, "gorbo", 1, true},   {51, 54, "grisby", 2, true},
    {49, 50, "mrsprocket", 2, false}, {60, 57, "tibbet", 0, false}, {61, 58, "nuggin", 1, false},
    {62, 59, "zel", 2, false},
};

void AddRightPanel(Karvo::KSysScriptValue& root)
{
    Karvo::KSysScriptValue& dialog = AddPanel(
        root, "RightDlg", {576, 0, 576 + kRightPanelWidth, kPanelHeight}, "rightpanel.img");
    const char* const buttons[][2] = {{"RadarBtn", "radar"}, {"OffBtn", "off"}};
    for (int button = 0; button < 2; ++button)
    {
        const int left = kButtonXs[button];
        Karvo::KSysScriptValue& control =
            AddControl(dialog, buttons[button][0], 80 + button,
                       {left, kButtonY, left + kButtonWidth, kButtonY + kButtonHeight}, true);
        Karvo::KSysScriptValue& states = AddBackgrounds(control);
        for (int state = 0; state < 4; ++state)
        {
            const std::string image =
                std::string(buttons[button][1]) + "_" + std::to_string(state) + ".img";
            // The pictures "radar_0.img" to "off_3.img" are numbered by state, so the number
            // serves for both.
            AddImageElement(states, state, PanelArtName(image).c_str(), false);
        }
    }
    for (const IconGroup& icon : kIcons)
    {
        const int row = kIconRows[icon.position];
        const Rect rect = {kIconX, row, kIconX + kIconSize, row + kIconSize};
        const std::string file = std::string("icon_") + icon.name;
        AddPicture(dialog, icon.animated, rect, icon.shownForTeam1, file + ".anm");
        AddPicture(dialog, icon.still, rect, false, file + ".img");
    }
    for (int position = 0; position < 3; ++position)
    {
        const int top = kIconRows[position] + kMeterBelow;
        // The ids fall while the rows go down: 42 is the top meter, 40 the bottom one.
        AddPicture(dialog, 42 - position, {kMeterX, top, kMeterX + kMeterWidth, top + kMeterHeight},
                   true, "meter.img");
    }
    const Rect paint = {kMeterX, kPaintMeterY, kMeterX + kPaintMeterWidth,
                        kPaintMeterY + kPaintMeterHeight};
    AddPicture(dialog, 71, paint, true, "paint1.img");
    AddPicture(dialog, 72, paint, false, "paint2.img");
    const Rect flag = {kRightFlagX, kRightFlagY, kRightFlagX + kFlagWidth,
                       kRightFlagY + kFlagHeight};
    // The visible flag is the opposite of the left panel's, where flag 1 is shown: this panel
    // starts with the other team's.
    AddPicture(dialog, 74, flag, false, "flag1.anm");
    AddPicture(dialog, 75, flag, true, "flag2.anm");
}

} // namespace

// Appends both dialogs to root, the left one first; neither needs the other.
void AddPanelDialogs(Karvo::KSysScriptValue& root)
{
    AddLeftPanel(root);
    AddRightPanel(root);
}

} // namespace SampleData
