// The game object's three pointers: the crosshair over the world and the two arrows over the side
// panels and in the menus.

#include "Game.h"

#include "Gfx/KGfxCursor.h"
#include "Gfx/KGfxElementImage.h"
#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxImage.h"
#include "Sys/KSysApp.h"

namespace
{

// Indexed by cursor mode, so the order here must follow the mode constants.
constexpr const char* kCursorImages[] = {
    "In Game GUI::cursor1b.img",
    "In Game GUI::cursorLeft.img",
    "In Game GUI::cursorRight.img",
};

} // namespace

// Loads the picture of a mode on its first use and keeps it in m_cursors. The local element is a
// reference to the slot, so assigning it fills the cache. A failed load leaves the slot null, and
// the next call tries again.
Karvo::KGfxElementImage* Game::CursorImage(int32_t mode)
{
    Karvo::KGfxElementImage*& element = m_cursors[mode];
    if (element != nullptr)
    {
        return element;
    }
    Karvo::KGfxFactory* factory = Karvo::KGfxFactory::GetFactory();
    Karvo::KGfxImage* image =
        factory != nullptr ? factory->LoadImage(kCursorImages[mode], nullptr) : nullptr;
    if (image == nullptr)
    {
        return nullptr;
    }
    element = new (Karvo::KSysPoolPlacement{2}) Karvo::KGfxElementImage();
    if (element != nullptr)
    {
        element->AddRef();
        element->SetImage(image);
    }
    factory->Release(image);
    return element;
}

void Game::SetCursor(int32_t mode)
{
    // Stored before the image is checked, so UpdateCursorZone takes the mode as set and does not
    // retry a missing image on each update.
    m_cursorMode = mode;
    Karvo::KSysApp* app = Karvo::KSysApp::GetApp();
    Karvo::KGfxElementImage* image = CursorImage(mode);
    if (app == nullptr || image == nullptr)
    {
        return;
    }
    const int32_t width = image->GetWidth();
    const int32_t height = image->GetHeight();
    // The cursor moves on the input thread: the image and its hot spot change together.
    Karvo::KSysCriticalSection& lock = app->GetLock();
    lock.Enter();
    app->SetCursorImage(image);
    if (Karvo::KGfxCursor* cursor = app->GetCursor())
    {
        // The hot spot is the pixel that points. For a 32 by 32 image it is (16, 16) for the
        // crosshair, (31, 0) for the right arrow and (0, 0) for the left one.
        switch (mode)
        {
        case CrosshairCursor:
            cursor->SetHotSpot(width / 2, height / 2);
            break;
        case RightCursor:
            cursor->SetHotSpot(width - 1, 0);
            break;
        default:
            cursor->SetHotSpot(0, 0);
            break;
        }
    }
    lock.Leave();
}

void Game::SetCrosshairCursor()
{
    SetCursor(CrosshairCursor);
}

void Game::SetLeftCursor()
{
    SetCursor(LeftCursor);
}

void Game::SetRightCursor()
{
    SetCursor(RightCursor);
}
