#pragma once

// Builds dialog descriptions as the engine's script values, for the script writer to save: a
// dialog entry with its attributes and its controls, each control's keys and background elements.

#include "Canvas.h"

#include "Sys/KSysScriptValue.h"

#include <cstdint>
#include <initializer_list>

namespace SampleData
{

struct Rect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// One entry of a table: the name and a new value.
Karvo::KSysScriptValue* AddEntry(Karvo::KSysScriptValue& table, const char* name);
void AddInt(Karvo::KSysScriptValue& table, const char* name, int32_t value);
void AddString(Karvo::KSysScriptValue& table, const char* name, const char* text);
void AddList(Karvo::KSysScriptValue& table, const char* name, std::initializer_list<int32_t> items);
void AddStrings(Karvo::KSysScriptValue& table, const char* name,
                std::initializer_list<const char*> items);
void AddRect(Karvo::KSysScriptValue& table, const Rect& rect);

// The "BackgroundElement" table of a window's keys; elements are added to it by state.
Karvo::KSysScriptValue& AddBackgrounds(Karvo::KSysScriptValue& keys);
// {state, {"Image", {Filename = image, TransparentColor = black}}}: the black of a picture lets
// what lies behind show through.
void AddImageElement(Karvo::KSysScriptValue& backgrounds, int32_t state, const char* image,
                     bool keyed);
// {state, {"GuiSolidRectangle", {FillColor, FillBorderColor, InteriorMargin}}}: fills the whole
// window; the margins keep the window's contents off its border.
void AddPanelElement(Karvo::KSysScriptValue& backgrounds, int32_t state, Colour fill, Colour border,
                     int32_t marginX = 0, int32_t marginY = 0);
// {state, {}}: no element in that slot, so that nothing is drawn behind the window's own
// painting (a static text's background is otherwise its own).
void AddEmptyElement(Karvo::KSysScriptValue& backgrounds, int32_t state);
// {"type", {FillColor = colour, Size = {width, height}}}, as a named key (a thumb, a caret).
void AddSizedElement(Karvo::KSysScriptValue& keys, const char* name, const char* type,
                     Colour colour, int32_t width, int32_t height);

// A dialog entry of the root: its "Attributes" hold the rectangle and the background picture.
class DialogBuilder
{
public:
    DialogBuilder(Karvo::KSysScriptValue& root, const char* name, const char* background);

    // A control entry of the class, with its ID, Style (WS_VISIBLE when visible, plus style) and
    // Rect. The keys that follow are the caller's.
    Karvo::KSysScriptValue& Control(const char* className, int32_t id, const Rect& rect,
                                    bool visible, uint32_t style = 0);

    Karvo::KSysScriptValue& Dialog() { return *m_dialog; }

private:
    Karvo::KSysScriptValue* m_dialog;
};

} // namespace SampleData
