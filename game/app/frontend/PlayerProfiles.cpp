// The profile list, the shared settings and the profile file "PlayerProfile.txt".

#include "PlayerProfile.h"
#include "ProfileFile.h"
#include "app/match/Game.h"
#include "app/sound/GameSoundManager.h"

#include "Snd/KSndInterface.h"
#include "Sys/KSysException.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysFileException.h"
#include "Sys/KSysFileReplacement.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysScriptToken.h"
#include "Sys/KSysScriptTokenizer.h"

#include <cstring>

namespace
{

// The actions whose keys the file keeps, in file order.
constexpr int32_t kSavedActions[] = {
    Game::kFireAction, Game::kSecondButtonAction, 57, 200, 208, 203, 205, 50, 20,
};

ProfileSettings s_settings;
// Owns the profiles: each is made with new and deleted in DeleteProfile or FreeProfiles.
Karvo::KSysListOf<PlayerProfile*> s_profiles{10};
// Points at a profile in the list without owning it, so it must be cleared whenever that profile
// is deleted.
PlayerProfile* s_current = nullptr;
CurrentLevelResult s_currentLevel;
// The file is there but was not read whole: it is not written over in this run.
bool s_fileKept = false;

void KeepProfileFile()
{
    s_fileKept = true;
    Karvo::KSysLog("Could not read our player profile file whole, it is kept as it is and the "
                   "profiles are not saved\r\n");
}

void ApplyVolumes()
{
    // Without a sound interface the volumes simply stay in the settings.
    if (Karvo::KSndInterface* sound = GameSoundManager::GetInterface())
    {
        sound->SetMasterVolume(s_settings.masterVolume);
        sound->SetCDVolume(s_settings.cdVolume);
    }
}

// Returns the node and not the profile, so that DeleteProfile can unlink it. The name goes to
// strcmp and must not be null.
Karvo::KSysListOf<PlayerProfile*>::Node* FindProfile(const char* name)
{
    for (auto* node = s_profiles.GetHead(); node != nullptr; node = node->next)
    {
        if (std::strcmp(node->value->GetName().GetText(), name) == 0)
        {
            return node;
        }
    }
    return nullptr;
}

} // namespace

ProfileSettings& GetProfileSettings()
{
    return s_settings;
}

bool ReadProfileSettings(Karvo::KSysScriptTokenizer& tokenizer)
{
    Game* game = Game::Get();
    // The values are told apart by position alone, so this order must match WriteProfileSettings.
    s_settings.seeThrough = ReadProfileNumber(tokenizer) != 0;
    s_settings.layerOption = ReadProfileNumber(tokenizer) != 0;
    s_settings.animatedPortraits = ReadProfileNumber(tokenizer) != 0;
    s_settings.cdVolume = ReadProfileNumber(tokenizer);
    s_settings.masterVolume = ReadProfileNumber(tokenizer);
    // The game object keeps its own copies of these options, so they are passed on as soon as they
    // are read.
    game->m_seeThrough = s_settings.seeThrough;
    game->m_layerOption = s_settings.layerOption;
    game->m_animatedPortraits = s_settings.animatedPortraits;
    if (Karvo::KSndInterface* sound = GameSoundManager::GetInterface())
    {
        sound->SetCDVolume(s_settings.cdVolume);
        sound->SetMasterVolume(s_settings.masterVolume);
    }
    for (const int32_t action : kSavedActions)
    {
        // The file holds only the key; its action comes from the place in kSavedActions.
        // Reordering that table would give the keys of existing files to other actions.
        game->BindKey(ReadProfileNumber(tokenizer), action);
    }
    // The first player's name is on the next line.
    char rest[kProfileLineSize];
    tokenizer.ReadLine(rest, sizeof(rest));
    return true;
}

bool WriteProfileSettings(Karvo::KSysFile& file)
{
    WriteProfileNumber(file, s_settings.seeThrough ? 1 : 0);
    WriteProfileNumber(file, s_settings.layerOption ? 1 : 0);
    WriteProfileNumber(file, s_settings.animatedPortraits ? 1 : 0);
    WriteProfileNumber(file, s_settings.cdVolume);
    WriteProfileNumber(file, s_settings.masterVolume);
    for (const int32_t action : kSavedActions)
    {
        // Starts as unbound so that a number is written for each action even if the lookup leaves
        // it alone; a skipped one would shift everything read after it.
        int32_t key = Game::kUnbound;
        Game::Get()->GetKeyForAction(key, action);
        WriteProfileNumber(file, key);
    }
    return true;
}

bool LoadProfiles()
{
    s_fileKept = false;
    Karvo::KSysScriptTokenizer tokenizer;
    Karvo::KSysFileException error;
    if (!tokenizer.Open(kProfileFileName, &error))
    {
        Karvo::KSysLog("Could not open  PlayerProfile.txt");
        // A file that is missing is no loss; one that is there but refused is kept.
        if (error.GetCause() != Karvo::KSysFileException::FileNotFound)
        {
            KeepProfileFile();
        }
        return false;
    }
    Karvo::KSysScriptToken token;
    if (tokenizer.NextToken(token) == Karvo::KSysScriptToken::EndOfFile)
    {
        // Asked before the file is closed, to tell an empty file from one that could not be read.
        // An empty one also returns false, but may be written over later.
        const bool failed = tokenizer.HasReadFailed();
        tokenizer.Close();
        if (failed)
        {
            KeepProfileFile();
        }
        return false;
    }
    // The token tested for the end of the file is the first setting, so it must go back before the
    // settings are read.
    tokenizer.PushBack(token);
    ReadProfileSettings(tokenizer);
    for (;;)
    {
        auto* profile = new PlayerProfile();
        // The loop ends with the first record that does not start properly, which is the normal
        // way to reach the end; that unused profile is deleted.
        if (!profile->ReadFromFile(tokenizer))
        {
            delete profile;
            break;
        }
        // Appended to whatever the list already holds, so a second load without FreeProfiles would
        // leave each player in it twice.
        s_profiles.AddTail(profile);
    }
    // A read error looks like the end of the file to the loop above, so this is what separates a
    // whole file from a broken one.
    const bool failed = tokenizer.HasReadFailed();
    tokenizer.Close();
    if (failed)
    {
        KeepProfileFile();
        return false;
    }
    return true;
}

bool SaveProfiles()
{
    // Fetched first because each profile writes the shared value into its record. It is brought up
    // to date even when the file is then left alone.
    s_settings.controlSystem = Game::Get()->m_controlSystem;
    if (s_fileKept)
    {
        Karvo::KSysLog("Our player profile file was not read whole and is left as it was\r\n");
        return false;
    }
    try
    {
        // Lives inside the try block, so a write that throws leaves before Commit and the
        // temporary file does not replace the old one.
        Karvo::KSysFileReplacement replacement(kProfileFileName);
        if (!replacement.Open())
        {
            Karvo::KSysLog("Could not open our player profile file for writing\r\n");
            return false;
        }
        WriteProfileSettings(replacement.File());
        for (auto* node = s_profiles.GetHead(); node != nullptr; node = node->next)
        {
            node->value->WriteToFile(replacement.File());
        }
        // Comes after the last record, since this is the step that puts the new file in place of
        // the old.
        replacement.Commit();
    }
    catch (Karvo::KSysException* exception)
    {
        // The old file stays as it was.
        Karvo::KSysLog("Could not write our player profile file\r\n");
        // The exception is caught as a pointer, so the handler has to release it, through its own
        // Delete.
        exception->Delete();
        return false;
    }
    // With an empty list the settings have been written, yet the result is false.
    return !s_profiles.IsEmpty();
}

bool FreeProfiles()
{
    while (!s_profiles.IsEmpty())
    {
        delete s_profiles.RemoveHead();
    }
    // Its profile has just been deleted with the rest of the list.
    s_current = nullptr;
    s_fileKept = false;
    return true;
}

bool AddProfile(const char* name)
{
    // The name is not compared with those in the list. A second profile of the same name would
    // stay behind the first, which is the one FindProfile returns; SelectProfile therefore
    // searches before it adds.
    s_profiles.AddTail(new PlayerProfile(name));
    return true;
}

void DeleteProfile(const char* name)
{
    auto* node = FindProfile(name);
    if (node == nullptr)
    {
        return;
    }
    // Taken out of the node first, because the node cannot be used once it is removed from the
    // list.
    PlayerProfile* profile = node->value;
    s_profiles.RemoveNode(node);
    if (profile == s_current)
    {
        s_current = nullptr;
    }
    delete profile;
}

bool SelectProfile(const char* name)
{
    if (auto* node = FindProfile(name))
    {
        s_current = node->value;
        ApplyVolumes();
        // The system is the shared one, not one kept for this player: after loading two records
        // with systems 0 and 2, selecting either player applies 2.
        Game::Get()->SetControlSystem(s_settings.controlSystem);
        return true;
    }
    AddProfile(name);
    // AddProfile appends, so the new profile is the tail.
    s_current = s_profiles.GetTail()->value;
    Game::Get()->SetControlSystem(s_settings.controlSystem);
    return false;
}

bool SetCurrentLevelResult(const char* name, int32_t score)
{
    // Stays until the next call replaces it; PlayerProfile::RecordLevelResult reads it once the
    // match is won.
    s_currentLevel.name = name;
    s_currentLevel.score = score;
    return true;
}

const CurrentLevelResult& GetCurrentLevelResult()
{
    return s_currentLevel;
}

PlayerProfile* GetCurrentProfile()
{
    // Null until SelectProfile is called, and again after the current profile is deleted or the
    // list is freed.
    return s_current;
}

const Karvo::KSysListOf<PlayerProfile*>& GetProfiles()
{
    return s_profiles;
}
