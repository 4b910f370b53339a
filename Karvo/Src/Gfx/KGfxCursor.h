#pragma once

#include "Gfx/KGfxRect.h"
#include "Sys/KSysObject.h"

#include <cstdint>

namespace Karvo
{

class KGfxElement;
class KGfxInterface;
class KGfxSurface;

// The mouse pointer drawn by the engine: a display element put on a display surface at the
// pointer's position, the pixels it covers kept in a save-under record so that they can be put
// back before it is drawn elsewhere. On the visible display a short move is one blit that covers
// the old pointer and shows the new one. The application serialises every call with its lock.
class KGfxCursor : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxCursor)

public:
    // Surfaces an update draws on.
    enum Target : int32_t
    {
        TargetPrimary = 0,
        TargetFrontPage = 1,
        TargetBackPage = 2,
    };
    // Request flags of an update.
    enum Request : uint32_t
    {
        RequestRestore = 1,
        RequestSave = 4,
        RequestDraw = 16,
    };
    static constexpr int32_t kRecordCount = 2;
    // Offscreen plain, in video memory with system memory as the fall-back.
    static constexpr uint32_t kSurfaceCaps = 0x2420;

    struct SaveUnder
    {
        KGfxSurface* surface;
        KGfxRect target; // where on the target the saved pixels came from
        KGfxRect source; // where in the record's surface they are
        bool valid;
    };

    KGfxCursor();
    ~KGfxCursor() override;

    bool SetInterface(KGfxInterface* graphics);
    // Takes a reference on the picture; none makes the cursor invisible. False without an
    // interface.
    bool SetImage(KGfxElement* picture);
    bool Recreate();
    void FreeSurfaces();
    bool SetPosition(int32_t x, int32_t y);
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    void SetHotSpot(int32_t x, int32_t y);
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    void InvalidateSaveUnder(int32_t record);
    void CopySaveUnder(int32_t from, int32_t to);
    // Restores, saves and draws on the target as flags ask, with the given save-under record.
    void Update(int32_t target, uint32_t flags, int32_t record);

    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    const KGfxRect& GetScreenRect() const { return m_screen; }
    const SaveUnder& GetSaveUnder(int32_t record) const { return m_records[record]; }
    KGfxElement* GetImage() const { return m_picture; }

private:
    KGfxSurface* CreateCursorSurface() const;
    KGfxSurface* TargetSurface(int32_t target) const;
    // The one-blit path: the old pointer and the new one in one copy of their union.
    void MoveInOneBlit(KGfxSurface* target, uint32_t flags, SaveUnder& record,
                       const KGfxRect& shown, const KGfxRect& visiblePart, int32_t x0, int32_t y0);
    void MoveInThreeSteps(KGfxSurface* target, uint32_t flags, SaveUnder& record, KGfxRect shown,
                          const KGfxRect& visiblePart);
    void RestoreStep(KGfxSurface* target, const SaveUnder& record);
    // Draws the picture into the composition surface at (x, y) and copies its rectangle part
    // to the target at (targetX, targetY).
    void DrawStep(KGfxSurface* target, uint32_t flags, int32_t x, int32_t y, const KGfxRect& part,
                  int32_t targetX, int32_t targetY);

    bool m_visible = false;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_hotX = 0;
    int32_t m_hotY = 0;
    KGfxRect m_screen = {0, 0, 0, 0};
    KGfxInterface* m_interface = nullptr;
    KGfxElement* m_picture = nullptr;
    KGfxSurface* m_composition = nullptr;
    SaveUnder m_records[kRecordCount] = {};
};

} // namespace Karvo
