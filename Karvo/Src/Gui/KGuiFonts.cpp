/*
 * Swaps counted font references for the text controls, and loads the fonts a description names
 * through the graphics factory. The loaded fonts go back to the factory when the reader is
 * destroyed, so a control must take its own reference with KGuiSetFont before then.
 */
#include "Gui/KGuiFonts.h"

#include "Gfx/KGfxDataName.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxFont.h"
#include "Sys/KSysScriptValue.h"

#include <initializer_list>

namespace Karvo
{

void KGuiSetFont(KGfxFont*& slot, KGfxFont* font)
{
    // Reference the new font first: if the slot already holds it, releasing first could destroy
    // it.
    if (font)
    {
        font->AddRef();
    }
    KGfxFont* old = slot;
    slot = font;
    KSysObject::Release(old);
}

KGuiDescriptionFonts::~KGuiDescriptionFonts()
{
    KGfxFactory* factory = KGfxFactory::GetFactory();
    for (KGfxFont* loaded : {font, highlightFont})
    {
        if (loaded && factory)
        {
            factory->Release(loaded);
        }
    }
}

bool KGuiDescriptionFonts::Load(const KSysScriptValue* value, KGfxFont*& loaded, bool& otherKind)
{
    if (!value)
    {
        return true;
    }
    if (value->GetKind() != KSysScriptValue::String)
    {
        // A value of another kind is not a failure; the font stays unset and only the flag records
        // it.
        otherKind = true;
        return true;
    }
    KGfxFactory* factory = KGfxFactory::GetFactory();
    const KSysString name = value->GetString();
    if (factory && KGfxIsSafeDataName(name))
    {
        loaded = factory->LoadFont(name, nullptr);
    }
    return loaded != nullptr;
}

bool KGuiDescriptionFonts::Read(const KSysScriptValue& attributes)
{
    if (!Load(attributes.FindChild("Font"), font, fontOtherKind))
    {
        return false;
    }
    const KSysScriptValue* highlight = attributes.FindChild("HighlightFont");
    if (!Load(highlight, highlightFont, highlightOtherKind))
    {
        return false;
    }
    return true;
}

} // namespace Karvo
