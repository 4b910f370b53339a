#pragma once

#include "Gui/KGuiWindow.h"

#include <cstdint>

namespace Karvo
{

class KGfxElement;

// A slider with a range, a position kept within it, line and page steps and a thumb element.
// It speaks the trackbar messages moved to 0x10000 plus their index and reports to its owner with
// WM_HSCROLL, or WM_VSCROLL with TBS_VERT, carrying the TB_ codes. It is drawn and hit-tested only
// with a thumb.
class KGuiSliderCtrl : public KGuiWindow
{
    KSYS_DECLARE_CLASS(KGuiSliderCtrl)

public:
    KGuiSliderCtrl() = default;
    ~KGuiSliderCtrl() override;

    // The window keys, then "Thumb", "MinRange", "MaxRange" (100 when absent), "LineSize",
    // "PageSize" and "Position".
    bool ReadAttributes(const KSysScriptValue& attributes) override;
    void OnPaint(KGfxSurface* surface) override;
    KGuiResult WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam) override;
    // The range runs from 0 to the width created with.
    int32_t OnCreate(KGuiCreateStruct* create) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    // Every key release sends the slider itself WM_KILLFOCUS.
    void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnLButtonDown(uint32_t keys, int32_t x, int32_t y) override;
    void OnLButtonUp(uint32_t keys, int32_t x, int32_t y) override;
    void OnMouseMove(uint32_t keys, int32_t x, int32_t y) override;

    void SetThumb(KGfxElement* element);
    KGfxElement* GetThumb() const { return m_thumb; }
    int32_t GetPos();
    void SetPos(int32_t position);
    int32_t GetRangeMin();
    int32_t GetRangeMax();
    void SetRangeMin(int32_t value, bool redraw);
    void SetRangeMax(int32_t value, bool redraw);
    int32_t SetLineSize(int32_t size);
    int32_t GetPageSize();
    int32_t SetPageSize(int32_t size);
    void GetThumbRect(KGfxRect& rect);
    // The client area shrunk at both ends of the axis by half the thumb.
    KGfxRect GetChannel() const;
    bool IsDragging() const { return m_dragging; }

private:
    bool IsVertical() const { return (GetStyle() & TBS_VERT) != 0; }
    int32_t ThumbLength() const;
    int32_t Clamp(int32_t value) const;
    int32_t ChannelLength() const;
    int32_t PixelOf(int32_t value) const;
    int32_t ValueOf(int32_t pixel) const;
    KGfxRect ThumbRect() const;
    void Notify(uint32_t code, uint32_t position = 0);
    void Move(int32_t position, uint32_t code);

    KGfxElement* m_thumb = nullptr;
    int32_t m_rangeMin = 0;
    int32_t m_rangeMax = 0;
    int32_t m_position = 0;
    int32_t m_lineSize = 1;
    int32_t m_pageSize = 1;
    bool m_dragging = false;
    int32_t m_dragStartPosition = 0;
    int32_t m_dragOffsetX = 0;
    int32_t m_dragOffsetY = 0;
    bool m_pagingForward = false;
};

} // namespace Karvo
