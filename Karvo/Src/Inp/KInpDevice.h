#pragma once

#include "Sys/KSysCriticalSection.h"
#include "Sys/KSysObject.h"
#include "Sys/KSysRecordPool.h"

#include <atomic>
#include <cstdint>

namespace Karvo
{

class KInpSystem;

// The base of every input device: a re-entrant lock, a first-in first-out queue of event records
// and the acquire / read / end-of-frame protocol. Consumers read a device once a frame:
// ReadBuffered, then DispatchEvent until it returns false (or FlushEvents), then EndFrame.
// Every queue and state change happens under the device's lock.
class KInpDevice : public KSysObject
{
    KSYS_DECLARE_CLASS(KInpDevice)

public:
    // Bits of a state byte (a button's or a key's); 0x07 is kept unchanged.
    static constexpr uint8_t kDown = 0x80;
    static constexpr uint8_t kWentDown = 0x40;
    static constexpr uint8_t kWentUp = 0x20;
    static constexpr uint8_t kWentDownBefore = 0x10;
    static constexpr uint8_t kWentUpBefore = 0x08;

    KInpDevice();
    ~KInpDevice() override;

    // Copies the oldest event into record (of the device's event type) and drops it; false,
    // leaving record untouched, when the queue is empty or events are disabled.
    virtual bool DispatchEvent(void* record);
    virtual void FlushEvents();
    virtual bool IsAcquired();
    virtual bool Acquire();
    virtual bool Unacquire();
    // Base: flushes the queue.
    virtual void Reset();
    // Reads what the device buffered and queues events; base: false.
    virtual bool ReadBuffered();
    virtual bool ClearState();
    // Closes the current input frame; base: nothing.
    virtual void EndFrame();
    virtual void CopyEvent(const void* source, void* destination) = 0;
    // Gives a record back to the device's pool.
    virtual void FreeEvent(void* record) = 0;

    // Appends a record taken from the device's pool, stamping its time (the engine clock when
    // time is 0). While events are disabled the record goes back to the pool.
    void Enqueue(void* record, uint32_t time);

    KSysCriticalSection& GetLock() { return m_lock; }
    KInpSystem* GetOwner() const { return m_owner; }
    void SetOwner(KInpSystem* owner) { m_owner = owner; }
    bool AreEventsEnabled() const { return m_eventsEnabled.load(); }
    void SetEventsEnabled(bool enabled) { m_eventsEnabled = enabled; }

    // The end-of-frame step of one state byte: the current frame's marks become the previous
    // frame's.
    static uint8_t EndFrameState(uint8_t state)
    {
        return static_cast<uint8_t>((state & (kDown | 0x07)) |
                                    ((state & (kWentDown | kWentUp)) >> 2));
    }

protected:
    // Holds the device's lock for a scope.
    class Locked
    {
    public:
        explicit Locked(KInpDevice& device) : m_lock(device.m_lock) { m_lock.Enter(); }
        ~Locked() { m_lock.Leave(); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        KSysCriticalSection& m_lock;
    };

private:
    struct QueueNode
    {
        uintptr_t unused; // stays 0
        QueueNode* next;
        void* record;
    };

    KSysCriticalSection m_lock;
    KInpSystem* m_owner = nullptr;
    std::atomic<bool> m_eventsEnabled{true};
    KSysRecordPool m_nodes{sizeof(QueueNode), 100};
    QueueNode* m_head = nullptr;
    QueueNode* m_tail = nullptr;
};

} // namespace Karvo
