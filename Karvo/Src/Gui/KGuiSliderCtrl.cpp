/*
 * Implements a slider that keeps a position within a range and draws it as a thumb on a channel.
 * The public getters and setters send the control a trackbar message, and WindowProc reads or
 * changes the state. Key and mouse handlers work out a new position, store it through SetPos and
 * then report to the owner with Notify. PixelOf and ValueOf convert between values and pixels
 * along the channel, which GetChannel derives from the client area and the thumb, so drawing, hit
 * testing and dragging share one geometry.
 */
#include "Gui/KGuiSliderCtrl.h"

#include "Gfx/KGfxElement.h"
#include "Gui/KGuiManager.h"
#include "Gui/KGuiWindowWatch.h"
#include "Sys/KSysScriptValue.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGuiSliderCtrl, KGuiWindow)

namespace
{

int32_t ToInt32(double value)
{
    // Converting a double outside the int32_t range is undefined behaviour, so the value is
    // limited before the cast.
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

const KSysScriptValue* FindInteger(const KSysScriptValue& table, const char* key)
{
    // A key of another kind gives null just like a missing key, so callers leave the current
    // setting alone in both cases.
    const KSysScriptValue* value = table.FindChild(key);
    return value && value->GetKind() == KSysScriptValue::Integer ? value : nullptr;
}

} // namespace

KGuiSliderCtrl::~KGuiSliderCtrl()
{
    KSysObject::Release(m_thumb);
}

bool KGuiSliderCtrl::ReadAttributes(const KSysScriptValue& attributes)
{
    if (!KGuiWindow::ReadAttributes(attributes))
    {
        return false;
    }
    if (const KSysScriptValue* thumb = attributes.FindChild("Thumb"))
    {
        SetThumb(KGfxElement::CreateFromDescription(*thumb));
    }
    if (const KSysScriptValue* value = FindInteger(attributes, "MinRange"))
    {
        // The range goes in before the position, because SetPos clamps to the range in force at
        // that moment. With MinRange 10, MaxRange 50 and Position 80 the slider ends at 50.
        SetRangeMin(value->GetInt(), false);
    }
    const KSysScriptValue* maximum = attributes.FindChild("MaxRange");
    if (!maximum)
    {
        // Only a missing key sets 100; a MaxRange that is not an integer leaves the maximum as it
        // was.
        SetRangeMax(100, false);
    }
    else if (maximum->GetKind() == KSysScriptValue::Integer)
    {
        SetRangeMax(maximum->GetInt(), false);
    }
    if (const KSysScriptValue* value = FindInteger(attributes, "LineSize"))
    {
        SetLineSize(value->GetInt());
    }
    if (const KSysScriptValue* value = FindInteger(attributes, "PageSize"))
    {
        SetPageSize(value->GetInt());
    }
    if (const KSysScriptValue* value = FindInteger(attributes, "Position"))
    {
        SetPos(value->GetInt());
    }
    return true;
}

int32_t KGuiSliderCtrl::OnCreate(KGuiCreateStruct* create)
{
    m_rangeMin = 0;
    // Without a creation record the range is 0 to 0; PixelOf handles that empty span separately.
    m_rangeMax = create ? create->cx : 0;
    m_position = 0;
    m_lineSize = 1;
    m_pageSize = 1;
    return 0;
}

void KGuiSliderCtrl::SetThumb(KGfxElement* element)
{
    if (element)
    {
        // The new element gains its reference before the old one is released, so setting the
        // element already in use cannot destroy it in between.
        element->AddRef();
    }
    KGfxElement* old = m_thumb;
    m_thumb = element;
    KSysObject::Release(old);
    Invalidate();
}

int32_t KGuiSliderCtrl::ThumbLength() const
{
    if (!m_thumb)
    {
        return 0;
    }
    // Measured along the sliding axis. A negative size counts as 0, which ThumbRect relies on when
    // it subtracts the length from INT32_MAX.
    return std::max(0, IsVertical() ? m_thumb->GetHeight() : m_thumb->GetWidth());
}

KGfxRect KGuiSliderCtrl::GetChannel() const
{
    KGfxRect channel;
    GetClientRect(channel);
    // Half a thumb is taken off each end so that the thumb's centre can reach both ends of the
    // channel while the thumb stays inside the client area. A client from 0 to 200 with a thumb of
    // 20 gives a channel from 10 to 190.
    const int32_t half = ThumbLength() / 2;
    if (IsVertical())
    {
        channel.top += half;
        // When the client area is shorter than the thumb, the channel shrinks to length 0 instead
        // of turning inside out; ValueOf checks for that length.
        channel.bottom = std::max(channel.top, channel.bottom - half);
    }
    else
    {
        channel.left += half;
        channel.right = std::max(channel.left, channel.right - half);
    }
    return channel;
}

int32_t KGuiSliderCtrl::ChannelLength() const
{
    const KGfxRect channel = GetChannel();
    return IsVertical() ? channel.Height() : channel.Width();
}

int32_t KGuiSliderCtrl::Clamp(int32_t value) const
{
    // The minimum is applied last, so it wins if the range is inverted: with minimum 10 and
    // maximum 5, a value of 7 becomes 10. std::clamp would be undefined for such a range.
    return std::max(m_rangeMin, std::min(value, m_rangeMax));
}

int32_t KGuiSliderCtrl::PixelOf(int32_t value) const
{
    // The subtraction is done in double because the distance between two int32_t limits may not
    // fit in 32 bits. With a range of 0 to 100 and a channel of 180 pixels, value 25 maps to pixel
    // 45.
    const double span = double(m_rangeMax) - m_rangeMin;
    if (span == 0)
    {
        return 0;
    }
    return ToInt32(std::trunc((double(value) - m_rangeMin) / span * ChannelLength()));
}

int32_t KGuiSliderCtrl::ValueOf(int32_t pixel) const
{
    // The pixel counts from the start of the travel, not from the window edge. An empty channel
    // yields the minimum and avoids a division by zero.
    const int32_t length = ChannelLength();
    if (length == 0)
    {
        return m_rangeMin;
    }
    const double span = double(m_rangeMax) - m_rangeMin;
    // Adding 0.5 before truncating rounds to the nearest value: over 180 pixels and a range of 0
    // to 100, pixel 46 gives 25.56, which becomes 26. A pixel outside the channel gives a value
    // outside the range, so the caller has to clamp.
    return ToInt32(m_rangeMin + std::trunc(double(pixel) / length * span + 0.5));
}

KGfxRect KGuiSliderCtrl::ThumbRect() const
{
    KGfxRect rect = GetChannel();
    const int32_t length = ThumbLength();
    // Centres the thumb on the pixel of the position. With a channel from 10 to 190, a thumb of 20
    // and position 25 of 0 to 100, the start is 10 + 45 - 10 = 45. Across the axis the thumb
    // rectangle keeps the full channel extent.
    const int64_t start =
        int64_t{IsVertical() ? rect.top : rect.left} + PixelOf(m_position) - length / 2;
    // The upper limit leaves room for the length, so that first + length below cannot overflow.
    const int32_t first =
        static_cast<int32_t>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX - length));
    if (IsVertical())
    {
        rect.top = first;
        rect.bottom = first + length;
    }
    else
    {
        rect.left = first;
        rect.right = first + length;
    }
    return rect;
}

void KGuiSliderCtrl::Notify(uint32_t code, uint32_t position)
{
    // The code sits in the low word and the position in the high word, so the owner receives 16
    // bits of position at most; the full value comes from GetPos. Codes sent without a position
    // carry 0 there.
    const KGuiWParam wParam = (position << 16) | code;
    Manager().SendMessage(GetOwner(), IsVertical() ? WM_VSCROLL : WM_HSCROLL, wParam,
                          KGuiToParam(this));
}

void KGuiSliderCtrl::Move(int32_t position, uint32_t code)
{
    // The position is stored before the owner hears of it, so a handler that asks for it gets the
    // new one.
    SetPos(position);
    Notify(code);
}

KGuiResult KGuiSliderCtrl::WindowProc(uint32_t message, KGuiWParam wParam, KGuiLParam lParam)
{
    const int32_t value = KGuiInt(static_cast<uint64_t>(lParam));
    switch (message)
    {
    case TBM_GETPOS:
        return m_position;
    case TBM_GETRANGEMIN:
        return m_rangeMin;
    case TBM_GETRANGEMAX:
        return m_rangeMax;
    case TBM_SETPOS:
        // The redraw flag that the setters pass in wParam is not read here; each change of
        // position or range invalidates the window.
        m_position = Clamp(value);
        Invalidate();
        return 0;
    case TBM_SETRANGE:
        // Both ends share one lParam, so each has 16 bits. Wider limits need the separate minimum
        // and maximum messages.
        m_rangeMin = static_cast<int32_t>(KGuiLowWord(static_cast<uint64_t>(lParam)));
        m_rangeMax = static_cast<int32_t>(KGuiHighWord(static_cast<uint64_t>(lParam)));
        m_position = Clamp(m_position);
        Invalidate();
        return 0;
    case TBM_SETRANGEMIN:
        m_rangeMin = value;
        m_position = std::max(m_position, m_rangeMin);
        Invalidate();
        return 0;
    case TBM_SETRANGEMAX:
        m_rangeMax = value;
        m_position = std::min(m_position, m_rangeMax);
        Invalidate();
        return 0;
    case TBM_SETPAGESIZE:
        // Returns the previous size, which SetPageSize hands on to its caller; the line size works
        // the same way.
        return std::exchange(m_pageSize, value);
    case TBM_GETPAGESIZE:
        return m_pageSize;
    case TBM_SETLINESIZE:
        return std::exchange(m_lineSize, value);
    case TBM_GETLINESIZE:
        return m_lineSize;
    case TBM_GETTHUMBRECT:
        if (auto* rect = KGuiFromParam<KGfxRect>(lParam))
        {
            *rect = ThumbRect();
        }
        return 0;
    case TBM_GETCHANNELRECT:
        if (auto* rect = KGuiFromParam<KGfxRect>(lParam))
        {
            // Reports the whole client area, not the shortened channel that GetChannel returns.
            GetClientRect(*rect);
        }
        return 0;
    case TBM_GETTHUMBLENGTH:
        return ThumbLength();
    case TBM_GETTIC:
    case TBM_SETTIC:
    case TBM_CLEARTICS:
    case TBM_SETSEL:
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
    case TBM_GETPTICS:
    case TBM_GETTICPOS:
    case TBM_GETNUMTICS:
    case TBM_GETSELSTART:
    case TBM_GETSELEND:
    case TBM_CLEARSEL:
    case TBM_SETTHUMBLENGTH:
        // Ticks, selections and a settable thumb length are not supported; these messages are
        // answered here and do not reach the base class.
        return -1;
    default:
        return KGuiWindow::WindowProc(message, wParam, lParam);
    }
}

int32_t KGuiSliderCtrl::GetPos()
{
    return static_cast<int32_t>(SendToSelf(TBM_GETPOS, 0, 0));
}

void KGuiSliderCtrl::SetPos(int32_t position)
{
    SendToSelf(TBM_SETPOS, 1, position);
}

int32_t KGuiSliderCtrl::GetRangeMin()
{
    return static_cast<int32_t>(SendToSelf(TBM_GETRANGEMIN, 0, 0));
}

int32_t KGuiSliderCtrl::GetRangeMax()
{
    return static_cast<int32_t>(SendToSelf(TBM_GETRANGEMAX, 0, 0));
}

void KGuiSliderCtrl::SetRangeMin(int32_t value, bool redraw)
{
    SendToSelf(TBM_SETRANGEMIN, redraw ? 1 : 0, value);
}

void KGuiSliderCtrl::SetRangeMax(int32_t value, bool redraw)
{
    SendToSelf(TBM_SETRANGEMAX, redraw ? 1 : 0, value);
}

int32_t KGuiSliderCtrl::SetLineSize(int32_t size)
{
    return static_cast<int32_t>(SendToSelf(TBM_SETLINESIZE, 0, size));
}

int32_t KGuiSliderCtrl::GetPageSize()
{
    return static_cast<int32_t>(SendToSelf(TBM_GETPAGESIZE, 0, 0));
}

int32_t KGuiSliderCtrl::SetPageSize(int32_t size)
{
    return static_cast<int32_t>(SendToSelf(TBM_SETPAGESIZE, 0, size));
}

void KGuiSliderCtrl::GetThumbRect(KGfxRect& rect)
{
    SendToSelf(TBM_GETTHUMBRECT, 0, KGuiToParam(&rect));
}

void KGuiSliderCtrl::OnKeyDown(uint32_t key, uint32_t, uint32_t)
{
    // Steps are added in 64 bits so that a large line or page size cannot overflow before the
    // limit applies. From position 3 with a page of 10 and minimum 0, page up computes -7 and
    // moves to 0.
    const int64_t position = m_position;
    const auto down = [&](int32_t step)
    { return static_cast<int32_t>(std::max<int64_t>(position - step, m_rangeMin)); };
    const auto up = [&](int32_t step)
    { return static_cast<int32_t>(std::min<int64_t>(position + step, m_rangeMax)); };
    switch (key)
    {
    case kGuiKeyHome:
        Move(m_rangeMin, TB_TOP);
        break;
    case kGuiKeyEnd:
        Move(m_rangeMax, TB_BOTTOM);
        break;
    case kGuiKeyUp:
    case kGuiKeyLeft:
        Move(down(m_lineSize), TB_LINEUP);
        break;
    case kGuiKeyDown:
    case kGuiKeyRight:
        Move(up(m_lineSize), TB_LINEDOWN);
        break;
    case kGuiKeyPageUp:
        Move(down(m_pageSize), TB_PAGEUP);
        break;
    case kGuiKeyPageDown:
        Move(up(m_pageSize), TB_PAGEDOWN);
        break;
    default:
        break;
    }
}

void KGuiSliderCtrl::OnKeyUp(uint32_t, uint32_t, uint32_t)
{
    SendToSelf(WM_KILLFOCUS, 0, 0);
}

void KGuiSliderCtrl::OnLButtonDown(uint32_t, int32_t x, int32_t y)
{
    if (!m_thumb)
    {
        return;
    }
    const KGfxRect thumb = ThumbRect();
    if (x >= thumb.left && x < thumb.right && y >= thumb.top && y < thumb.bottom)
    {
        Manager().SetCapture(this);
        // The grab point inside the thumb is remembered so that the thumb does not jump to the
        // cursor on the first move.
        m_dragOffsetX = x - thumb.left;
        m_dragOffsetY = y - thumb.top;
        m_dragStartPosition = m_position;
        m_dragging = true;
        return;
    }
    m_dragging = false;
    m_pagingForward = IsVertical() ? y > thumb.bottom : x > thumb.right;
    // Widening before the negation and the sum avoids overflow; SetPos then brings the result into
    // the range.
    const int64_t step = m_pagingForward ? int64_t{m_pageSize} : -int64_t{m_pageSize};
    SetPos(static_cast<int32_t>(std::clamp<int64_t>(m_position + step, INT32_MIN, INT32_MAX)));
    Notify(m_pagingForward ? TB_PAGEDOWN : TB_PAGEUP);
}

void KGuiSliderCtrl::OnMouseMove(uint32_t, int32_t x, int32_t y)
{
    // The capture taken when the thumb was pressed is what marks a drag here; m_dragging is not
    // tested.
    if (!m_thumb || Manager().GetCapture() != this)
    {
        return;
    }
    // Removing the grab offset leaves the thumb's leading edge. In a client area starting at 0
    // that edge equals PixelOf, since the half thumb added by the channel is subtracted again by
    // ThumbRect. Grabbed at 50 with the edge at 45, a move to 86 gives pixel 81, which is value 45
    // for 180 pixels and a range of 0 to 100.
    const int64_t pixel = IsVertical() ? int64_t{y} - m_dragOffsetY : int64_t{x} - m_dragOffsetX;
    const int32_t value =
        Clamp(ValueOf(static_cast<int32_t>(std::clamp<int64_t>(pixel, INT32_MIN, INT32_MAX))));
    SetPos(value);
    m_dragStartPosition = value;
    Notify(TB_THUMBTRACK, static_cast<uint32_t>(value) & 0xFFFF);
}

void KGuiSliderCtrl::OnLButtonUp(uint32_t, int32_t, int32_t)
{
    KGuiManager& manager = Manager();
    if (!m_thumb || manager.GetCapture() != this)
    {
        return;
    }
    // The owner may destroy the slider while handling the notice, so members are touched
    // afterwards only if the watch still reports it alive. During the notice the capture is still
    // held and IsDragging still returns true.
    KGuiWindowWatch alive(this);
    Notify(TB_THUMBPOSITION);
    if (!alive.IsAlive())
    {
        return;
    }
    manager.ReleaseCapture();
    m_dragging = false;
    manager.SetFocus(this);
}

void KGuiSliderCtrl::OnPaint(KGfxSurface* surface)
{
    // The base class paints first so that the thumb ends up on top.
    KGuiWindow::OnPaint(surface);
    if (m_thumb)
    {
        const KGfxRect thumb = ThumbRect();
        m_thumb->Draw(surface, thumb.left, thumb.top, this);
    }
}

} // namespace Karvo
