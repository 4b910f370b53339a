#pragma once

#include "Gfx/KGfxPixelFormat.h"
#include "Sys/KSysObject.h"

#include <cstdint>

namespace Karvo
{

class KGfxSurface;
class KSysScriptValue;

// The thickness of a drawn border: x on the left and right, y at the top and bottom.
struct KGfxMargins
{
    int32_t x;
    int32_t y;
};

// A small reference-counted drawable that knows its size: window backgrounds, the caret, the
// slider's thumb and the cursor's picture. Elements are made by type name from a description
// [type name, attribute table] through the element registry. A new element has no references;
// every holder takes one.
class KGfxElement : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxElement)

public:
    enum DrawMode : uint32_t
    {
        DrawAtPoint = 0,
        DrawTiled = 1,   // over the surface's viewport
        DrawCentred = 2, // in the surface's clip rectangle
    };

    KGfxElement() = default;
    KGfxElement(const KGfxElement&) = delete;
    KGfxElement& operator=(const KGfxElement&) = delete;

    // True when the element is usable; every kind reads the base first.
    virtual bool ReadAttributes(const KSysScriptValue& attributes);
    // -1 by -1 here: no size.
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual void GetMargins(KGfxMargins& margins);
    virtual void SetMargins(const KGfxMargins& margins);
    // 0 when nothing visible changed; non-zero when the owner must repaint.
    virtual int32_t Update(KSysObject* owner);
    // Top-left corner at (x, y) in the surface's logical coordinates.
    virtual void Draw(KGfxSurface* surface, int32_t x, int32_t y, KSysObject* owner);

    uint32_t GetDrawMode() const { return m_drawMode; }
    void SetDrawMode(uint32_t mode) { m_drawMode = mode; }

    // The registry: type names (case matters) to class records.
    static void RegisterClass(const char* typeName, const KSysClassRecord* record);
    static const KSysClassRecord* FindClass(const char* typeName);
    // The six engine kinds, in order: Image, Animation, SolidRectangle, ImageFrame, Surface, Movie.
    static void RegisterElementClasses();
    // Null for an unknown type, a class that makes no element, or attributes the kind refuses.
    static KGfxElement* CreateFromDescription(const KSysScriptValue& description);

    // A packed colour (red | green << 8 | blue << 16) as a pixel of format.
    static uint32_t ColourToPixel(uint32_t colour, const KGfxPixelFormat& format);
    // A list of count integers from an attribute table, or false.
    static bool ReadIntegers(const KSysScriptValue* list, int32_t* values, int32_t count);
    // A list of count numbers (integers or reals), or false.
    static bool ReadNumbers(const KSysScriptValue* list, int32_t* values, int32_t count);
    // A list [red, green, blue] as a packed colour, or false.
    static bool ReadColour(const KSysScriptValue* list, uint32_t& colour);

private:
    uint32_t m_drawMode = DrawAtPoint;
};

} // namespace Karvo
