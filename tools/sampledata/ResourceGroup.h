#pragma once

// One resource group of the sample tree: its images, iso animations and base objects, written as
// the three archives the resource database opens for the group ("<group>.res", "<group>.a" and
// "<group>.o" in the resource folder, file and member names in lower case).

#include "AnimationWriter.h"
#include "BaseObjectWriter.h"
#include "Canvas.h"

#include <map>
#include <string>

namespace SampleData
{

class ResourceGroup
{
public:
    explicit ResourceGroup(std::string name);

    const std::string& Name() const { return m_name; }
    // The full resource name of a file of the group: "group\file".
    std::string ResourceName(const std::string& file) const;

    // Each takes the file name inside the group ("stand_4.img") and returns the full resource
    // name. A name added twice keeps its first contents.
    std::string AddImage(const std::string& file, const Canvas& canvas);
    // An image file made by another encoder (a plain image, say).
    std::string AddImageFile(const std::string& file, Bytes bytes);
    std::string AddAnimation(const std::string& file, const AnimationRecord& animation);
    std::string AddBaseObject(const std::string& file, const BaseObjectRecord& baseObject);
    bool HasImage(const std::string& file) const { return m_images.count(file) != 0; }

    // Writes the three archives into the folder; false when one cannot be written.
    bool Write(const std::string& folder) const;

    using Members = std::map<std::string, Bytes>;
    // An archive of the members, each with the same fixed file time; false when it cannot be
    // written.
    static bool WriteArchive(const std::string& path, const Members& members);

private:

    std::string m_name;
    Members m_images;
    Members m_animations;
    Members m_baseObjects;
};

} // namespace SampleData
