/*
 * Makes squads from a fixed list of kinds and controllers from run-time class records, reporting
 * failure as null. The caller owns what it gets.
 */
#include "app/match/SquadFactory.h"

#include "characters/Controller.h"
#include "characters/PlayerSquad.h"
#include "characters/ai/AIPlayer.h"
#include "characters/ai/NetworkAIPlayer.h"
#include "net/NetworkSquads.h"

#include "Sys/KSysClassRecord.h"
#include "Sys/KSysMemoryPools.h"
#include "Sys/KSysObject.h"

#include <new>

namespace
{

// The nothrow form turns a failed allocation of the object into null, which callers can test for.
template <class Made> Squad* Make()
{
    return new (std::nothrow) Made();
}

} // namespace

Squad* SquadFactory::MakeSquad(Kind kind)
{
    switch (kind)
    {
    case PlainSquad:
        return Make<Squad>();
    case TrainingSquad:
        return Make<PlayerSquad>();
    case AmateurBrain:
        return Make<AmateurAIPlayer>();
    case ProfessionalBrain:
        return Make<ProfessionalAIPlayer>();
    case AllStarBrain:
        return Make<AllStarAIPlayer>();
    case TutorialBrain:
        return Make<TutorialAIPlayer>();
    case NetworkBrain:
        return Make<NetworkAIPlayer>();
    case NetworkComputerBrain:
        return Make<NetworkComputerAIPlayer>();
    case NetworkLocalSquad:
        return Make<NetworkPlayerSquad>();
    case RemoteSquad:
        return Make<RemotePlayerSquad>();
    }
    // Reached only by a value outside the enumeration.
    return nullptr;
}

Controller* SquadFactory::MakeController(const Karvo::KSysClassRecord* record)
{
    Karvo::KSysObject* made =
        record && record->create ? record->create(Karvo::kSysHeapPool) : nullptr;
    // A record can name any class, so the object's kind is checked before the cast; one that is no
    // Controller is deleted and answered with null. A null record or create function gives null
    // too.
    if (made && !made->IsKindOf(KSYS_CLASS(Controller)))
    {
        delete made;
        return nullptr;
    }
    return static_cast<Controller*>(made);
}
