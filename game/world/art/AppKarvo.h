#pragma once

#include "Gfx/KGfxDefaultFactory.h"

class ResourceDatabase;

// The game's graphics factory. It keeps the engine's caches and changes where art comes from:
// names holding "::" are resource names that the game's resolver maps to a group archive on the
// default data drive, other names are plain files (images as BMP files), and its animations are
// iso animations whose images come through the resource database.
class AppKarvo : public Karvo::KGfxDefaultFactory
{
    KSYS_DECLARE_CLASS(AppKarvo)

public:
    // Names must be shorter than this.
    static constexpr int32_t kNameBufferSize = 256;

    AppKarvo();

    // An image with one reference for the caller. An image that cannot be found is cached and
    // returned empty (logged); a name too long for the buffer is logged and answered with an
    // empty image that is not cached.
    Karvo::KGfxImage* LoadImage(const char* name, Karvo::KSysFile* file) override;
    // An animation with one reference for the caller; one whose file does not open is cached and
    // returned empty. A name too long for the buffer is logged and answered with an empty
    // animation that is not cached.
    Karvo::KGfxAnimation* LoadAnimation(const char* name, Karvo::KSysFile* file) override;

    // The one resource database, or null before the application made it.
    static ResourceDatabase* GetResourceDatabase();

private:
    // The name lower-cased into buffer; false, logged, when it does not fit.
    static bool LowerName(const char* name, char (&buffer)[kNameBufferSize]);
    uint16_t ArtPool() const;
    Karvo::KGfxImage* NewImage() const;
    Karvo::KGfxAnimation* NewAnimation() const;
    Karvo::KGfxImage* LoadResourceImage(const char* name, Karvo::KSysFile& file);
    Karvo::KGfxAnimation* ReadAnimationFile(const char* key, Karvo::KSysFile* file);
};
