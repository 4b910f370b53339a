#include "characters/Character.h"

#include "world/BaseObject.h"
#include "world/World.h"

#include "Sys/KSysLog.h"

KSYS_DEFINE_CLASS(Character, MovingObject)

namespace
{

constexpr uint16_t kCharacterValues[World::kCharacterCount] = {0x0008, 0x0010, 0x0020,
                                                               0x0080, 0x0040, 0x0100};

} // namespace

Character::Character()
{
    SetBlockedByMask(kBlockedBy);
}

uint16_t Character::BlockingValueOf(int32_t id)
{
    return id >= 0 && id < World::kCharacterCount ? kCharacterValues[id] : uint16_t{0};
}

void Character::AddToWorld()
{
    SetInGrid(true);
    const BaseObject* base = GetBaseObject();
    m_id = base ? base->GetTypeNumber() : kNoCharacter;
    const uint16_t value = BlockingValueOf(m_id);
    if (value != 0)
    {
        SetOwnBits(value);
        m_team = m_id < World::kCharacterCount / 2 ? 1 : 2;
    }
    else
    {
        Karvo::KSysLog("Character set to invalid id");
    }
    SetBlockedByMask(static_cast<uint16_t>(kBlockedBy & ~GetOwnBits()));
    InsertIntoTileMap();
    if (World* world = GetWorld())
    {
        world->SetCharacter(m_id, this);
    }
}
