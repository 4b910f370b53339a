#pragma once

// The three pools of projectiles, refills and powerups and the art every pooled object of a kind
// is given. Still minimal: the pools make no objects yet, so they hold no cells; they keep their
// shared art (one reference each, the old one dropped when it is replaced).

class BaseObjectHandle;

void SetProjectileArt(BaseObjectHandle* handle);
void SetPaintSoapArt(BaseObjectHandle* handle);
void SetPowerupArt(BaseObjectHandle* handle);
BaseObjectHandle* GetProjectileArt();
BaseObjectHandle* GetPaintSoapArt();
BaseObjectHandle* GetPowerupArt();
// Frees the blocks of the three pools, at the end of every level.
void ReleaseObjectPools();
