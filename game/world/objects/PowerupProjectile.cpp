// What a held powerup makes of the projectiles its holder launches.

#include "world/objects/Powerup.h"

#include "world/objects/Projectile.h"

#include "Sys/KSysLog.h"

namespace
{

// The subtypes that change a projectile.
enum Subtype : int32_t
{
    Turpentine = 0,
    SuperSplat = 1,
    Glue = 2,
    Freeze = 3,
    Laughing = 4,
    Mine = 5,
    ItchingCloud = 6,
    Grenade = 7,
    Reversing = 8,
    Sneezing = 9,
    Guided = 11,
    Super = 14,
    LongRange = 15,
    Vampire = 16,
    FastProjectile = 18,
    // The highest number accepted without a log message; 10, 12, 13, 17 and 19 to 26 are valid but
    // change nothing here.
    kLastSubtype = 26,
};

// The long-range distance, in units.
constexpr float kLongRange = 250.0f;

// A special shot: its team animation and its flag.
void MakeSpecial(Projectile* projectile, int32_t animation, Projectile::Special special)
{
    projectile->SetTeamAnimation(animation);
    projectile->Set(special, true);
}

void SetLongRange(Projectile* projectile)
{
    // Time is distance over current speed, with the fraction cut: at 0.4 units per ms, 250 units
    // take 625 ms. The speed must not be zero, and a later speed change would make this time
    // stale.
    projectile->SetRangeTime(static_cast<uint32_t>(kLongRange / projectile->GetSpeed()));
}

} // namespace

// Apply this once per projectile: the damage and speed cases multiply what is already there, so a
// second call would compound them.
void Powerup::ApplyToProjectile(Projectile* projectile) const
{
    switch (GetSubtype())
    {
    case Turpentine:
        MakeSpecial(projectile, 130, Projectile::Turpentine);
        // The sign flips as well as the size: damage 1 becomes -2.
        projectile->SetDamage(-2 * projectile->GetDamage());
        break;
    case SuperSplat:
        // No flag is set here; a super splat differs from a plain shot only by its animation and
        // doubled damage.
        projectile->SetTeamAnimation(134);
        projectile->SetDamage(2 * projectile->GetDamage());
        break;
    case Glue:
        MakeSpecial(projectile, 136, Projectile::Glue);
        break;
    case Freeze:
        MakeSpecial(projectile, 141, Projectile::Freeze);
        break;
    case Laughing:
        MakeSpecial(projectile, 131, Projectile::Laughing);
        break;
    case Mine:
        projectile->MakeMine();
        break;
    case ItchingCloud:
        MakeSpecial(projectile, 132, Projectile::Itching);
        projectile->Set(Projectile::CloudReleased, false);
        break;
    case Grenade:
        MakeSpecial(projectile, 138, Projectile::Grenade);
        projectile->SetDamage(3 * projectile->GetDamage());
        projectile->Set(Projectile::KeepAnimation, true);
        break;
    case Reversing:
        MakeSpecial(projectile, 140, Projectile::Reversing);
        break;
    case Sneezing:
        MakeSpecial(projectile, 133, Projectile::Sneezing);
        break;
    case Guided:
        projectile->Set(Projectile::Guided, true);
        break;
    case Super:
        projectile->SetSpeed(projectile->GetSpeed() * 2.0f);
        // The order matters, since the range time is computed from the doubled speed: 0.4 becomes
        // 0.8, and 250 / 0.8 gives 312 ms after truncation.
        SetLongRange(projectile);
        break;
    case LongRange:
        SetLongRange(projectile);
        break;
    case Vampire:
        projectile->Set(Projectile::Vampire, true);
        break;
    case FastProjectile:
        projectile->SetSpeed(projectile->GetSpeed() * 2.0f);
        break;
    default:
        // Splattling, triple, double and back and forth act through the holder's firing; the
        // general powerups through the holder itself.
        if (GetSubtype() < 0 || GetSubtype() > kLastSubtype)
        {
            Karvo::KSysLog("Invalid powerup subtype being set");
        }
        break;
    }
}
