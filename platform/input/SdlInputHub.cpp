/*
 * Fans mouse and keyboard input out to the registered devices and keeps the pointer's place, the
 * key states and the pointer's confinement in step with them. Window points become page points
 * through the page mapping, are held to the page, and reach the mice as differences from the last
 * place reported. One mutex guards the device lists, the confinement flags and that last place;
 * focus, window point and keys are atomics, read without it. Devices add themselves in their
 * constructors and remove themselves in their destructors.
 */
#include "platform/input/SdlInputHub.h"

#include <algorithm>

namespace platform::input
{

namespace
{

// Both coordinates share one value so that an atomic holds the pair and a reader never gets x from
// one motion with y from another. Going through uint32_t keeps a negative x from spreading its
// sign into y: (-1, 2) packs to 0x2FFFFFFFF.
uint64_t Pack(Point point)
{
    return static_cast<uint32_t>(point.x) | static_cast<uint64_t>(static_cast<uint32_t>(point.y))
                                                << 32;
}

Point Unpack(uint64_t packed)
{
    return Point{static_cast<int32_t>(static_cast<uint32_t>(packed)),
                 static_cast<int32_t>(static_cast<uint32_t>(packed >> 32))};
}

} // namespace

// OnThePage reads m_mapping, so m_mapping must stay declared before m_lastPage. The mapping is
// held by reference and devices share ownership of the hub, so it must outlive them too.
SdlInputHub::SdlInputHub(const window::PageMapping& mapping, PointerConfine confine, bool hasFocus,
                         Point windowPoint)
    : m_mapping(mapping), m_confine(std::move(confine)), m_mainThread(std::this_thread::get_id()),
      m_lastPage(OnThePage(windowPoint)), m_hasFocus(hasFocus), m_windowPoint(Pack(windowPoint))
{
}

Point SdlInputHub::ToPage(Point window) const
{
    Point page;
    m_mapping.WindowToPage(window.x, window.y, page.x, page.y);
    return page;
}

Point SdlInputHub::OnThePage(Point window) const
{
    const Point page = ToPage(window);
    const Rect client = ClientRect();
    // The right and bottom edges are exclusive: a page 640 wide holds x to 0..639. The max keeps
    // the upper bound from falling below the lower one on an empty page, which std::clamp does not
    // allow.
    return Point{std::clamp(page.x, client.left, std::max(client.left, client.right - 1)),
                 std::clamp(page.y, client.top, std::max(client.top, client.bottom - 1))};
}

void SdlInputHub::AddMouse(SdlMouseDevice* mouse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mice.push_back(mouse);
}

void SdlInputHub::RemoveMouse(SdlMouseDevice* mouse)
{
    {
        // The lock ends with this block because UpdatePointerMode takes the same mutex, which is
        // not recursive.
        std::lock_guard<std::mutex> lock(m_mutex);
        std::erase(m_mice, mouse);
    }
    if (IsMainThread())
    {
        UpdatePointerMode();
    }
}

void SdlInputHub::AddKeyboard(BufferedDevice* keyboard)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keyboards.push_back(keyboard);
}

void SdlInputHub::RemoveKeyboard(BufferedDevice* keyboard)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase(m_keyboards, keyboard);
}

void SdlInputHub::SetFocus(bool hasFocus)
{
    m_hasFocus = hasFocus;
    if (!hasFocus)
    {
        // Keys let go elsewhere never come back up here.
        for (std::atomic<uint8_t>& key : m_keys)
        {
            key = 0;
        }
    }
    // Devices are made and destroyed on this thread, so the copy stays valid; the mice's
    // AcquisitionChanged takes the mutex again.
    std::vector<BufferedDevice*> devices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        devices.assign(m_mice.begin(), m_mice.end());
        devices.insert(devices.end(), m_keyboards.begin(), m_keyboards.end());
    }
    for (BufferedDevice* device : devices)
    {
        device->SetFocus(hasFocus);
    }
    // Comes after the devices have seen the change, since the mode depends on which mice are
    // acquired.
    UpdatePointerMode();
}

void SdlInputHub::ReportMoveLocked(Point window, uint32_t time)
{
    const Point page = OnThePage(window);
    // The difference is between held places: from x 630 on a page 640 wide, a motion to 700
    // reports 9, and a further one to 800 reports nothing.
    const Point delta{page.x - m_lastPage.x, page.y - m_lastPage.y};
    m_lastPage = page;
    for (SdlMouseDevice* mouse : m_mice)
    {
        if (delta.x != 0)
        {
            mouse->Report(kMouseX, static_cast<uint32_t>(delta.x), time);
        }
        if (delta.y != 0)
        {
            mouse->Report(kMouseY, static_cast<uint32_t>(delta.y), time);
        }
    }
}

void SdlInputHub::MovePointer(Point window, uint32_t time)
{
    m_windowPoint = Pack(window);
    std::lock_guard<std::mutex> lock(m_mutex);
    ReportMoveLocked(window, time);
}

void SdlInputHub::PlacePointer(Point window, uint32_t time)
{
    m_windowPoint = Pack(window);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without confinement m_lastPage stays put, so the next motion reports the whole distance from
    // the last reported place.
    if (m_confineWanted)
    {
        ReportMoveLocked(window, time);
    }
}

void SdlInputHub::ReportMouse(uint32_t offset, uint32_t data, uint32_t time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SdlMouseDevice* mouse : m_mice)
    {
        mouse->Report(offset, data, time);
    }
}

void SdlInputHub::ReportKey(uint8_t keyCode, bool down, uint32_t time)
{
    m_keys[keyCode] = down ? kDownBit : 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (BufferedDevice* keyboard : m_keyboards)
    {
        keyboard->Report(keyCode, down ? kDownBit : 0, time);
    }
}

void SdlInputHub::UpdatePointerMode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool wanted = std::any_of(m_mice.begin(), m_mice.end(),
                                    [](SdlMouseDevice* mouse)
                                    { return mouse->IsAcquired() && mouse->IsExclusive(); });
    // Compares with what was last wanted, not with what was granted: after a refusal
    // m_confineWanted stays true, so confinement is not tried again until the wish has gone off
    // and on.
    if (wanted == m_confineWanted)
    {
        return;
    }
    m_confineWanted = wanted;
    if (!wanted)
    {
        if (m_confined)
        {
            m_confine(false);
        }
        m_confined = false;
        return;
    }
    // An exclusive mouse takes the pointer's place when it is acquired: the moves start there.
    m_lastPage = OnThePage(Unpack(m_windowPoint.load()));
    // Runs with the mutex held, so the callback must not enter a hub method that locks it.
    m_confined = m_confine(true);
    if (!m_confined)
    {
        for (SdlMouseDevice* mouse : m_mice)
        {
            if (mouse->IsExclusive())
            {
                mouse->NoteExclusiveFallback();
            }
        }
    }
}

Point SdlInputHub::CursorPosition() const
{
    // Unlike the reported moves, this place is not held to the page and may lie outside it.
    return ToPage(Unpack(m_windowPoint.load()));
}

Rect SdlInputHub::ClientRect() const
{
    Rect rect;
    m_mapping.GetPageSize(rect.right, rect.bottom);
    if (rect.right == 0 || rect.bottom == 0)
        m_mapping.GetWindowSize(rect.right, rect.bottom);
    return rect;
}

// The base class is initialised first, so it reads the focus from hub before hub is moved into
// m_hub.
SdlMouseDevice::SdlMouseDevice(std::shared_ptr<SdlInputHub> hub)
    : BufferedDevice(DeviceKind::Mouse, hub->HasFocus()), m_hub(std::move(hub))
{
    m_hub->AddMouse(this);
}

SdlMouseDevice::~SdlMouseDevice()
{
    m_hub->RemoveMouse(this);
}

void SdlMouseDevice::AcquisitionChanged()
{
    if (m_hub->IsMainThread())
    {
        m_hub->UpdatePointerMode();
    }
}

SdlKeyboardDevice::SdlKeyboardDevice(std::shared_ptr<SdlInputHub> hub)
    : BufferedDevice(DeviceKind::Keyboard, hub->HasFocus()), m_hub(std::move(hub))
{
    m_hub->AddKeyboard(this);
}

SdlKeyboardDevice::~SdlKeyboardDevice()
{
    m_hub->RemoveKeyboard(this);
}

} // namespace platform::input
