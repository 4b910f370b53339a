// The game object's key map: which action each physical key and mouse button triggers.

#include "Game.h"
#include "app/flow/RegistrySettings.h"

#include "Sys/KSysException.h"
#include "Sys/KSysFile.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{

// A key map holds a few dozen pairs; a larger file is read up to here.
constexpr uint32_t kMaxKeyMapBytes = 64 * 1024;

constexpr int32_t kDefaultSelfBound[] = {200, 208, 203, 205, 201, 209, 207, 199, 50, 20, 57, 1};

// The whole file, or false when it does not open.
bool ReadKeyMapFile(std::string& text)
{
    Karvo::KSysString path;
    RegistrySettings::Get()->GetDataPath(path, RegistrySettings::KeyMapFile);
    Karvo::KSysFile file;
    if (!file.Open(path, Karvo::KSysFile::AccessRead))
    {
        return false;
    }
    try
    {
        char buffer[4096];
        uint32_t count = 0;
        while (text.size() < kMaxKeyMapBytes && (count = file.Read(buffer, sizeof(buffer))) > 0)
        {
            text.append(buffer, count);
        }
    }
    catch (Karvo::KSysException* exception)
    {
        // What was read before the fault still counts, as the pairs before a bad pair do.
        exception->Delete();
    }
    file.Close();
    return true;
}

// One decimal integer after optional white space, as "%d" reads it; false when there is none or
// it does not fit 32 bits.
bool ReadInteger(const char*& cursor, int32_t& value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(cursor, &end, 10);
    if (end == cursor || errno == ERANGE || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    value = static_cast<int32_t>(number);
    cursor = end;
    return true;
}

} // namespace

void Game::LoadKeyMap()
{
    m_keyMap.RemoveAll();
    std::string text;
    if (!ReadKeyMapFile(text))
    {
        for (const int32_t key : kDefaultSelfBound)
        {
            m_keyMap[key] = key;
        }
        m_keyMap[kMouseLeft] = kFireAction;
        m_keyMap[kMouseRight] = kSecondButtonAction;
        return;
    }
    const char* cursor = text.c_str();
    int32_t key = 0;
    int32_t action = 0;
    while (ReadInteger(cursor, key) && ReadInteger(cursor, action))
    {
        m_keyMap[key] = action;
    }
}

bool Game::LookupKey(int32_t key, int32_t& action) const
{
    return m_keyMap.Lookup(key, action);
}

void Game::BindKey(int32_t key, int32_t action)
{
    for (auto* assoc = m_keyMap.GetFirstAssoc(); assoc != nullptr;
         assoc = m_keyMap.GetNextAssoc(assoc))
    {
        if (assoc->value == action)
        {
            m_keyMap.RemoveKey(assoc->key);
            break;
        }
    }
    m_keyMap[key] = action;
}

bool Game::GetKeyForAction(int32_t& key, int32_t action) const
{
    for (const auto* assoc = m_keyMap.GetFirstAssoc(); assoc != nullptr;
         assoc = m_keyMap.GetNextAssoc(assoc))
    {
        if (assoc->value == action)
        {
            key = assoc->key;
            return true;
        }
    }
    key = kUnbound;
    return false;
}
