/*
 * Encodes each item as it is added and keeps the bytes in one of three maps keyed by lower-case
 * file name; Write then turns each map into an archive of its own. The Add methods return the full
 * resource name, which callers put into the records that refer to the item, so an image is added
 * before the animation that shows it. The maps are sorted, so the order of adding does not change
 * the order of the members.
 */
#include "ResourceGroup.h"

#include "RunEncoder.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysException.h"

#include <algorithm>
#include <cctype>

namespace SampleData
{

namespace
{

// Every member carries this file time (2000-01-01), so that the archives come out the same on
// every run.
constexpr uint64_t kMemberTime = 125911584000000000ull;

std::string Lowered(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

ResourceGroup::ResourceGroup(std::string name) : m_name(Lowered(std::move(name))) {}

std::string ResourceGroup::ResourceName(const std::string& file) const
{
    return m_name + "\\" + Lowered(file);
}

std::string ResourceGroup::AddImage(const std::string& file, const Canvas& canvas)
{
    m_images.emplace(Lowered(file), EncodeRunImage(canvas));
    return ResourceName(file);
}

std::string ResourceGroup::AddImageFile(const std::string& file, Bytes bytes)
{
    m_images.emplace(Lowered(file), std::move(bytes));
    return ResourceName(file);
}

std::string ResourceGroup::AddAnimation(const std::string& file, const AnimationRecord& animation)
{
    m_animations.emplace(Lowered(file), WriteAnimation(animation));
    return ResourceName(file);
}

std::string ResourceGroup::AddBaseObject(const std::string& file,
                                         const BaseObjectRecord& baseObject)
{
    m_baseObjects.emplace(Lowered(file), WriteBaseObject(baseObject));
    return ResourceName(file);
}

bool ResourceGroup::Write(const std::string& folder) const
{
    const std::string base = folder + "/" + m_name;
    // Stops at the first archive that fails and leaves those already written in place. A group
    // without animations still gets its ".a" archive, with no members.
    return WriteArchive(base + ".res", m_images) && WriteArchive(base + ".a", m_animations) &&
           WriteArchive(base + ".o", m_baseObjects);
}

bool ResourceGroup::WriteArchive(const std::string& path, const Members& members)
{
    Karvo::KSysDDRVArchive archive(20);
    try
    {
        if (!archive.Create(path.c_str()))
        {
            return false;
        }
        for (const auto& [name, bytes] : members)
        {
            Karvo::KSysDataFile file;
            if (!archive.OpenMemberForWrite(name.c_str(), &file, &kMemberTime))
            {
                return false;
            }
            file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
            file.Close();
        }
        return archive.Close();
    }
    catch (Karvo::KSysException* exception)
    {
        // The engine throws exceptions by pointer, so the handler has to release the object
        // itself.
        exception->Delete();
        return false;
    }
}

} // namespace SampleData
