#pragma once

#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxImage;

// An entry of an animation's image table: the image's name and the image, on which the entry
// holds one reference. Applications derive their own kind, which may load the image on demand.
class KGfxImageRef
{
public:
    KGfxImageRef() = default;
    KGfxImageRef(const KGfxImageRef&) = delete;
    KGfxImageRef& operator=(const KGfxImageRef&) = delete;
    // Drops the image's reference.
    virtual ~KGfxImageRef();

    virtual KGfxImage* GetImage() { return m_image; }

    // Drops the old image's reference (deleting it at 0) and takes one on the new image.
    void SetImage(KGfxImage* image);

    const KSysString& GetName() const { return m_name; }
    void SetName(const KSysString& name) { m_name = name; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }

protected:
    KSysString m_name;
    KGfxImage* m_image = nullptr;
    int32_t m_index = -1;
};

} // namespace Karvo
