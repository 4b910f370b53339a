#pragma once

#include "world/art/AnimationHandle.h"
#include "world/art/BaseObjectHandle.h"
#include "world/art/ImageHandle.h"
#include "world/art/SoundHandle.h"

#include "Sys/KSysDataDrive.h"
#include "Sys/KSysPtrMap.h"
#include "Sys/KSysStringMap.h"

#include <cstdint>

namespace Karvo
{
class KSysDataFile;
class KSndInterface;
} // namespace Karvo

// Finds the game's art by resource name: a group, a backslash and a file name, whose extension
// picks the group's archive (".res" for ".img" and ".wav", ".a" for ".anm", ".o" for ".bobj").
// Each name has one handle for the life of the database; every handle belongs to the owner that
// was current when it was made, and the bytes each load brings are charged to the owner current at
// that time. The database opens its archives through a data drive of its own. The first database
// made is the one that handles, animations and base objects load through.
class ResourceDatabase
{
public:
    static constexpr int kArchiveLimit = 20;

    ResourceDatabase();
    // Drops the maps' references on the handles; handles held elsewhere stay, without a database.
    ~ResourceDatabase();
    ResourceDatabase(const ResourceDatabase&) = delete;
    ResourceDatabase& operator=(const ResourceDatabase&) = delete;

    // The one database, or null.
    static ResourceDatabase* GetInstance() { return s_instance; }

    // The handle of the lower-cased name, made on the first request, with one reference for the
    // caller. Nothing is loaded here.
    ImageHandle* FindImage(const char* name);
    AnimationHandle* FindAnimation(const char* name);
    BaseObjectHandle* FindBaseObject(const char* name);
    SoundHandle* FindSound(const char* name);

    // Unloads every handle of the owner (base objects, then animations, images and sounds) and
    // sets its total to 0. True.
    bool ReleaseOwner(uint32_t owner);
    // 0 for an owner that has none.
    uint32_t GetOwnerBytes(uint32_t owner) const;
    void AddOwnerBytes(uint32_t owner, uint32_t bytes);

    // The drive's archive-name resolver: "pickups\powerups.bobj" is the member powerups.bobj of
    // the archive file pickups.o; "dir\sub\x.img" the member sub\x.img of dir.res; an unknown
    // extension adds nothing to the group. False, with path as given, for a name without a
    // backslash, with nothing after it, without an extension or whose archive would leave the
    // data folders (logged).
    static bool MapArchiveName(char* path, char* member);

    // The loaders of the handles: each opens the name through the database's drive and answers
    // the new resource (no reference yet) and the bytes it charged to the current owner, or logs
    // and answers null.
    Karvo::KGfxImage* LoadImage(const Karvo::KSysString& name, uint32_t& size);
    IsoAnimation* LoadAnimation(const Karvo::KSysString& name, uint32_t& size);
    BaseObject* LoadBaseObject(const Karvo::KSysString& name, uint32_t& size);
    // The sample comes with the sound interface's reference; without an interface, or when it
    // gives none, "Could not load sound file" is logged.
    Karvo::KSysObject* LoadSound(const Karvo::KSysString& name, uint32_t& size);

    // The pixel format loaded images are converted to; 0 leaves them as they are.
    uint32_t GetDisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(uint32_t pixelFormat) { m_displayFormat = pixelFormat; }
    uint32_t GetCurrentOwner() const { return m_currentOwner; }
    void SetCurrentOwner(uint32_t owner) { m_currentOwner = owner; }
    Karvo::KSysDataDrive& GetDataDrive() { return m_drive; }
    // The interface that loads the samples of sound handles; none at construction.
    Karvo::KSndInterface* GetSoundInterface() const { return m_soundInterface; }
    void SetSoundInterface(Karvo::KSndInterface* sound) { m_soundInterface = sound; }
    // The memory pool the loaded images, animations and base objects are made in.
    uint16_t GetPoolIndex() const { return m_poolIndex; }

private:
    template <class Handle> Handle* Find(Karvo::KSysStringMapOf<Handle*>& map, const char* name);
    template <class Handle>
    void ReleaseOwnerIn(Karvo::KSysStringMapOf<Handle*>& map, uint32_t owner);
    template <class Handle> void ReleaseMap(Karvo::KSysStringMapOf<Handle*>& map);
    bool OpenResource(const Karvo::KSysString& name, Karvo::KSysDataFile& file);
    void Charge(uint32_t bytes) { AddOwnerBytes(m_currentOwner, bytes); }

    static ResourceDatabase* s_instance;

    uint32_t m_displayFormat = 0;
    uint32_t m_currentOwner = 0;
    Karvo::KSysPtrMapOf<uint32_t, uint32_t> m_ownerBytes;
    Karvo::KSysStringMapOf<ImageHandle*> m_images;
    Karvo::KSysStringMapOf<AnimationHandle*> m_animations;
    Karvo::KSysStringMapOf<BaseObjectHandle*> m_baseObjects;
    Karvo::KSysStringMapOf<SoundHandle*> m_sounds;
    Karvo::KSysDataDrive m_drive{kArchiveLimit};
    Karvo::KSndInterface* m_soundInterface = nullptr;
    uint16_t m_poolIndex;
};
