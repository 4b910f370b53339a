/*
 * Shows text through an embedded text block that works in screen coordinates, while the window
 * supplies the client area and the alignment. Each way of setting a text first gives the block the
 * client area, then loads the text, then calls Layout. Layout fills in a missing window size from
 * the measured text, places the block over the client area and invalidates the window. Painting
 * runs Layout again before drawing, so the block follows the window's current place.
 */
#include "Gui/KGuiStaticText.h"

#include "Gfx/KGfxFont.h"
#include "Gui/KGuiDialog.h"
#include "Gui/KGuiFonts.h"
#include "Gui/KGuiManager.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysScript.h"
#include "Sys/KSysScriptValue.h"
#include "platform/system/Path.h"

#include <algorithm>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiStaticText, KGuiWindow)

KGuiStaticText::KGuiStaticText()
{
    m_text.SetWordWrap(true);
}

KGuiStaticText::~KGuiStaticText()
{
    m_text.ClearLines();
}

void KGuiStaticText::ReadText(const KSysScriptValue& attributes)
{
    const KSysScriptValue* text = attributes.FindChild("Text");
    if (text)
    {
        if (text->GetKind() == KSysScriptValue::String)
        {
            SetText(text->GetString());
        }
        // A "Text" key of any kind ends the search, so "File" counts only when "Text" is absent.
        return;
    }
    const KSysScriptValue* file = attributes.FindChild("File");
    if (!file || file->GetKind() != KSysScriptValue::String)
    {
        return;
    }
    const KSysString name = file->GetString();
    // The name comes from the description, so it is checked before anything is opened. A refused
    // name is logged and the current text stays.
    if (!platform::system::IsSafeRelativeName(name.GetText()))
    {
        KSysLog("KARVO: Gui: Refused the text file \"%s\": it leaves the data folders\n",
                name.GetText());
        return;
    }
    KSysScript* script = KGuiDialog::GetDescriptionScript();
    // Without a description script no file is opened. An opened file belongs to this function,
    // which deletes it once SetTextFromFile has returned.
    if (KSysFile* opened = script ? script->OpenFile(name) : nullptr)
    {
        SetTextFromFile(opened);
        delete opened;
    }
}

bool KGuiStaticText::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGuiWindow::ReadAttributes(attributes))
    {
        return false;
    }
    KGuiDescriptionFonts fonts;
    // Fonts are read before the text so that the text is measured, and a missing window size
    // filled in, with the font it will be drawn in. A failed read rejects the whole table.
    if (!fonts.Read(attributes))
    {
        return false;
    }
    if (fonts.HasFont())
    {
        SetFonts(fonts.font, fonts.highlightFont);
    }
    ReadText(attributes);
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
    const KSysScriptValue* wrap = attributes.FindChild("WordWrap");
    // A missing key turns wrapping on, even if it was switched off before; a value that is not an
    // integer changes nothing.
    if (!wrap)
    {
        SetWordWrap(true);
    }
    else if (wrap->GetKind() == KSysScriptValue::Integer)
    {
        SetWordWrap(wrap->GetInt() != 0);
    }
    return true;
}

void KGuiStaticText::SetUpTextBlock(const KGfxRect& rect)
{
    // The current fonts are fetched first because Init has to be given them again along with the
    // new rectangle.
    KGfxFont* font = m_text.GetFont(true);
    KGfxFont* highlight = m_text.GetFont(false);
    m_text.Init(rect.left, rect.top, rect.right, rect.bottom, font, highlight);
    m_text.SetAlignmentX(GetAlignmentX());
    m_text.SetAlignmentY(GetAlignmentY());
}

void KGuiStaticText::SetFonts(KGfxFont* font, KGfxFont* highlightFont)
{
    // The text is copied before Init and set again afterwards, together with the alignment, so
    // none of them depends on what Init keeps.
    const KSysString text = m_text.GetText();
    const KGfxRect area = ClientAreaOnScreen();
    m_text.Init(area.left, area.top, area.right, area.bottom, font,
                highlightFont ? highlightFont : font);
    m_text.SetAlignmentX(GetAlignmentX());
    m_text.SetAlignmentY(GetAlignmentY());
    if (!text.IsEmpty())
    {
        m_text.SetText(text);
    }
    Layout();
}

void KGuiStaticText::PrepareTextRect()
{
    // An empty text leaves the block measured to nothing; a new text is laid out in the client
    // area again.
    const KGfxRect area = ClientAreaOnScreen();
    m_text.SetRect(area.left, area.top, area.right, area.bottom);
}

bool KGuiStaticText::SetText(const char* text)
{
    PrepareTextRect();
    m_text.SetText(text);
    Layout();
    return true;
}

bool KGuiStaticText::SetTextFile(const char* name)
{
    PrepareTextRect();
    if (!m_text.LoadTextFile(name))
    {
        return false;
    }
    Layout();
    return true;
}

bool KGuiStaticText::SetTextFromFile(KSysFile* file)
{
    PrepareTextRect();
    m_text.SetTextFromFile(file);
    Layout();
    return true;
}

void KGuiStaticText::ClearText()
{
    Invalidate();
    m_text.ClearLines();
}

void KGuiStaticText::SetTopLine(int32_t line)
{
    Invalidate();
    m_text.SetScroll(line);
}

void KGuiStaticText::SetAlignmentX(int32_t value)
{
    // The window keeps its own copy of the alignment, from which SetFonts and SetUpTextBlock
    // restore the block's after Init.
    KGuiWindow::SetAlignmentX(value);
    m_text.SetAlignmentX(value);
}

void KGuiStaticText::SetAlignmentY(int32_t value)
{
    KGuiWindow::SetAlignmentY(value);
    m_text.SetAlignmentY(value);
}

void KGuiStaticText::Layout()
{
    KGfxSize size = {0, 0};
    m_text.GetContentSize(&size);
    size.width = std::max(0, size.width);
    size.height = std::max(0, size.height);
    // With nothing measured, the window keeps its size, so a zero width or height stays open for a
    // later text to fill.
    if (size.width == 0 && size.height == 0)
    {
        return;
    }
    KGfxRect client;
    GetClientRect(client);
    bool replaced = false;
    // Width and height are filled in separately: a client of 120 by 0 with a text of 90 by 14
    // becomes 120 by 14. Once filled, a dimension is no longer 0, so a longer text set later does
    // not widen the window.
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
        Manager().SetWindowPos(this, nullptr, 0, 0, client.right, client.bottom,
                               SWP_NOMOVE | SWP_NOZORDER);
    }
    // Read after the possible resize, so the block gets the final area.
    const KGfxRect area = ClientAreaOnScreen();
    m_text.SetRect(area.left, area.top, area.right, area.bottom);
    Invalidate();
}

void KGuiStaticText::SizeToBackground()
{
    KSysString first;
    // A result other than 0 means there is no such line; the window and its text then stay as they
    // are.
    if (m_text.GetLine(0, first) != 0 || first.IsEmpty())
    {
        return;
    }
    // The zero rectangle and the zero window size below make Layout take both dimensions from the
    // text. Only the first line is put back, so the remaining lines are gone afterwards.
    SetUpTextBlock({0, 0, 0, 0});
    m_text.SetText(first);
    Manager().SetWindowPos(this, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    Layout();
}

void KGuiStaticText::OnPaint(KGfxSurface* surface)
{
    KGuiWindow::OnPaint(surface);
    Layout();
    m_text.Draw(surface);
}

} // namespace Karvo
