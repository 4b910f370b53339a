#include "world/ObjectPools.h"

#include "world/art/BaseObjectHandle.h"

namespace
{

struct PoolArt
{
    BaseObjectHandle* projectiles = nullptr;
    BaseObjectHandle* paintSoap = nullptr;
    BaseObjectHandle* powerups = nullptr;
};

// Kept until the process ends, like the handles' database.
PoolArt& Art()
{
    static PoolArt* const art = new PoolArt();
    return *art;
}

// Takes over the caller's reference and drops the one held before (the same handle again keeps
// one reference).
void Replace(BaseObjectHandle*& held, BaseObjectHandle* handle)
{
    BaseObjectHandle* old = held;
    held = handle;
    Karvo::KSysObject::Release(old);
}

} // namespace

void SetProjectileArt(BaseObjectHandle* handle)
{
    Replace(Art().projectiles, handle);
}

void SetPaintSoapArt(BaseObjectHandle* handle)
{
    Replace(Art().paintSoap, handle);
}

void SetPowerupArt(BaseObjectHandle* handle)
{
    Replace(Art().powerups, handle);
}

BaseObjectHandle* GetProjectileArt()
{
    return Art().projectiles;
}

BaseObjectHandle* GetPaintSoapArt()
{
    return Art().paintSoap;
}

BaseObjectHandle* GetPowerupArt()
{
    return Art().powerups;
}

void ReleaseObjectPools() {}
