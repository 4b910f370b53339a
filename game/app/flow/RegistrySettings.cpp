/*
 * Serves settings from a text file in the user's configuration folder, one "subkey\name=value" per
 * line. GetDataPath asks ReadString for a configured folder, and ReadString finds the file, reads
 * it whole and searches it line by line. Nothing is cached, so an edit to the file counts at the
 * next call. Any failure on the way leaves the default, the working folder.
 */
#include "RegistrySettings.h"

#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysSearchPath.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <strings.h>

namespace
{

constexpr const char* kCompanyKey = "Software\\Orlavent Interactive\\";
constexpr const char* kPathsSubkey = "\\Paths";
// A key file bigger than this is no settings file of ours.
constexpr int32_t kMaxKeyFileSize = 64 * 1024;

struct DataKindPath
{
    const char* path;
    const char* valueName; // null: always below the working folder
};

// The row index is the kind passed to GetDataPath, so the order of rows must match the callers'
// constants.
constexpr DataKindPath kDataKinds[] = {
    {"\\data\\cfg\\keyboard_data_file.txt", nullptr},
    {"\\GUI", nullptr},
    {"\\Levels", "Levels"},
    {"\\Resource", "Resource"},
    {"\\Sounds", "Sounds"},
    {"\\Sounds", nullptr},
    {"\\Movies", "Movies"},
    {"\\Resource", nullptr},
};

std::unique_ptr<RegistrySettings> s_settings;

// An empty variable counts as unset. With neither variable usable the result is empty, which
// ReadString later takes as having no settings.
std::string ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && *config != '\0')
    {
        return std::string(config) + "/daubrix";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
    {
        return std::string(home) + "/.config/daubrix";
    }
    return {};
}

bool ReadWholeFile(const std::string& path, std::string& contents)
{
    Karvo::KSysFile file;
    if (!file.Open(path.c_str(), Karvo::KSysFile::AccessRead))
    {
        return false;
    }
    const int32_t length = file.GetLength();
    if (length < 0 || length > kMaxKeyFileSize)
    {
        Karvo::KSysLog("Settings file %s is too large; ignored\r\n", path.c_str());
        return false;
    }
    contents.resize(static_cast<size_t>(length));
    // Trims the buffer to the bytes really read, so a short read leaves no zero padding to be
    // searched.
    contents.resize(file.Read(contents.data(), static_cast<uint32_t>(length)));
    return true;
}

// The value of the line whose name matches without regard to case; false when there is none.
bool FindValue(const std::string& contents, const std::string& name, std::string& value)
{
    size_t start = 0;
    while (start < contents.size())
    {
        size_t end = contents.find('\n', start);
        // A last line without a newline still counts; start then passes the end and stops the
        // loop.
        if (end == std::string::npos)
        {
            end = contents.size();
        }
        std::string line = contents.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        const size_t equals = line.find('=');
        // Requiring '=' exactly at the name's length rules out longer names and lines without one.
        // For "Paths\Levels" it must stand at index 12. The first match wins, and the value may
        // itself contain '='.
        if (equals == name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0)
        {
            value = line.substr(equals + 1);
            return true;
        }
    }
    return false;
}

} // namespace

RegistrySettings* RegistrySettings::Get()
{
    if (!s_settings)
    {
        s_settings = std::make_unique<RegistrySettings>();
    }
    return s_settings.get();
}

void RegistrySettings::Destroy()
{
    // Pointers handed out by Get are invalid from here on; a later Get makes a new object.
    s_settings.reset();
}

RegistrySettings::RegistrySettings()
{
    SetProduct("Kerfunkles Daubrix");
}

void RegistrySettings::SetProduct(const char* name)
{
    m_product = name;
    m_keyPath = kCompanyKey;
    m_keyPath += name;
}

std::string RegistrySettings::GetKeyFilePath() const
{
    const std::string folder = ConfigFolder();
    if (folder.empty())
    {
        return {};
    }
    return folder + "/" + m_product.GetText() + ".reg";
}

bool RegistrySettings::ReadString(const char* subkey, const char* valueName,
                                  Karvo::KSysString& text)
{
    const std::string path = GetKeyFilePath();
    std::string contents;
    if (path.empty() || !ReadWholeFile(path, contents))
    {
        return false;
    }
    // Drops the leading backslash, so "\Paths" and "Levels" become "Paths\Levels", as lines in the
    // file are written.
    std::string name = subkey[0] == '\\' ? subkey + 1 : subkey;
    name += '\\';
    name += valueName;
    std::string value;
    // An empty value counts as missing, and text stays untouched on every false return.
    if (!FindValue(contents, name, value) || value.empty())
    {
        return false;
    }
    text = Karvo::KSysString(value.c_str(), static_cast<int>(value.size()));
    return true;
}

bool RegistrySettings::GetDataPath(Karvo::KSysString& path, int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kDataKinds)))
    {
        // An unknown kind leaves path as it was.
        return true;
    }
    const DataKindPath& data = kDataKinds[kind];
    Karvo::KSysString base = ".";
    Karvo::KSysString value;
    if (data.valueName != nullptr && ReadString(kPathsSubkey, data.valueName, value))
    {
        // A folder longer than a path may be would cut every name made from it.
        if (value.GetLength() >= Karvo::KSysSearchPath::NameBufferSize)
        {
            Karvo::KSysLog("Settings value %s of %d characters is longer than a path; ignored\r\n",
                           data.valueName, value.GetLength());
        }
        else
        {
            base = value;
        }
    }
    // Kind 2 gives ".\Levels" by default, or "/games\Levels" when the file sets Paths\Levels to
    // "/games".
    path = base + data.path;
    return true;
}
