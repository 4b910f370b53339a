/*
 * Builds a dialog as a tree of script values, where a table holds either named entries or unnamed
 * items told apart by their position. The small Add functions append one entry or list each, and
 * the element functions nest them into the shapes that backgrounds and sized parts need.
 * DialogBuilder starts the dialog's entry under the root and then appends controls to it, handing
 * each control's table back so that the caller can go on adding keys with the same functions.
 * Everything is appended in call order.
 */
#include "DialogScript.h"

#include "Gui/KGuiMessages.h"

namespace SampleData
{

namespace
{

// The new table has no name, so its place among its parent's children is what identifies it.
Karvo::KSysScriptValue& AddTable(Karvo::KSysScriptValue& parent)
{
    Karvo::KSysScriptValue* table = parent.AddChild();
    table->SetTable();
    return *table;
}

void AddColour(Karvo::KSysScriptValue& table, const char* name, Colour colour)
{
    AddList(table, name, {colour.red, colour.green, colour.blue});
}

// {state, {type, {...}}}: the element's attribute table.
Karvo::KSysScriptValue& AddStateElement(Karvo::KSysScriptValue& backgrounds, int32_t state,
                                        const char* type)
{
    // State 4 with type "Image" becomes {4, {"Image", {}}}; the innermost table is returned empty
    // for the caller to fill. The number must go in before the element, since neither has a name.
    Karvo::KSysScriptValue& entry = AddTable(backgrounds);
    entry.AddChild()->SetInt(state);
    Karvo::KSysScriptValue& element = AddTable(entry);
    element.AddChild()->SetString(type);
    return AddTable(element);
}

} // namespace

Karvo::KSysScriptValue* AddEntry(Karvo::KSysScriptValue& table, const char* name)
{
    // Does not look for an entry of the same name, so a second call with one name appends a second
    // entry. The value stays unset until the caller sets it.
    Karvo::KSysScriptValue* child = table.AddChild();
    child->SetName(name);
    return child;
}

void AddInt(Karvo::KSysScriptValue& table, const char* name, int32_t value)
{
    AddEntry(table, name)->SetInt(value);
}

void AddString(Karvo::KSysScriptValue& table, const char* name, const char* text)
{
    AddEntry(table, name)->SetString(text);
}

void AddList(Karvo::KSysScriptValue& table, const char* name, std::initializer_list<int32_t> items)
{
    Karvo::KSysScriptValue* list = AddEntry(table, name);
    // Made a table before the loop, so an empty list still yields a table with no items.
    list->SetTable();
    for (const int32_t item : items)
    {
        list->AddChild()->SetInt(item);
    }
}

void AddStrings(Karvo::KSysScriptValue& table, const char* name,
                std::initializer_list<const char*> items)
{
    Karvo::KSysScriptValue* list = AddEntry(table, name);
    list->SetTable();
    for (const char* item : items)
    {
        list->AddChild()->SetString(item);
    }
}

void AddRect(Karvo::KSysScriptValue& table, const Rect& rect)
{
    AddList(table, "Rect", {rect.left, rect.top, rect.right, rect.bottom});
}

Karvo::KSysScriptValue& AddBackgrounds(Karvo::KSysScriptValue& keys)
{
    Karvo::KSysScriptValue* backgrounds = AddEntry(keys, "BackgroundElement");
    backgrounds->SetTable();
    return *backgrounds;
}

void AddImageElement(Karvo::KSysScriptValue& backgrounds, int32_t state, const char* image,
                     bool keyed)
{
    Karvo::KSysScriptValue& keys = AddStateElement(backgrounds, state, "Image");
    AddString(keys, "Filename", image);
    // Without keying the attribute is left out altogether rather than set to some neutral colour.
    if (keyed)
    {
        AddColour(keys, "TransparentColor", {0, 0, 0});
    }
}

void AddPanelElement(Karvo::KSysScriptValue& backgrounds, int32_t state, Colour fill, Colour border,
                     int32_t marginX, int32_t marginY)
{
    Karvo::KSysScriptValue& keys = AddStateElement(backgrounds, state, "GuiSolidRectangle");
    AddColour(keys, "FillColor", fill);
    AddColour(keys, "FillBorderColor", border);
    // The key is left out only when both margins are 0; margins 4 and 0 still write {4, 0}.
    if (marginX != 0 || marginY != 0)
    {
        AddList(keys, "InteriorMargin", {marginX, marginY});
    }
}

void AddEmptyElement(Karvo::KSysScriptValue& backgrounds, int32_t state)
{
    // AddStateElement cannot serve here, as it would put a type string into the table that has to
    // stay empty.
    Karvo::KSysScriptValue& entry = AddTable(backgrounds);
    entry.AddChild()->SetInt(state);
    AddTable(entry);
}

void AddSizedElement(Karvo::KSysScriptValue& keys, const char* name, const char* type,
                     Colour colour, int32_t width, int32_t height)
{
    Karvo::KSysScriptValue* element = AddEntry(keys, name);
    element->SetTable();
    element->AddChild()->SetString(type);
    // There is no state number at this level: the type comes first and its attributes second,
    // directly under the name.
    Karvo::KSysScriptValue& attributes = AddTable(*element);
    AddColour(attributes, "FillColor", colour);
    AddList(attributes, "Size", {width, height});
}

// The builder keeps only a pointer to the entry made under root, so it must not be used after that
// entry is gone.
DialogBuilder::DialogBuilder(Karvo::KSysScriptValue& root, const char* name, const char* background)
    : m_dialog(AddEntry(root, name))
{
    m_dialog->SetTable();
    Karvo::KSysScriptValue* attributes = AddEntry(*m_dialog, "Attributes");
    attributes->SetTable();
    AddRect(*attributes, {0, 0, 640, 480});
    AddImageElement(AddBackgrounds(*attributes), 4, background, false);
}

Karvo::KSysScriptValue& DialogBuilder::Control(const char* className, int32_t id, const Rect& rect,
                                               bool visible, uint32_t style)
{
    // The entry is named by its class, not its ID, so two controls of one class become two entries
    // with the same name, and only the ID key tells them apart.
    Karvo::KSysScriptValue* control = AddEntry(*m_dialog, className);
    control->SetTable();
    AddInt(*control, "ID", id);
    // The flags are combined unsigned and then cast, because script integers are signed; a style
    // with the top bit set is stored as a negative number with the same bits.
    AddInt(*control, "Style", static_cast<int32_t>((visible ? Karvo::WS_VISIBLE : 0) | style));
    AddRect(*control, rect);
    return *control;
}

} // namespace SampleData
