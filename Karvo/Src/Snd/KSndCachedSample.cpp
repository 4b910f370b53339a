/*
 * Frees the sample's byte block with the sample; a null block is fine, since free ignores it.
 */
#include "Snd/KSndCachedSample.h"

#include <cstdlib>

namespace Karvo
{

KSndCachedSample::~KSndCachedSample()
{
    std::free(m_data);
}

} // namespace Karvo
