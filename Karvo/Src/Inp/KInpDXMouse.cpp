/*
 * Tracks the pointer and the buttons from buffered device records and queues move and button
 * events. ReadBuffered, run by the worker thread or called directly, hands each record to
 * HandleRecord under the object's lock. In exclusive mode the position is summed up from relative
 * movement; otherwise it is taken from the window's cursor. Init has to come before StartThread,
 * because the thread waits on the event that Init creates.
 */
#include "Inp/KInpDXMouse.h"

#include "Sys/KSysLog.h"

#include <algorithm>
#include <limits>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpDXMouse, KInpMouse)

namespace in = platform::input;

namespace
{

constexpr uint32_t kStopTimeout = 10000;

// The reading thread's default callback. The call is virtual, so a derived class's own
// ReadBuffered is the one that runs.
void ReadThroughTable(void* mouse)
{
    static_cast<KInpDevice*>(mouse)->ReadBuffered();
}

// The unsigned field carries a signed movement: 4294967293 stands for -3 and takes position 10 to
// 7. Adding in 64 bits and clamping keeps a sum at either end of the range from overflowing.
int32_t Moved(int32_t position, uint32_t delta)
{
    const int64_t moved = static_cast<int64_t>(position) + static_cast<int32_t>(delta);
    return static_cast<int32_t>(std::clamp<int64_t>(moved, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The right and bottom edges lie outside: with left 0 and right 640, x 639 is inside and 640 is
// not.
bool Inside(const in::Point& point, const KInpRect& rect)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

} // namespace

KInpDXMouse::KInpDXMouse() = default;

KInpDXMouse::~KInpDXMouse()
{
    Close();
}

bool KInpDXMouse::Init(Window window)
{
    m_link.CreateDevice(window, in::kSystemMouse);
    KInpDXCheck(m_link.device->SetDataFormat(in::DataFormat::Mouse));
    m_link.CreateNotification();
    // Attaches the notification event as well, by way of SetLevel, so the event has to exist by
    // now.
    SetExclusive(false);
    KInpDXCheck(m_link.device->SetRelativeAxisMode());
    KInpDXCheck(m_link.device->SetBufferSize(kInpDXBufferSize));
    in::InputBackend& backend = in::Backend();
    const in::Rect client = backend.GetClientRect(window);
    SetClipRect(KInpRect{client.left, client.top, client.right, client.bottom});
    SwapButtons(backend.AreMouseButtonsSwapped());
    return true;
}

bool KInpDXMouse::IsAcquired()
{
    Locked locked(*this);
    if (!m_link.device)
        return m_link.acquired;
    in::MouseState state;
    return m_link.NoteStateAnswer(m_link.device->GetMouseState(state));
}

bool KInpDXMouse::Acquire()
{
    Locked locked(*this);
    if (!m_link.Acquire())
        return false;
    Reset();
    // Exclusive records tell only how far the mouse moved, so the sum needs the present cursor
    // position to start from.
    if (m_exclusive)
        TakePointerPosition();
    return true;
}

// Both callers hold the lock while the position changes.
void KInpDXMouse::TakePointerPosition()
{
    const in::Point pointer = in::Backend().GetCursorPosition(m_link.window);
    m_x = pointer.x;
    m_y = pointer.y;
    ClampPosition();
}

bool KInpDXMouse::Unacquire()
{
    Locked locked(*this);
    if (!m_link.Unacquire())
        return false;
    Reset();
    return true;
}

bool KInpDXMouse::SetExclusive(bool exclusive)
{
    Locked locked(*this);
    m_exclusive = exclusive;
    m_link.SetLevel(exclusive);
    if (exclusive)
        TakePointerPosition();
    return true;
}

bool KInpDXMouse::ReadBuffered()
{
    Locked locked(*this);
    if (!m_link.device)
        return false;
    if (m_link.device->TakeExclusiveFallback())
    {
        // A text of the Linux build: the window system refused the pointer to the mouse.
        KSysLog("KARVO: Input: Exclusive mouse not available, using window coordinates.\n");
    }
    KInpDXRecords read;
    if (!KInpDXReadRecords(*m_link.device, read, "mouse", &m_link.acquired))
        return false;
    for (uint32_t index = 0; index < read.count; ++index)
        HandleRecord(read.records[index]);
    return true;
}

void KInpDXMouse::HandleRecord(const in::DeviceRecord& record)
{
    const bool isButton =
        record.offset >= in::kMouseButton0 && record.offset < in::kMouseButton0 + kButtons;
    // The -1 never serves as an index, since each use of the button is guarded by isButton.
    const int button = isButton ? m_buttonMap[record.offset - in::kMouseButton0] : -1;
    const bool down = (record.data & kDown) != 0;
    bool moved = false;
    if (!m_exclusive)
    {
        // This is where the cursor is now, not where it was at the record's time, so later records
        // of one batch may find no further change.
        const in::Point cursor = in::Backend().GetCursorPosition(m_link.window);
        // Outside the window only the release of a held button counts, so that none stays down.
        const bool releasesHeldButton = isButton && !down && (m_buttonStates[button] & kDown);
        if (!Inside(cursor, m_clip) && !releasesHeldButton)
            return;
        if (cursor.x != m_x || cursor.y != m_y)
        {
            m_x = cursor.x;
            m_y = cursor.y;
            ClampPosition();
            moved = true;
        }
    }
    const uint32_t time = KInpDXRecordTime(record.time);
    // Without exclusive mode the position already follows the cursor, so the record's movement is
    // not added a second time. Returning from here also keeps a changed cursor from queueing a
    // second move below.
    if (record.offset == in::kMouseX || record.offset == in::kMouseY)
    {
        if (m_exclusive && record.offset == in::kMouseX)
            m_x = Moved(m_x, record.data);
        else if (m_exclusive)
            m_y = Moved(m_y, record.data);
        SetPosition(m_x, m_y);
        QueueMoveEvent(m_x, m_y, time);
        return;
    }
    if (isButton)
    {
        // The position is up to date by now, so the point remembered for the press or release is
        // the one its event carries.
        uint8_t& state = m_buttonStates[button];
        state = static_cast<uint8_t>((state & 0x7F) | (down ? kDown | kWentDown : kWentUp));
        (down ? m_lastDown : m_lastUp)[button] = KInpPoint{m_x, m_y};
    }
    // A move first, then the button at the new place: the click is never lost to the move.
    if (moved)
        QueueMoveEvent(m_x, m_y, time);
    if (isButton)
        QueueButtonEvent(button, down, m_x, m_y, time);
}

bool KInpDXMouse::StartThread(InputThread::Callback callback)
{
    if (!m_link.notification)
        return false;
    return m_thread.Start(m_link.notification.get(), callback ? callback : &ReadThroughTable, this);
}

bool KInpDXMouse::StopThread(uint32_t timeoutMs)
{
    return m_thread.Stop(timeoutMs);
}

void KInpDXMouse::Close()
{
    // The thread waits on the link's event and reads its device, so both are closed only once it
    // has ended. Stopping also succeeds when no thread was started, so Close works after Init
    // alone.
    if (!StopThread(kStopTimeout))
        return;
    m_link.Close();
}

} // namespace Karvo
