/*
 * Keeps settings in a tree of values under one root table. Load opens a file through the file
 * class and passes it to LoadFromFile, where a parser fills either the root directly or a separate
 * table whose entries are then inserted into the caller's. Save writes the root alone. The typed
 * getters go through Find and leave the tree unchanged, while the setters go through FindOrCreate
 * and add what is missing.
 */
#include "Sys/KSysScript.h"

#include "Sys/KSysException.h"
#include "Sys/KSysFileReplacement.h"
#include "Sys/KSysMemoryPools.h"
#include "Sys/KSysScriptParser.h"
#include "Sys/KSysScriptWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Karvo
{

KSysScript::KSysScript() : m_fileClass(KSYS_CLASS(KSysFile))
{
    m_root.SetTable();
    m_root.SetOwner(this);
}

// The file is made in the heap pool and belongs to the caller, who deletes it.
KSysFile* KSysScript::OpenFile(const char* name)
{
    if (!m_fileClass || !m_fileClass->create)
        return nullptr;
    KSysObject* object = m_fileClass->create(kSysHeapPool);
    if (!object)
        return nullptr;
    // The file class can be set to any class record, so the type is checked before the cast below.
    if (!object->IsKindOf(KSYS_CLASS(KSysFile)))
    {
        delete object;
        return nullptr;
    }
    KSysFile* file = static_cast<KSysFile*>(object);
    if (!file->Open(name, KSysFile::AccessRead, nullptr))
    {
        delete file;
        return nullptr;
    }
    return file;
}

bool KSysScript::Load(const char* fileName, KSysScriptValue* table)
{
    KSysFile* file = OpenFile(fileName);
    if (!file)
        return false;
    LoadFromFile(file, table);
    delete file;
    return true;
}

namespace
{

// Searches depth first and compares addresses, not names or contents; the tree's own top value is
// not compared.
bool TreeHolds(const KSysScriptValue& tree, const KSysScriptValue* value)
{
    for (int index = 0; index < tree.GetChildCount(); ++index)
    {
        const KSysScriptValue* child = tree.GetChild(index);
        if (child == value || TreeHolds(*child, value))
            return true;
    }
    return false;
}

} // namespace

// m_loadTarget is null unless a table other than the root is being filled, and then nothing is
// held back.
bool KSysScript::HoldsLoadTarget(const KSysScriptValue& value) const
{
    return m_loadTarget && (&value == m_loadTarget || TreeHolds(value, m_loadTarget));
}

// A table other than the root is filled through a table of its own, which the file's defines
// cannot reach; the given table itself is kept from being replaced by a define.
bool KSysScript::LoadFromFile(KSysFile* file, KSysScriptValue* table)
{
    // Only an outermost load gets a fresh allowance; at a greater include depth the load goes on
    // with what is left, so includes cannot renew it.
    if (m_includeDepth == 0)
        m_copyAllowance = kMaxCopiedSize;
    KSysScriptParser parser(*this, file);
    if (!table || table == &m_root)
    {
        parser.Parse(m_root);
        return true;
    }
    KSysScriptValue entries;
    entries.SetOwner(this);
    entries.SetTable();
    const KSysScriptValue* outerTarget = std::exchange(m_loadTarget, table);
    parser.Parse(entries);
    m_loadTarget = outerTarget;
    for (int index = 0; index < entries.GetChildCount(); ++index)
        table->InsertChild(*entries.GetChild(index), -1);
    return true;
}

// A failed save never leaves a cut-off file: the old one stays until the new one is complete.
bool KSysScript::Save(const char* fileName)
{
    KSysFileReplacement replacement(fileName);
    if (!replacement.Open())
        return false;
    try
    {
        KSysScriptWriter(replacement.File()).WriteTable(m_root);
        replacement.Commit();
    }
    catch (KSysException* exception)
    {
        // The exception arrives as a pointer and has to be released here. Exceptions of other
        // types pass on to the caller.
        exception->Delete();
        return false;
    }
    return true;
}

KSysScriptValue* KSysScript::Find(const char* section, const char* key) const
{
    const KSysScriptValue* table = m_root.FindChild(section);
    return table ? table->FindChild(key) : nullptr;
}

KSysScriptValue* KSysScript::FindOrCreate(const char* section, const char* key)
{
    KSysScriptValue* table = m_root.FindChild(section);
    if (!table)
    {
        table = m_root.AddChild();
        table->SetName(section);
        table->SetTable();
    }
    KSysScriptValue* value = table->FindChild(key);
    if (!value)
    {
        value = table->AddChild();
        value->SetName(key);
    }
    return value;
}

int32_t KSysScript::GetInt(const char* section, const char* key, int32_t defaultValue) const
{
    const KSysScriptValue* value = Find(section, key);
    // A value of another kind counts as missing and is not converted.
    return value && value->GetKind() == KSysScriptValue::Integer ? value->GetInt() : defaultValue;
}

int32_t KSysScript::GetBlob(const char* section, const char* key, void* buffer, int32_t size) const
{
    const KSysScriptValue* value = Find(section, key);
    if (!value || value->GetKind() != KSysScriptValue::Blob)
        return 0;
    if (size == 0)
        return value->GetBlobLength();
    // A negative size is taken as 0, so nothing is copied. For a blob of 10 bytes, size 4 copies
    // and returns 4, and size 20 copies and returns 10.
    const int32_t count = std::min(value->GetBlobLength(), std::max(size, 0));
    if (count > 0)
        std::memcpy(buffer, value->GetBlobData(), static_cast<size_t>(count));
    return count;
}

void KSysScript::SetInt(const char* section, const char* key, int32_t value)
{
    FindOrCreate(section, key)->SetInt(value);
}

void KSysScript::SetBlob(const char* section, const char* key, const void* bytes, int32_t length)
{
    FindOrCreate(section, key)->SetBlob(bytes, length);
}

} // namespace Karvo
