/*
 * Keeps a character's orders in a first-in, first-out queue of pointers to pooled records.
 * QueueAction builds a record in pool memory and appends it; PopAction takes the oldest and gives
 * its memory back. A pointer from QueueAction or GetHeadAction is therefore good only until that
 * record is popped or the queue emptied.
 */
#include "characters/Controller.h"

#include "app/match/Game.h"
#include "net/GameEvents.h"

#include <new>

KSYS_DEFINE_CLASS(Controller, Karvo::KSysObject)

Controller::Controller() = default;

Controller::~Controller()
{
    // The records live in the pool's blocks, so they must be given back before FreeAll releases
    // those blocks.
    EmptyQueue();
    m_records.FreeAll();
    m_queue.RemoveAll();
}

void Controller::SetCharacter(Character* character)
{
    if (character != m_character)
    {
        EmptyQueue();
    }
    m_character = character;
}

Action* Controller::NewAction()
{
    return new (m_records.Take()) ActionRecord();
}

void Controller::FreeAction(Action* action)
{
    ActionRecord* record = RecordOf(action);
    // Placement new built the record, so its destructor is called by hand.
    record->~ActionRecord();
    m_records.GiveBack(record);
}

ActionRecord* Controller::QueueAction(int32_t type, int32_t x, int32_t y, int32_t z)
{
    ActionRecord* record = RecordOf(NewAction());
    record->type = type;
    record->x = x;
    record->y = y;
    record->z = z;
    m_queue.AddTail(record);
    return record;
}

void Controller::TransmitAction(const ActionRecord& action)
{
    GameEvents* events = Game::Get()->m_gameEvents;
    if (events && m_character && events->IsCharacterOwnedHere(m_character))
    {
        events->TransmitCharacterAction(m_character, action);
    }
}

void Controller::PopAction()
{
    FreeAction(m_queue.RemoveHead());
}

void Controller::EmptyQueue()
{
    while (!m_queue.IsEmpty())
    {
        PopAction();
    }
}

ActionRecord* Controller::GetHeadAction() const
{
    return m_queue.IsEmpty() ? nullptr : RecordOf(m_queue.GetHead()->value);
}
