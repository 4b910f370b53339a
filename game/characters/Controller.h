#pragma once

#include "characters/Action.h"

#include "Sys/KSysList.h"
#include "Sys/KSysObject.h"
#include "Sys/KSysRecordPool.h"

#include <cstdint>

class Character;

// The base of everything that drives a character: the human player's controller, the computer
// controllers, the shower walker and the network controller. A character asks its controller to
// update every frame and then carries out the actions the controller queued. The queue's nodes
// come in blocks of 10 and its records from a pool of blocks of 15, both reused.
class Controller : public Karvo::KSysObject
{
    KSYS_DECLARE_CLASS(Controller)

public:
    static constexpr int32_t kNodesPerBlock = 10;
    static constexpr int32_t kRecordsPerBlock = 15;

    Controller();
    // Every queued record back into the pool, then the record and node blocks are freed.
    ~Controller() override;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // True: the character does nothing this frame but advance its animation.
    virtual bool Update() { return false; }
    virtual void Reset() {}
    // A patrol of the level module of that index.
    virtual void PatrolModule(int32_t) {}
    // Attaches the controller to a character (or none). Another character than before starts
    // with an empty queue, so that no order queued for one runs for the other.
    virtual void SetCharacter(Character* character);
    // The shower walker's character is back.
    virtual void OnFinished() {}
    // The packets of another machine's character.
    virtual void OnActionPacket(const uint8_t*) {}
    virtual void OnFirePacket(const uint8_t*) {}
    virtual void OnDuckPacket(const uint8_t*) {}
    virtual void OnMovePacket(const uint8_t*) {}

    // A zeroed record from the pool, marked in use.
    Action* NewAction();
    // The record back into the pool.
    void FreeAction(Action* action);
    // A new record of the type and point at the tail of the queue.
    ActionRecord* QueueAction(int32_t type, int32_t x = 0, int32_t y = 0, int32_t z = 0);
    // Hands a copy of the action to the game events, which send it to the other machines, when
    // the character is controlled on this machine.
    void TransmitAction(const ActionRecord& action);
    // The head record back into the pool and its node unlinked; the queue must not be empty.
    void PopAction();
    void EmptyQueue();

    // The oldest queued action, or null.
    ActionRecord* GetHeadAction() const;
    int32_t GetQueueCount() const { return m_queue.GetCount(); }
    bool HasQueueBlocks() const { return m_queue.HasNodeBlocks(); }
    int32_t GetRecordsInUse() const { return m_records.GetInUseCount(); }
    Character* GetCharacter() const { return m_character; }

    static ActionRecord* RecordOf(Action* action) { return static_cast<ActionRecord*>(action); }

private:
    Character* m_character = nullptr;
    Karvo::KSysListOf<Action*> m_queue{kNodesPerBlock};
    Karvo::KSysRecordPool m_records{sizeof(ActionRecord), kRecordsPerBlock};
};
