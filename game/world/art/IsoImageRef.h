#pragma once

#include "Gfx/KGfxImageRef.h"

class ImageHandle;

// An iso animation's reference to an image: the image comes from a handle of the resource
// database, on which the reference holds one reference, and is loaded on first use. Without a
// handle it is the image set on the reference, if any.
class IsoImageRef : public Karvo::KGfxImageRef
{
public:
    IsoImageRef() = default;
    // Drops the handle's reference.
    ~IsoImageRef() override;

    Karvo::KGfxImage* GetImage() override;

    // Takes a reference on the new handle and drops the old one's (deleting it at 0).
    void SetHandle(ImageHandle* handle);
    ImageHandle* GetHandle() const { return m_handle; }

private:
    ImageHandle* m_handle = nullptr;
};
