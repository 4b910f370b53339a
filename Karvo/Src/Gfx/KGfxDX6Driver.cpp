/*
 * Stores a GUID by value with a presence flag, so the caller's GUID need not outlive the call.
 */
#include "Gfx/KGfxDX6Driver.h"

namespace Karvo
{

void KGfxDX6Driver::SetGuid(const platform::display::Guid* guid)
{
    m_hasGuid = guid != nullptr;
    m_guid = guid ? *guid : platform::display::Guid{};
}

void KGfxDX6Device::SetGuid(const platform::display::Guid* guid)
{
    m_hasGuid = guid != nullptr;
    m_guid = guid ? *guid : platform::display::Guid{};
}

} // namespace Karvo
