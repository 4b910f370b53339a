/*
 * Builds drawable elements from script descriptions and supplies the neutral defaults that element
 * kinds override. A type name leads through a shared registry to a class record, whose create
 * function makes the object; the object then reads its own attribute table. The static readers
 * turn script lists into integers and packed colours, and report a malformed list by returning
 * false.
 */
#include "Gfx/KGfxElement.h"

#include "Sys/KSysScriptValue.h"
#include "Sys/KSysStringMap.h"

#include <algorithm>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxElement, KSysObject)

namespace
{

using ElementRegistry = KSysStringMapOf<const KSysClassRecord*>;

ElementRegistry& Registry()
{
    // Constructed on first use, so a class can be registered during static initialisation,
    // whatever order the source files initialise in.
    static ElementRegistry registry;
    return registry;
}

} // namespace

bool KGfxElement::ReadAttributes(const KSysScriptValue&)
{
    return true;
}

int32_t KGfxElement::GetWidth()
{
    return -1;
}

int32_t KGfxElement::GetHeight()
{
    return -1;
}

void KGfxElement::GetMargins(KGfxMargins& margins)
{
    margins = {0, 0};
}

void KGfxElement::SetMargins(const KGfxMargins&) {}

int32_t KGfxElement::Update(KSysObject*)
{
    return 0;
}

void KGfxElement::Draw(KGfxSurface*, int32_t, int32_t, KSysObject*) {}

void KGfxElement::RegisterClass(const char* typeName, const KSysClassRecord* record)
{
    Registry().SetAt(typeName, record);
}

const KSysClassRecord* KGfxElement::FindClass(const char* typeName)
{
    const KSysClassRecord* record = nullptr;
    Registry().Lookup(typeName, record);
    return record;
}

// The new element has no references yet, so the failure paths delete it directly instead of
// releasing it.
KGfxElement* KGfxElement::CreateFromDescription(const KSysScriptValue& description)
{
    const KSysScriptValue* type = description.GetChild(0);
    if (!type || type->GetKind() != KSysScriptValue::String)
    {
        return nullptr;
    }
    const KSysClassRecord* record = FindClass(type->GetString());
    KSysObject* made = record && record->create ? record->create(2) : nullptr;
    if (!made)
    {
        return nullptr;
    }
    // The registry accepts any class record, so the kind is checked before the downcast.
    if (!made->IsKindOf(KSYS_CLASS(KGfxElement)))
    {
        delete made;
        return nullptr;
    }
    auto* element = static_cast<KGfxElement*>(made);
    const KSysScriptValue* attributes = description.GetChild(1);
    // A description without a second item is read as if it had an empty attribute table.
    KSysScriptValue none;
    none.SetTable();
    if (!element->ReadAttributes(attributes ? *attributes : none))
    {
        delete element;
        return nullptr;
    }
    return element;
}

uint32_t KGfxElement::ColourToPixel(uint32_t colour, const KGfxPixelFormat& format)
{
    return format.PackColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 0);
}

// Items past count are ignored. A bad item stops the reading midway, so values may already be
// partly overwritten when the result is false.
bool KGfxElement::ReadIntegers(const KSysScriptValue* list, int32_t* values, int32_t count)
{
    if (!list || list->GetKind() != KSysScriptValue::Table)
    {
        return false;
    }
    for (int32_t index = 0; index < count; ++index)
    {
        const KSysScriptValue* item = list->GetChild(index);
        if (!item || item->GetKind() != KSysScriptValue::Integer)
        {
            return false;
        }
        values[index] = item->GetInt();
    }
    return true;
}

bool KGfxElement::ReadNumbers(const KSysScriptValue* list, int32_t* values, int32_t count)
{
    if (!list || list->GetKind() != KSysScriptValue::Table)
    {
        return false;
    }
    for (int32_t index = 0; index < count; ++index)
    {
        const KSysScriptValue* item = list->GetChild(index);
        if (!item)
        {
            return false;
        }
        if (item->GetKind() == KSysScriptValue::Integer)
        {
            values[index] = item->GetInt();
        }
        else if (item->GetKind() == KSysScriptValue::Real)
        {
            // Converting a float outside the int32_t range is undefined, so it is clamped first;
            // 2147483520 is the largest float below 2^31. The cast drops the fraction: 2.9 gives 2
            // and -2.9 gives -2.
            values[index] =
                static_cast<int32_t>(std::clamp(item->GetReal(), -2147483648.0f, 2147483520.0f));
        }
        else
        {
            return false;
        }
    }
    return true;
}

bool KGfxElement::ReadColour(const KSysScriptValue* list, uint32_t& colour)
{
    int32_t channels[3];
    if (!ReadIntegers(list, channels, 3))
    {
        return false;
    }
    // Each channel keeps only its low eight bits, so 256 becomes 0. The list [255, 128, 0] packs
    // to 0x0080FF. On failure colour is left as it was.
    colour = (channels[0] & 0xFF) | (channels[1] & 0xFF) << 8 | (channels[2] & 0xFF) << 16;
    return true;
}

} // namespace Karvo
