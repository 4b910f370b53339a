#pragma once

// Shared by the GUI tests: a manager with a screen and a root window, recording windows, fonts of
// known metrics, a factory that serves prepared objects by name, descriptions parsed from text
// and memory surfaces.

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxBitmapFont.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxFont.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxMemSurface.h"
#include "Gui/KGuiDialog.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindow.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScript.h"

#include "../gfx_art/ArtTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GuiTest
{

using Karvo::KGfxRect;

inline std::string Text(const KGfxRect& rect)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

// Lines recorded by windows, fonts and owners, in order.
class Log
{
public:
    void Add(const std::string& line) { lines.push_back(line); }
    void Clear() { lines.clear(); }
    bool Has(const std::string& line) const
    {
        for (const std::string& logged : lines)
        {
            if (logged == line)
            {
                return true;
            }
        }
        return false;
    }
    int Count(const std::string& line) const
    {
        int count = 0;
        for (const std::string& logged : lines)
        {
            count += logged == line ? 1 : 0;
        }
        return count;
    }
    // The lines that start with prefix.
    std::vector<std::string> With(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& logged : lines)
        {
            if (logged.compare(0, prefix.size(), prefix) == 0)
            {
                found.push_back(logged);
            }
        }
        return found;
    }

    std::vector<std::string> lines;
};

// A window that records what reaches it and paints its viewport in its own colour.
class Probe : public Karvo::KGuiWindow
{
public:
    Probe(std::string name, Log& log, uint16_t colour = 0) : m_name(std::move(name)), m_log(log)
    {
        this->colour = colour;
    }
    ~Probe() override { m_log.Add(m_name + " deleted"); }

    const std::string& Name() const { return m_name; }

    void OnPaint(Karvo::KGfxSurface* surface) override
    {
        const KGfxRect& viewport = surface->GetViewport();
        m_log.Add(m_name + " paint " + Text(viewport));
        if (colour)
        {
            surface->SetColour(colour);
            surface->FillRect(viewport.left, viewport.top, viewport.right, viewport.bottom);
        }
    }
    void DrawBackgroundInRegion(Karvo::KGfxSurface* surface, Karvo::KGfxRegion& region) override
    {
        Karvo::KGfxRect box;
        region.GetBox(box);
        m_log.Add(m_name + " frame " + Text(box));
        Karvo::KGuiWindow::DrawBackgroundInRegion(surface, region);
    }
    int32_t OnCreate(Karvo::KGuiCreateStruct* create) override
    {
        m_log.Add(m_name + " create");
        if (onCreate)
        {
            onCreate(*this);
        }
        return createResult != 0 ? createResult : Karvo::KGuiWindow::OnCreate(create);
    }
    void OnDestroy() override { m_log.Add(m_name + " destroy"); }
    void OnSetFocus(Karvo::KGuiWindow* losing) override
    {
        m_log.Add(m_name + " setfocus from " + NameOf(losing));
        Karvo::KGuiWindow::OnSetFocus(losing);
    }
    void OnKillFocus(Karvo::KGuiWindow* gaining) override
    {
        m_log.Add(m_name + " killfocus to " + NameOf(gaining));
        if (onKillFocus)
        {
            // The hook may destroy this window: nothing of it is used afterwards.
            onKillFocus(*this);
            return;
        }
        Karvo::KGuiWindow::OnKillFocus(gaining);
    }
    void OnCancelMode() override { m_log.Add(m_name + " cancelmode"); }
    void OnMouseEnter(Karvo::KGuiWindow* old) override
    {
        m_log.Add(m_name + " enter from " + NameOf(old));
    }
    void OnMouseLeave(Karvo::KGuiWindow* next) override
    {
        m_log.Add(m_name + " leave to " + NameOf(next));
    }
    void OnCaptureChanged(Karvo::KGuiWindow* capture) override
    {
        m_log.Add(m_name + " capture " + NameOf(capture));
        if (onCaptureChanged)
        {
            onCaptureChanged(*this);
        }
    }
    void OnLButtonDown(uint32_t keys, int32_t x, int32_t y) override
    {
        m_log.Add(m_name + " down " + std::to_string(x) + "," + std::to_string(y));
        if (focusOnDown)
        {
            Karvo::KGuiWindow::OnLButtonDown(keys, x, y);
        }
        if (captureOnDown)
        {
            Manager().SetCapture(this);
        }
    }
    void OnLButtonUp(uint32_t, int32_t x, int32_t y) override
    {
        m_log.Add(m_name + " up " + std::to_string(x) + "," + std::to_string(y));
        if (releaseOnUp)
        {
            Manager().ReleaseCapture();
        }
    }
    void OnMouseMove(uint32_t, int32_t x, int32_t y) override
    {
        m_log.Add(m_name + " move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t) override
    {
        m_log.Add(m_name + " key " + std::to_string(key) + " x" + std::to_string(repeat));
        if (onKey)
        {
            onKey(*this);
        }
    }
    void OnShowWindow(bool shown, int32_t) override
    {
        m_log.Add(m_name + (shown ? " shown" : " hidden"));
    }
    void OnMove(int32_t x, int32_t y) override
    {
        m_log.Add(m_name + " move to " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnSize(uint32_t, int32_t cx, int32_t cy) override
    {
        m_log.Add(m_name + " size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    Karvo::KGuiResult OnCommand(Karvo::KGuiWParam wParam, Karvo::KGuiLParam lParam) override
    {
        auto* from = Karvo::KGuiFromParam<Karvo::KGuiWindow>(lParam);
        NoteOrClose(m_name + " command " + std::to_string(Karvo::KGuiHighWord(wParam)) + " from " +
                    std::to_string(static_cast<int16_t>(Karvo::KGuiLowWord(wParam))) + " " +
                    NameOf(from));
        return 0;
    }
    Karvo::KGuiResult OnNotify(int32_t id, Karvo::KGuiNotify* notify,
                               Karvo::KGuiResult* result) override
    {
        if (NoteOrClose(m_name + " notify " + (notify ? std::to_string(notify->code) : "-") +
                        " from " + std::to_string(id)))
        {
            return 0;
        }
        if (notifyAnswer)
        {
            *result = *notifyAnswer;
        }
        return 0;
    }
    void OnHScroll(uint32_t code, uint32_t position, Karvo::KGuiWindow*) override
    {
        NoteOrClose(m_name + " hscroll " + std::to_string(code) + " " + std::to_string(position));
    }
    void OnVScroll(uint32_t code, uint32_t position, Karvo::KGuiWindow*) override
    {
        NoteOrClose(m_name + " vscroll " + std::to_string(code) + " " + std::to_string(position));
    }
    Karvo::KGuiResult WindowProc(uint32_t message, Karvo::KGuiWParam wParam,
                                 Karvo::KGuiLParam lParam) override
    {
        if (message == Karvo::WM_ENABLE)
        {
            m_log.Add(m_name + " enable " + std::to_string(wParam));
        }
        return Karvo::KGuiWindow::WindowProc(message, wParam, lParam);
    }

    // Logs line; when it is closeOn, closes this window (and its controls) and answers true:
    // nothing of the window may be used then.
    bool NoteOrClose(const std::string& line)
    {
        m_log.Add(line);
        if (line != closeOn)
        {
            return false;
        }
        Close();
        return true;
    }

    static std::string NameOf(Karvo::KGuiWindow* window)
    {
        if (!window)
        {
            return "none";
        }
        auto* probe = dynamic_cast<Probe*>(window);
        return probe ? probe->m_name : window->GetClassName();
    }

    uint16_t colour = 0;
    int32_t createResult = 0;
    bool focusOnDown = true;
    bool captureOnDown = false;
    bool releaseOnUp = false;
    const Karvo::KGuiResult* notifyAnswer = nullptr;
    // A command, notice or scroll line on which the window closes itself.
    std::string closeOn;
    std::function<void(Probe&)> onCreate;
    std::function<void(Probe&)> onKey;
    std::function<void(Probe&)> onKillFocus;
    std::function<void(Probe&)> onCaptureChanged;

private:
    std::string m_name;
    Log& m_log;
};

// A font whose glyphs are all width x height boxes of ink, recording what it draws.
class BlockFont : public Karvo::KGfxFont
{
public:
    BlockFont(int32_t width, int32_t height, uint16_t ink = 0xFFFF, Log* log = nullptr)
        : m_width(width), m_height(height), m_ink(ink), m_log(log)
    {
        m_charSpacing = 0;
        m_lineSpacing = 0;
        AddRef();
    }

    void DrawText(Karvo::KGfxSurface* surface, const char* text, int32_t x, int32_t y,
                  uint32_t) override
    {
        if (m_log)
        {
            m_log->Add(std::string("text \"") + text + "\" at " + std::to_string(x) + "," +
                       std::to_string(y));
        }
        const uint32_t kept = surface->GetColour();
        surface->SetColour(m_ink);
        for (int32_t index = 0; text[index]; ++index)
        {
            if (text[index] != ' ' && text[index] != '\n')
            {
                const int32_t left = x + index * (m_width + m_charSpacing);
                surface->FillRect(left, y, left + m_width - 1, y + m_height);
            }
        }
        surface->SetColour(kept);
    }
    int32_t GetTextWidth(const char* text) override
    {
        const int32_t count = static_cast<int32_t>(std::strlen(text));
        return count == 0 ? 0 : count * m_width + (count - 1) * m_charSpacing;
    }
    int32_t GetHeight(uint32_t) override { return m_height; }
    Karvo::KGfxSize* GetMaxCharSize(Karvo::KGfxSize* size) override
    {
        *size = {m_width, m_height};
        return size;
    }

private:
    int32_t m_width;
    int32_t m_height;
    uint16_t m_ink;
    Log* m_log;
};

// A 565 bitmap font of the characters given: glyphs of 3 columns and 6 rows (the first row
// clear), each with a pattern of its own in ink; the blank is a clear glyph. The caller holds one
// reference.
inline Karvo::KGfxBitmapFont* MakeBitmapFont(const char* name, const char* characters, uint16_t ink)
{
    constexpr uint16_t kMarker = 0xF81F;
    constexpr uint16_t kClear = 0x0001;
    constexpr int kGlyph = 3;
    const int count = static_cast<int>(std::strlen(characters));
    const int width = 1 + count * (kGlyph + 1);
    Karvo::KGfxImage* strip = ArtTest::MakeImage(static_cast<uint16_t>(width), 6, kClear);
    ArtTest::SetImagePixel(*strip, 0, 0, kMarker);
    for (int index = 0; index < count; ++index)
    {
        const int left = 1 + index * (kGlyph + 1);
        const unsigned character = static_cast<unsigned char>(characters[index]);
        const unsigned pattern = character == ' ' ? 0 : (character * 2654435761u) >> 9 | 0x2;
        for (int row = 1; row < 6; ++row)
        {
            for (int column = 0; column < kGlyph; ++column)
            {
                if (pattern >> ((row - 1) * kGlyph + column) & 1)
                {
                    ArtTest::SetImagePixel(*strip, left + column, row, ink);
                }
            }
        }
        ArtTest::SetImagePixel(*strip, left + kGlyph, 0, kMarker);
    }
    auto* font = new Karvo::KGfxBitmapFont();
    font->Import(name, strip, characters);
    font->SetCharSpacing(1);
    Karvo::KSysObject::Release(strip);
    font->AddRef();
    return font;
}

// A factory that hands out the objects it was given, by exact name, and notes every request.
class Factory : public Karvo::KGfxFactory
{
public:
    ~Factory() override
    {
        for (auto& [name, object] : m_objects)
        {
            Karvo::KSysObject::Release(object);
        }
    }

    // Takes a reference of its own.
    void Add(const std::string& name, Karvo::KSysObject* object)
    {
        object->AddRef();
        m_objects[name] = object;
    }

    Karvo::KGfxImage* LoadImage(const char* name, Karvo::KSysFile*) override
    {
        return Take<Karvo::KGfxImage>(name);
    }
    Karvo::KGfxAnimation* LoadAnimation(const char* name, Karvo::KSysFile*) override
    {
        return Take<Karvo::KGfxAnimation>(name);
    }
    Karvo::KGfxFont* LoadFont(const char* name, Karvo::KSysFile*) override
    {
        return Take<Karvo::KGfxFont>(name);
    }
    unsigned Release(Karvo::KSysObject* object) override
    {
        return Karvo::KSysObject::Release(object);
    }

    std::vector<std::string> requested;

private:
    template <class Kind> Kind* Take(const char* name)
    {
        requested.emplace_back(name);
        auto found = m_objects.find(name);
        if (found == m_objects.end() || !found->second->IsKindOf(KSYS_CLASS(Kind)))
        {
            return nullptr;
        }
        found->second->AddRef();
        return static_cast<Kind*>(found->second);
    }

    std::map<std::string, Karvo::KSysObject*> m_objects;
};

// A script parsed from text; included files never open.
class Script
{
public:
    explicit Script(const std::string& text) : m_text(text)
    {
        Karvo::KSysMemFile file;
        file.Attach(m_text.data(), static_cast<uint32_t>(m_text.size()), 0);
        script.SetFileClass(KSYS_CLASS(Karvo::KSysMemFile));
        script.LoadFromFile(&file);
    }

    Karvo::KSysScript script;

private:
    std::string m_text;
};

// A manager with a 320 x 240 screen and a visible opaque root probe covering it. The fixture's
// log outlives the windows, which the manager destroys last.
class GuiFixture : public ::testing::Test
{
protected:
    GuiFixture()
    {
        manager = std::make_unique<Karvo::KGuiManager>();
        manager->SetScreenRect({0, 0, 320, 240});
        root = new Probe("root", log);
        root->Create(0, Karvo::WS_VISIBLE, 0, 0, 320, 240, nullptr, 0);
        manager->SetRootWindow(root);
    }
    ~GuiFixture() override
    {
        manager.reset();
        Karvo::KGuiDialog::SetDescriptionScript(nullptr);
    }

    Probe* Make(const std::string& name, Karvo::KGuiWindow* parent, int32_t x, int32_t y,
                int32_t width, int32_t height, uint32_t style = Karvo::WS_VISIBLE,
                uint32_t exStyle = 0, uint16_t colour = 0)
    {
        auto* probe = new Probe(name, log, colour);
        EXPECT_TRUE(probe->Create(exStyle, style, x, y, width, height, parent, -1));
        return probe;
    }

    // A mouse message routed by position.
    Karvo::KGuiResult Mouse(uint32_t message, int32_t x, int32_t y, Karvo::KGuiWParam keys = 0)
    {
        return manager->SendMessage(nullptr, message, keys, Karvo::KGuiMakePoint(x, y));
    }
    Karvo::KGuiResult Key(uint32_t message, uint32_t key, uint32_t repeat = 1)
    {
        return manager->SendMessage(nullptr, message, key,
                                    static_cast<Karvo::KGuiLParam>((key & 0xFF) << 16 | repeat));
    }
    // Clicks the client point of window (down and up).
    void Click(Karvo::KGuiWindow* window, int32_t x, int32_t y)
    {
        int32_t screenX;
        int32_t screenY;
        window->GetClientOrigin(screenX, screenY);
        Mouse(Karvo::WM_LBUTTONDOWN, screenX + x, screenY + y, Karvo::MK_LBUTTON);
        Mouse(Karvo::WM_LBUTTONUP, screenX + x, screenY + y);
    }

    // Log before manager: windows write to it while the manager destroys them.
    Log log;
    std::unique_ptr<Karvo::KGuiManager> manager;
    Probe* root = nullptr;
};

inline std::unique_ptr<Karvo::KGfxMemSurface> MakeScreen(uint32_t width = 320,
                                                         uint32_t height = 240)
{
    return ArtTest::MakeSurface(width, height, 0);
}

} // namespace GuiTest
