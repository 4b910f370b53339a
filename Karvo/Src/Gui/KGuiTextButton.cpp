/*
 * Adds a text to a button, laid out by a text block and drawn over whatever the base button
 * paints. SetFonts and SetText both end in Layout, which takes a missing client size from the
 * text, places the block over the window rectangle and invalidates the button. The two font fields
 * outlive each layout because painting switches the block between them according to the button's
 * state.
 */
#include "Gui/KGuiTextButton.h"

#include "Gfx/KGfxFont.h"
#include "Gui/KGuiFonts.h"
#include "Gui/KGuiManager.h"
#include "Sys/KSysScriptValue.h"

#include <algorithm>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiTextButton, KGuiButton)

KGuiTextButton::~KGuiTextButton()
{
    KGuiSetFont(m_font, nullptr);
    KGuiSetFont(m_highlightFont, nullptr);
}

bool KGuiTextButton::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGuiButton::ReadAttributes(attributes))
    {
        return false;
    }
    KGuiDescriptionFonts fonts;
    // The fonts come before the text, so that a size taken from the text is measured in the right
    // font.
    if (!fonts.Read(attributes))
    {
        return false;
    }
    if (fonts.HasFont())
    {
        SetFonts(fonts.font, fonts.highlightFont);
    }
    const KSysScriptValue* text = attributes.FindChild("Text");
    if (text && text->GetKind() == KSysScriptValue::String)
    {
        SetText(text->GetString());
    }
    const KSysScriptValue* alignX = attributes.FindChild("AlignmentX");
    if (alignX && alignX->GetKind() == KSysScriptValue::Integer)
    {
        SetAlignmentX(alignX->GetInt());
    }
    const KSysScriptValue* alignY = attributes.FindChild("AlignmentY");
    if (alignY && alignY->GetKind() == KSysScriptValue::Integer)
    {
        SetAlignmentY(alignY->GetInt());
    }
    return true;
}

void KGuiTextButton::SetFonts(KGfxFont* font, KGfxFont* highlightFont)
{
    KGuiSetFont(m_font, font);
    // The fallback is stored in the field itself, so painting and GetHighlightFont need no special
    // case for a missing highlight font.
    KGuiSetFont(m_highlightFont, highlightFont ? highlightFont : font);
    // The text is saved before Init and set again after it, as is the alignment, which the window
    // also holds.
    const KSysString text = m_text.GetText();
    const KGfxRect area = ClientAreaOnScreen();
    m_text.Init(area.left, area.top, area.right, area.bottom, m_font, m_highlightFont);
    m_text.SetAlignmentX(GetAlignmentX());
    m_text.SetAlignmentY(GetAlignmentY());
    if (!text.IsEmpty())
    {
        m_text.SetText(text);
    }
    Layout();
}

void KGuiTextButton::SetText(const char* text)
{
    m_text.ClearLines();
    // An empty text leaves the block measured to nothing; a new text is laid out in the
    // rectangle the layout gives it: the client area until the button has a size, then the window.
    KGfxRect rect = ClientAreaOnScreen();
    if (ClientWidth() != 0 && ClientHeight() != 0)
    {
        GetWindowRect(rect);
    }
    m_text.SetRect(rect.left, rect.top, rect.right, rect.bottom);
    m_text.SetText(text);
    Layout();
}

void KGuiTextButton::SetAlignmentX(int32_t value)
{
    // Stored in both places: the block uses its own value for layout, and SetFonts reads the
    // window's after reinitialising the block.
    KGuiButton::SetAlignmentX(value);
    m_text.SetAlignmentX(value);
}

void KGuiTextButton::SetAlignmentY(int32_t value)
{
    KGuiButton::SetAlignmentY(value);
    m_text.SetAlignmentY(value);
}

void KGuiTextButton::Layout()
{
    KGfxSize size = {0, 0};
    m_text.GetContentSize(&size);
    size.width = std::max(0, size.width);
    size.height = std::max(0, size.height);
    // An empty text neither resizes nor invalidates the button, so a zero dimension stays
    // available for a later text.
    if (size.width == 0 && size.height == 0)
    {
        return;
    }
    KGfxRect client;
    GetClientRect(client);
    bool replaced = false;
    // Each dimension is taken from the text only while it is 0. A client of 0 by 30 with a text of
    // 80 by 12 becomes 80 by 30 before the background adjustment.
    if (client.right == 0)
    {
        client.right = size.width;
        replaced = true;
    }
    if (client.bottom == 0)
    {
        client.bottom = size.height;
        replaced = true;
    }
    if (replaced)
    {
        // Runs only when a dimension came from the text; a button with both sizes set keeps them.
        // The width and height are read after this call, so a change it makes to the rectangle
        // counts.
        AdjustSizeForBackground(client);
        Manager().SetWindowPos(this, nullptr, 0, 0, client.Width(), client.Height(),
                               SWP_NOMOVE | SWP_NOZORDER);
    }
    KGfxRect outer;
    // Fetched after the resize so that the block spans the final window rectangle.
    GetWindowRect(outer);
    m_text.SetRect(outer.left, outer.top, outer.right, outer.bottom);
    Invalidate();
}

void KGuiTextButton::OnPaint(KGfxSurface* surface)
{
    KGuiButton::OnPaint(surface);
    const int32_t state = GetStateIndex();
    // The font is chosen at each paint because the state may have changed since the last one. In a
    // state not listed here the block keeps the font it had.
    if (state == StateNormal)
    {
        m_text.SetFont(m_font);
    }
    else if (state == StateHighlighted || state == StatePressed)
    {
        m_text.SetFont(m_highlightFont);
    }
    m_text.Draw(surface);
}

} // namespace Karvo
