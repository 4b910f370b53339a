/*
 * Keeps one manager between the game and the engine's sound interface, which may be null; the
 * calls then do nothing or return null. Transient samples are collected as they start and released
 * together in StopAll, which Destroy also runs. The current CD track is remembered so that the end
 * of a track can start it again. Ambient sounds are only registered and counted.
 */
#include "GameSoundManager.h"

#include "RegistrySettings.h"

#include "Snd/KSndChannel.h"
#include "Snd/KSndInterface.h"
#include "Sys/KSysLog.h"

#include <cstring>

namespace
{

// Has to equal the initial m_cdTrack and GameApp::kNoCdTrack, since the application compares the
// track it saved from here with its own constant.
constexpr int32_t kNoTrack = 6;
constexpr int kFullVolume = 100;

GameSoundManager* s_manager = nullptr;
void* s_cdNotifyWindow = nullptr;

} // namespace

void GameSoundManager::Create(Karvo::KSndInterface* soundInterface)
{
    // A second call keeps the first manager and its interface; to change the interface, Destroy
    // must come first.
    if (s_manager == nullptr)
    {
        s_manager = new GameSoundManager(soundInterface);
    }
}

void GameSoundManager::Destroy()
{
    if (s_manager != nullptr)
    {
        // Samples are released through the interface that the manager holds, so this has to happen
        // before the delete.
        s_manager->StopAll();
        delete s_manager;
        s_manager = nullptr;
    }
}

GameSoundManager* GameSoundManager::Get()
{
    return s_manager;
}

// Kept outside the manager, so it can be set before Create and survives Destroy.
void GameSoundManager::SetCdNotifyWindow(void* window)
{
    s_cdNotifyWindow = window;
}

GameSoundManager::GameSoundManager(Karvo::KSndInterface* soundInterface)
    : m_interface(soundInterface)
{
    RegistrySettings::Get()->GetDataPath(m_streamsFolder, RegistrySettings::StreamsFolder);
    m_streamsFolder += "\\";
}

bool GameSoundManager::IsOpen() const
{
    return m_interface != nullptr && m_interface->IsOpen();
}

Karvo::KSndChannel* GameSoundManager::PlaySample(int32_t, bool, int32_t, int32_t, bool)
{
    return nullptr;
}

Karvo::KSndChannel* GameSoundManager::PlayStream(const char*, bool, int32_t, int32_t, bool)
{
    return nullptr;
}

Karvo::KSndChannel* GameSoundManager::PlayTransient(const char* fileName, bool, int32_t, int32_t)
{
    if (!IsOpen())
    {
        return nullptr;
    }
    // The channel is found before the file is loaded, so nothing is loaded when there is no
    // channel to play it on.
    Karvo::KSndChannel* channel = m_interface->GetChannel(-1);
    if (channel == nullptr)
    {
        Karvo::KSysLog("SOUND:  No free channel for transient sound %s\r\n", fileName);
        return nullptr;
    }
    const Karvo::KSysString path = m_streamsFolder + fileName;
    Karvo::KSndCachedSample* sample = m_interface->LoadSample(path, nullptr);
    if (sample == nullptr)
    {
        Karvo::KSysLog("Could not load in transient sound %s\r\n", fileName);
        return nullptr;
    }
    // Recorded so that StopAll can release the sample; until then it stays loaded, even if its
    // sound has ended.
    m_transients.push_back({sample, channel});
    channel->SetLoopCount(-1);
    channel->SetVolume(kFullVolume);
    channel->PlaySample(sample);
    return channel;
}

// Three calls with the same name leave one entry in m_ambientNames and raise the emitter count by
// 3. Names are compared with case.
void GameSoundManager::AddAmbientSound(const char* fileName, int32_t, int32_t)
{
    bool known = false;
    for (const Karvo::KSysString& name : m_ambientNames)
    {
        known = known || std::strcmp(name.GetText(), fileName) == 0;
    }
    if (!known)
    {
        m_ambientNames.emplace_back(fileName);
    }
    ++m_ambientEmitters;
}

void GameSoundManager::LogAmbientStatistics()
{
    Karvo::KSysLog("SOUND: %d total ambient sounds\r\n", GetAmbientSoundCount());
    Karvo::KSysLog("SOUND: %d number of objects with ambient sounds\r\n", m_ambientEmitters);
}

void GameSoundManager::PauseAll()
{
    if (m_interface != nullptr)
    {
        m_interface->Pause();
    }
}

void GameSoundManager::ResumeAll()
{
    if (m_interface != nullptr)
    {
        m_interface->Resume();
    }
}

void GameSoundManager::StopAll()
{
    if (m_interface == nullptr)
    {
        return;
    }
    // Channels end before the samples are released, so none is still playing a sample that is
    // being freed.
    m_interface->EndAllChannels();
    for (const Transient& transient : m_transients)
    {
        m_interface->ReleaseSample(transient.sample);
    }
    m_transients.clear();
}

void GameSoundManager::PlayCdTrack(int32_t track)
{
    // Stored even without an interface, so GetCdTrack reports the requested track on a machine
    // with no sound.
    m_cdTrack = track;
    if (m_interface != nullptr)
    {
        m_interface->PlayCDTrack(track, true, s_cdNotifyWindow);
    }
}

void GameSoundManager::StopCd()
{
    if (m_interface != nullptr)
    {
        m_interface->StopCD();
    }
    // Clearing the track keeps ReplayCdTrack from restarting music that was stopped on purpose. A
    // caller that wants to resume must read GetCdTrack first.
    m_cdTrack = kNoTrack;
}

bool GameSoundManager::IsCdPlaying()
{
    return m_interface != nullptr && m_interface->IsCDPlaying();
}

void GameSoundManager::ReplayCdTrack()
{
    if (m_cdTrack != kNoTrack)
    {
        PlayCdTrack(m_cdTrack);
    }
}
