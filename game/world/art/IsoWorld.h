#pragma once

#include "Gfx/KGfxRect.h"
#include "Sys/KSysArray.h"
#include "Sys/KSysKeyList.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{
class KSysDDRVArchive;
class KSysFile;
} // namespace Karvo

class BaseObjectHandle;
class IsoObject;

// The container of one level's objects. It owns them, reads and writes the three members of a
// level module archive ("/World.dat", "/Info.dat", "/Objects.dat") and offers a draw chain sorted
// for drawing.
class IsoWorld
{
public:
    // Called with the record being read or written and the record count.
    using ProgressFunction = void (*)(int32_t step, int32_t total);

    IsoWorld() = default;
    // Deletes every object and frees the base-object table (dropping the references a module that
    // did not load completely left in it).
    virtual ~IsoWorld();
    IsoWorld(const IsoWorld&) = delete;
    IsoWorld& operator=(const IsoWorld&) = delete;

    virtual int32_t SetName(const char* name);
    // Deletes every object and frees the array. Returns 0.
    virtual int32_t DeleteAllObjects();
    // Reads the three members, each through this container's own reader, and then drops the
    // base-object table's references. False at the first member that does not read.
    virtual bool Load(Karvo::KSysDDRVArchive& archive);
    // Each is false, logged, when its member is missing or does not read; "/World.dat" and
    // "/Objects.dat" stop at the first record that does not fit or cannot be made.
    virtual bool ReadWorldDat(Karvo::KSysDDRVArchive& archive);
    virtual bool ReadInfoDat(Karvo::KSysDDRVArchive& archive);
    virtual bool ReadObjectsDat(Karvo::KSysDDRVArchive& archive);
    // Writes the three members from the objects; false, logged, for more objects than a count
    // can hold.
    virtual bool Save(Karvo::KSysDDRVArchive& archive);
    // The chain of the objects whose screen rectangle meets rect (edges included), in array order
    // or, sorted, by y, then x, then z.
    virtual void BuildDrawChain(const Karvo::KGfxRect& rect, bool sorted);
    virtual void AddToDrawChain(IsoObject* object, bool sorted);
    // Moves objects in front of those they stand behind by their boxes.
    virtual void SortDrawChain();

    // An object of the base object's class (which must be registered), with the base object
    // attached, not yet in the container; null when it cannot be made.
    IsoObject* CreateObject(BaseObjectHandle* handle);
    // Appends the object and returns its index.
    uint16_t AddObject(IsoObject* object);
    // Takes the object out (not deleting it); the objects behind it move down one place.
    void RemoveObjectAt(int32_t index);
    // Null for an index that is not below the object count.
    IsoObject* GetObject(int32_t index) const;
    int32_t GetObjectCount() const { return m_objects.GetSize(); }

    const Karvo::KSysString& GetName() const { return m_name; }
    Karvo::KSysKeyList& GetInformation() { return m_information; }
    int32_t GetBaseObjectCount() const { return m_baseObjects.GetSize(); }
    BaseObjectHandle* GetBaseObjectHandle(int32_t index) const;
    void SetLoadProgress(ProgressFunction progress) { m_loadProgress = progress; }
    ProgressFunction GetLoadProgress() const { return m_loadProgress; }
    void SetSaveProgress(ProgressFunction progress) { m_saveProgress = progress; }
    IsoObject* GetChainHead() const { return m_chainHead; }
    // The object after one in the draw chain, or null.
    static IsoObject* GetChainNext(const IsoObject* object);
    int32_t GetChainCount() const { return m_chainCount; }

protected:
    // Reads one record of a base object that is not registered, only to step over it.
    bool SkipObjectRecord(Karvo::KSysFile* file, BaseObjectHandle* handle);

private:
    void InsertBefore(IsoObject* object, IsoObject* next);
    void Unlink(IsoObject* object);
    void WriteWorldDat(Karvo::KSysFile* file, int32_t* baseIndices);
    void DropTableReferences();

    Karvo::KSysString m_name;
    Karvo::KSysArrayOf<IsoObject*> m_objects;
    int32_t m_chainCount = 0;
    Karvo::KSysKeyList m_information;
    IsoObject* m_chainHead = nullptr;
    IsoObject* m_chainTail = nullptr;
    ProgressFunction m_loadProgress = nullptr;
    ProgressFunction m_saveProgress = nullptr;
    Karvo::KSysArrayOf<BaseObjectHandle*> m_baseObjects;
    bool m_tableHeld = false; // the table still holds the references its reading took
};
