/*
 * Hands out shared, reference-counted handles for images, animations, base objects and sounds by
 * name, and holds the loaders that read the art from archives. A Find call looks up the
 * lower-cased name and creates a handle on the first request; the map keeps one reference and the
 * caller gets another. The loaders open a resource through the database's own drive, whose split
 * function turns a resource name into an archive and a member. Each handle is tagged with the
 * owner current at its creation, so one owner's handles can be released together.
 */
#include "world/art/ResourceDatabase.h"

#include "world/art/IsoImageRef.h"

#include "Snd/KSndCachedSample.h"
#include "Snd/KSndInterface.h"

#include "Sys/KSysDataFile.h"
#include "Sys/KSysHeapAllocator.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysMemoryPools.h"

#include <cstring>
#include <string>

using namespace Karvo;

ResourceDatabase* ResourceDatabase::s_instance = nullptr;

namespace
{

// The database's own heap pool, registered once for the process; the heap pool when the registry
// is full. The allocator is never destroyed: art may be freed during the program's exit.
uint16_t DatabasePool()
{
    // A function-local static is initialized once, so later databases share the same pool instead
    // of registering another.
    static const int index = RegisterMemoryPool(new KSysHeapAllocator());
    return index < 0 ? kSysHeapPool : static_cast<uint16_t>(index);
}

// The archive extension that a member's extension asks for, compared exactly.
const char* ArchiveExtensionFor(const char* extension)
{
    if (std::strcmp(extension, ".img") == 0 || std::strcmp(extension, ".wav") == 0)
    {
        return ".res";
    }
    if (std::strcmp(extension, ".anm") == 0)
    {
        return ".a";
    }
    if (std::strcmp(extension, ".bobj") == 0)
    {
        return ".o";
    }
    return "";
}

} // namespace

ResourceDatabase::ResourceDatabase() : m_poolIndex(DatabasePool())
{
    m_drive.AddSearchPath(".");
    // Names opened through this drive are split by MapArchiveName, so the hook must be in place
    // before the first resource is opened.
    m_drive.m_splitFunction = &MapArchiveName;
    // The first database becomes the global instance; one made while it exists does not replace
    // it.
    if (s_instance == nullptr)
    {
        s_instance = this;
    }
}

ResourceDatabase::~ResourceDatabase()
{
    if (s_instance == this)
    {
        s_instance = nullptr;
    }
    // Base objects hold animation handles, animations hold image handles.
    ReleaseMap(m_baseObjects);
    ReleaseMap(m_animations);
    ReleaseMap(m_images);
    ReleaseMap(m_sounds);
}

// Drops only the reference that the map itself holds. A handle that is still referenced elsewhere
// outlives the map.
template <class Handle> void ResourceDatabase::ReleaseMap(KSysStringMapOf<Handle*>& map)
{
    for (auto* assoc = map.GetFirstAssoc(); assoc; assoc = map.GetNextAssoc(assoc))
    {
        KSysObject::Release(assoc->value);
    }
    map.RemoveAll();
}

template <class Handle>
Handle* ResourceDatabase::Find(KSysStringMapOf<Handle*>& map, const char* name)
{
    KSysString key(name);
    // Names differing only in case share one handle. Lower case also matters to
    // ArchiveExtensionFor, which compares extensions exactly.
    key.ToLower();
    Handle* handle = nullptr;
    if (!map.Lookup(key, handle))
    {
        handle = new Handle(key, m_currentOwner);
        // This reference belongs to the map and the one below to the caller, who must release it.
        // A handle found again gains only the caller's, and keeps its first owner.
        handle->AddRef();
        map.SetAt(key, handle);
    }
    handle->AddRef();
    return handle;
}

ImageHandle* ResourceDatabase::FindImage(const char* name)
{
    return Find(m_images, name);
}

AnimationHandle* ResourceDatabase::FindAnimation(const char* name)
{
    return Find(m_animations, name);
}

BaseObjectHandle* ResourceDatabase::FindBaseObject(const char* name)
{
    return Find(m_baseObjects, name);
}

SoundHandle* ResourceDatabase::FindSound(const char* name)
{
    return Find(m_sounds, name);
}

template <class Handle>
void ResourceDatabase::ReleaseOwnerIn(KSysStringMapOf<Handle*>& map, uint32_t owner)
{
    for (auto* assoc = map.GetFirstAssoc(); assoc; assoc = map.GetNextAssoc(assoc))
    {
        if (assoc->value->GetOwner() == owner)
        {
            assoc->value->Release();
        }
    }
}

bool ResourceDatabase::ReleaseOwner(uint32_t owner)
{
    ReleaseOwnerIn(m_baseObjects, owner);
    ReleaseOwnerIn(m_animations, owner);
    ReleaseOwnerIn(m_images, owner);
    ReleaseOwnerIn(m_sounds, owner);
    // The byte count starts again from zero, while the handles' map entries stay and can be found
    // again.
    m_ownerBytes.SetAt(owner, 0);
    return true;
}

uint32_t ResourceDatabase::GetOwnerBytes(uint32_t owner) const
{
    uint32_t bytes = 0;
    m_ownerBytes.Lookup(owner, bytes);
    return bytes;
}

void ResourceDatabase::AddOwnerBytes(uint32_t owner, uint32_t bytes)
{
    m_ownerBytes[owner] += bytes;
}

// Rewrites path to the archive's name and fills member with the rest: "art\tree.img" becomes
// "art.res" and "tree.img". The split is at the first backslash, the extension starts at the last
// dot behind it. On false, both buffers are unchanged.
bool ResourceDatabase::MapArchiveName(char* path, char* member)
{
    const char* slash = std::strchr(path, '\\');
    if (slash == nullptr || slash[1] == '\0')
    {
        return false;
    }
    const char* memberName = slash + 1;
    const char* dot = std::strrchr(memberName, '.');
    if (dot == nullptr)
    {
        return false;
    }
    const std::string archive =
        std::string(path, static_cast<size_t>(slash - path)) + ArchiveExtensionFor(dot);
    // An archive name as long as the buffer is refused too, because the terminating NUL needs the
    // last byte.
    if (archive.size() >= size_t{KSysDataDrive::PathBufferSize})
    {
        return false;
    }
    if (!KSysDataDrive::IsSafeArchiveName(archive.c_str()))
    {
        KSysLog("Refused resource name %s\r\n", path);
        return false;
    }
    // memberName points into path, so the member must be copied out before the archive name
    // overwrites it.
    std::memmove(member, memberName, std::strlen(memberName) + 1);
    std::memcpy(path, archive.c_str(), archive.size() + 1);
    return true;
}

bool ResourceDatabase::OpenResource(const KSysString& name, KSysDataFile& file)
{
    file.SetDataDrive(&m_drive);
    return file.Open(name, KSysFile::AccessRead);
}

KGfxImage* ResourceDatabase::LoadImage(const KSysString& name, uint32_t& size)
{
    KSysDataFile file;
    if (!OpenResource(name, file))
    {
        KSysLog("Could not find image %s\r\n", name.GetText());
        return nullptr;
    }
    KGfxImage* image = nullptr;
    if (KGfxImage::Load(&file, image, m_poolIndex) != KGfxImage::ResultOk)
    {
        KSysLog("Could not LoadCreate image %s\r\n", name.GetText());
        return nullptr;
    }
    if (m_displayFormat != 0)
    {
        image->ConvertTo(m_displayFormat, 0, nullptr);
    }
    // Taken after the conversion, which can change how much data the image holds, so the charge
    // matches the image that is kept.
    size = image->GetHeader().dataSize;
    Charge(size);
    return image;
}

IsoAnimation* ResourceDatabase::LoadAnimation(const KSysString& name, uint32_t& size)
{
    KSysDataFile file;
    if (!OpenResource(name, file))
    {
        KSysLog("Could not find animation %s\r\n", name.GetText());
        return nullptr;
    }
    auto* animation = new (KSysPoolPlacement{m_poolIndex}) IsoAnimation();
    if (animation == nullptr)
    {
        return nullptr;
    }
    animation->Read(&file);
    for (int32_t index = 0; index < animation->GetImageCount(); ++index)
    {
        IsoImageRef* reference = animation->GetIsoImageRef(index);
        ImageHandle* handle = FindImage(reference->GetName());
        // The reference is given its handle before the image is requested through it. FindImage
        // took a reference for this function, and the Release below gives it back.
        reference->SetHandle(handle);
        handle->Get();
        KSysObject::Release(handle);
    }
    // For animations, base objects and sounds the charged size is the length of the file, not the
    // memory the loaded object takes.
    size = static_cast<uint32_t>(file.GetLength());
    Charge(size);
    return animation;
}

BaseObject* ResourceDatabase::LoadBaseObject(const KSysString& name, uint32_t& size)
{
    KSysDataFile file;
    if (!OpenResource(name, file))
    {
        KSysLog("Could not find base object %s\r\n", name.GetText());
        return nullptr;
    }
    auto* base = new (KSysPoolPlacement{m_poolIndex}) BaseObject();
    if (base == nullptr)
    {
        return nullptr;
    }
    base->Load(&file);
    size = static_cast<uint32_t>(file.GetLength());
    Charge(size);
    return base;
}

KSysObject* ResourceDatabase::LoadSound(const KSysString& name, uint32_t& size)
{
    KSysDataFile file;
    if (!OpenResource(name, file))
    {
        KSysLog("Could not find sound file %s\r\n", name.GetText());
        return nullptr;
    }
    // Without a sound interface the sample stays null and takes the same logged failure path as a
    // file that does not load.
    KSndCachedSample* sample =
        m_soundInterface ? m_soundInterface->LoadSample(name, &file) : nullptr;
    if (!sample)
    {
        KSysLog("Could not load sound file %s\r\n", name.GetText());
        return nullptr;
    }
    size = static_cast<uint32_t>(file.GetLength());
    Charge(size);
    return sample;
}
