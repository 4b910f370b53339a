#pragma once

#include "Sys/KSysString.h"

#include <cstdint>
#include <string>

// Where the installation's data folders lie. The settings key of the installation is a text file
// of named values, "<product>.reg" in $XDG_CONFIG_HOME/daubrix/ (~/.config/daubrix/ when that is
// unset or empty), one value a line: "Paths\Levels=/srv/daubrix". A value that is missing or
// empty counts as not read.
class RegistrySettings
{
public:
    // Data kinds of GetDataPath.
    enum DataKind : int32_t
    {
        KeyMapFile = 0,
        GuiFolder = 1,
        LevelsFolder = 2,
        ResourceFolder = 3,
        SoundsFolder = 4,
        StreamsFolder = 5,
        MoviesFolder = 6,
        BuiltInResourceFolder = 7,
    };

    // The one settings object, made on first use.
    static RegistrySettings* Get();
    static void Destroy();

    RegistrySettings();

    // Product name and key path: "Software\Orlavent Interactive\" followed by the name.
    void SetProduct(const char* name);
    const Karvo::KSysString& GetProduct() const { return m_product; }
    const Karvo::KSysString& GetKeyPath() const { return m_keyPath; }

    // path = the base folder followed by the kind's path; kinds 2, 3, 4 and 6 take their base
    // from the settings, the others from the working folder ("."). True; a kind outside 0..7
    // leaves path unchanged.
    bool GetDataPath(Karvo::KSysString& path, int32_t kind);
    // Reads a value of the subkey ("\Paths") of the key; true when it was read and not empty.
    bool ReadString(const char* subkey, const char* valueName, Karvo::KSysString& text);

    // The host path of the file that holds the key, or empty when there is no home folder.
    std::string GetKeyFilePath() const;

private:
    Karvo::KSysString m_product;
    Karvo::KSysString m_keyPath;
};
