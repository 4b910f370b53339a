/*
 * Plays built-in samples by slot, streams and one-off samples by file name, looping ambient sounds
 * and CD tracks, all through one sound interface held by a single manager. The end-of-sample
 * callback only updates tables and queues finished samples; Service, called regularly, releases
 * them and refreshes the ambients. Ambient sounds need an order of calls: AddAmbientSound for the
 * emitters, LogAmbientStatistics to make the channel slots, then SetListenerPosition to start
 * those in range. ResetAmbientSounds undoes all three.
 */
#include "GameSoundManager.h"

#include "AmbientSound.h"
#include "app/flow/AppClock.h"
#include "app/flow/RegistrySettings.h"

#include "Snd/KSndChannel.h"
#include "Snd/KSndInterface.h"
#include "Sys/KSysCriticalSection.h"
#include "Sys/KSysLog.h"

#include "platform/system/Path.h"
#include "platform/system/SystemBackend.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{

// Kept squared so that range tests need no square root.
constexpr int32_t kSquaredHearingRange =
    GameSoundManager::kHearingRange * GameSoundManager::kHearingRange;
// The largest shift of the pan away from the centre, reached when a sound lies straight to the
// left or right.
constexpr double kPanSpread = 52.0;

// The position in this table is the slot number that PlaySample takes: pop01.wav is slot 0 and
// click01.wav is slot 6.
constexpr const char* kBuiltInSampleFiles[GameSoundManager::kBuiltInSampleCount] = {
    "pop01.wav",   "pop10.wav",   "pop11.wav",   "splat01.wav",
    "splat02.wav", "splat03.wav", "click01.wav",
};

GameSoundManager* s_manager = nullptr;
void* s_cdNotifyWindow = nullptr;

// Guards the manager pointer and the tables the end-of-sample callback touches. It is never
// destroyed: the sound thread may call back at any time, also while the program ends.
Karvo::KSysCriticalSection& ManagerLock()
{
    // Made on first use, so it does not depend on the order in which statics are initialised.
    static auto* const s_lock = new Karvo::KSysCriticalSection();
    return *s_lock;
}

// Holds the manager lock for a scope, so that each early return releases it.
class Locked
{
public:
    Locked() { ManagerLock().Enter(); }
    ~Locked() { ManagerLock().Leave(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

int64_t SquaredDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The result stays in 64 bits: points 100000 apart give 10,000,000,000, which compares
    // correctly with the squared range instead of wrapping.
    const int64_t dx = static_cast<int64_t>(x1) - x2;
    const int64_t dy = static_cast<int64_t>(y1) - y2;
    return dx * dx + dy * dy;
}

// What is left of volume at distance d: all of it within 1 unit, none at the hearing range.
int32_t VolumeAtDistance(int32_t volume, double d)
{
    if (d <= 1.0)
    {
        return volume;
    }
    // The volume falls off linearly: 100 becomes 75 at a quarter of the range and 0 at its end.
    // Truncation can give 0 slightly before the end, and the play methods treat that as inaudible.
    return static_cast<int32_t>(volume - d * volume / GameSoundManager::kHearingRange);
}

// Sound names come from level files and base objects: like every name from data, one must be a
// file of the sounds folder.
bool IsSoundFileName(const char* name)
{
    if (platform::system::IsSafeRelativeName(name))
    {
        return true;
    }
    Karvo::KSysLog("Sound:  Refused the sound name %s: it is not a file of the sounds folder\r\n",
                   name);
    return false;
}

} // namespace

// A second call keeps the first manager and ignores its argument. If the allocation fails the
// pointer stays null, and the other methods then do nothing.
void GameSoundManager::Create(Karvo::KSndInterface* soundInterface)
{
    if (s_manager != nullptr)
    {
        return;
    }
    // The constructor loads the samples, so it runs before the lock is taken; only the finished
    // manager is published under it.
    GameSoundManager* manager = new (std::nothrow) GameSoundManager(soundInterface);
    Locked locked;
    s_manager = manager;
}

void GameSoundManager::Destroy()
{
    GameSoundManager* manager = s_manager;
    if (manager == nullptr)
    {
        return;
    }
    // Must come while s_manager is still set, because StopAll finds the manager through it.
    StopAll();
    {
        // From here on a late callback finds no manager.
        Locked locked;
        s_manager = nullptr;
    }
    // A callback that was already running held the lock, so it has finished by the time the
    // pointer is cleared, and the manager can be deleted outside the lock.
    delete manager;
}

GameSoundManager* GameSoundManager::Get()
{
    return s_manager;
}

Karvo::KSndInterface* GameSoundManager::GetInterface()
{
    return s_manager != nullptr ? s_manager->m_interface : nullptr;
}

// Stored apart from the manager, so it can be set before Create and outlives Destroy. PlayCdTrack
// passes it on at its next call.
void GameSoundManager::SetCdNotifyWindow(void* window)
{
    s_cdNotifyWindow = window;
}

GameSoundManager::GameSoundManager(Karvo::KSndInterface* soundInterface)
    : m_interface(soundInterface)
{
    // The settings must exist before the manager is made. Both folders get a trailing backslash
    // here, so file names are appended to them directly.
    RegistrySettings::Get()->GetDataPath(m_samplesFolder, RegistrySettings::SoundsFolder);
    m_samplesFolder += "\\";
    RegistrySettings::Get()->GetDataPath(m_streamsFolder, RegistrySettings::StreamsFolder);
    m_streamsFolder += "\\";
    // Comes after the folders are set, since the sample paths are built from m_samplesFolder.
    LoadBuiltInSamples();
}

// Releases the built-in samples and frees the ambients. Transient samples are not handled here;
// Destroy runs StopAll first for them.
GameSoundManager::~GameSoundManager()
{
    FreeAmbients();
    if (IsOpen())
    {
        for (Karvo::KSndCachedSample*& sample : m_samples)
        {
            if (sample != nullptr)
            {
                m_interface->ReleaseSample(sample);
                sample = nullptr;
            }
        }
    }
}

bool GameSoundManager::IsOpen() const
{
    return m_interface != nullptr && m_interface->IsOpen();
}

void GameSoundManager::LoadBuiltInSamples()
{
    if (!IsOpen())
    {
        return;
    }
    for (int32_t slot = 0; slot < kBuiltInSampleCount; ++slot)
    {
        LoadBuiltInSample(slot, kBuiltInSampleFiles[slot]);
    }
}

void GameSoundManager::LoadBuiltInSample(int32_t slot, const char* file)
{
    const Karvo::KSysString path = m_samplesFolder + file;
    m_samples[slot] = m_interface->LoadSample(path, nullptr);
    // A failed load leaves the slot null, which PlaySample treats as silent, and the loop goes on
    // with the next file.
    if (m_samples[slot] == nullptr)
    {
        Karvo::KSysLog("ERROR: Could not load in sound file %s \r\n", path.GetText());
    }
}

int32_t GameSoundManager::Attenuate(int32_t volume, int32_t x, int32_t y) const
{
    // Without a listener there is no distance to measure, so the volume is left whole.
    if (m_listenerX == nullptr || m_listenerY == nullptr)
    {
        return volume;
    }
    const int64_t squared = SquaredDistance(x, y, *m_listenerX, *m_listenerY);
    // Compared while still squared, so that the root is taken only for sounds in range.
    if (squared > kSquaredHearingRange)
    {
        return 0;
    }
    return VolumeAtDistance(volume, std::sqrt(static_cast<double>(squared)));
}

// Gives the full volume to a sound without a position, or while no listener is set; otherwise the
// full volume reduced by distance.
int32_t GameSoundManager::VolumeAt(bool positional, int32_t x, int32_t y) const
{
    const bool listening = m_listenerX != nullptr && m_listenerY != nullptr;
    return positional && listening ? Attenuate(kFullVolume, x, y) : kFullVolume;
}

// Plays a preloaded sample and returns its channel. The slot and the volume are checked before a
// channel is requested, so an empty slot or a sound out of hearing takes none.
Karvo::KSndChannel* GameSoundManager::PlaySample(int32_t slot, bool positional, int32_t x,
                                                 int32_t y, bool loop)
{
    Locked locked;
    GameSoundManager* self = s_manager;
    if (self == nullptr || !self->IsOpen())
    {
        return nullptr;
    }
    // A slot that holds no sample plays nothing and takes no channel.
    if (slot < 0 || slot >= kSampleSlots || self->m_samples[slot] == nullptr)
    {
        return nullptr;
    }
    const int32_t volume = self->VolumeAt(positional, x, y);
    if (volume == 0)
    {
        return nullptr;
    }
    Karvo::KSndChannel* channel = self->m_interface->GetChannel(-1);
    if (channel == nullptr)
    {
        Karvo::KSysLog("Sound:  Could not play in-memory sample %d, due to no channels\r\n", slot);
        return nullptr;
    }
    // Set before playing starts, so that the end of even a very short sample is reported.
    channel->SetSampleEndCallback(&GameSoundManager::OnSampleEnd);
    // A loop count of 0 is used for looping and -1 for playing without a loop.
    channel->SetLoopCount(loop ? 0 : -1);
    if (positional)
    {
        channel->SetVolume(volume);
    }
    if (channel->PlaySample(self->m_samples[slot]))
    {
        // OnSampleEnd looks for this channel to clear the slot. The lock is still held, so a
        // callback on another thread waits until the channel is recorded.
        self->m_sampleChannels[slot] = channel;
    }
    return self->m_sampleChannels[slot];
}

// Plays a file of the streams folder without loading it as a sample. The channel is entered in no
// table here, so the caller keeps track of it, as UpdateAmbient does in its own slot.
Karvo::KSndChannel* GameSoundManager::PlayStream(const char* fileName, bool positional, int32_t x,
                                                 int32_t y, bool loop)
{
    GameSoundManager* self = s_manager;
    if (self == nullptr || !self->IsOpen() || fileName == nullptr || !IsSoundFileName(fileName))
    {
        return nullptr;
    }
    const Karvo::KSysString path = self->m_streamsFolder + fileName;
    Karvo::KSndChannel* channel = self->m_interface->GetChannel(-1);
    if (channel == nullptr)
    {
        Karvo::KSysLog("Sound:  Could not find channel to play stream sound %s\r\n", fileName);
        return nullptr;
    }
    const int32_t volume = self->VolumeAt(positional, x, y);
    if (volume == 0)
    {
        return nullptr;
    }
    channel->SetSampleEndCallback(&GameSoundManager::OnSampleEnd);
    channel->SetLoopCount(loop ? 0 : -1);
    channel->SetVolume(volume);
    channel->PlayStreamFile(path);
    return channel;
}

// Loads a file as a sample for a single playing. The sample passes from m_transients to
// m_finishedTransients when OnSampleEnd reports its channel, and Service then releases it. The
// file comes from the streams folder, not the folder of the built-in samples.
Karvo::KSndChannel* GameSoundManager::PlayTransient(const char* fileName, bool positional,
                                                    int32_t x, int32_t y)
{
    Locked locked;
    GameSoundManager* self = s_manager;
    if (self == nullptr || !self->IsOpen() || fileName == nullptr || !IsSoundFileName(fileName))
    {
        return nullptr;
    }
    Karvo::KSndChannel* channel = self->m_interface->GetChannel(-1);
    if (channel == nullptr)
    {
        Karvo::KSysLog("SOUND:  No free channel for transient sound %s\r\n", fileName);
        return nullptr;
    }
    const int32_t volume = self->VolumeAt(positional, x, y);
    if (volume == 0)
    {
        return nullptr;
    }
    Karvo::KSndCachedSample* sample =
        self->m_interface->LoadSample(self->m_streamsFolder + fileName, nullptr);
    if (sample == nullptr)
    {
        Karvo::KSysLog("Could not load in transient sound %s\r\n", fileName);
        return nullptr;
    }
    // Entered before playing starts, so that OnSampleEnd can find the sample by its channel
    // however soon it ends.
    self->m_transients.Add({sample, channel});
    channel->SetSampleEndCallback(&GameSoundManager::OnSampleEnd);
    channel->SetLoopCount(-1);
    channel->SetVolume(volume);
    channel->PlaySample(sample);
    return channel;
}

void GameSoundManager::PauseAll()
{
    if (Karvo::KSndInterface* soundInterface = GetInterface())
    {
        soundInterface->Pause();
    }
}

void GameSoundManager::ResumeAll()
{
    if (Karvo::KSndInterface* soundInterface = GetInterface())
    {
        soundInterface->Resume();
    }
}

// Silences everything and releases the transient samples, but keeps the ambient sounds and their
// slots. The next ambient update therefore starts those in range again.
void GameSoundManager::StopAll()
{
    Locked locked;
    GameSoundManager* self = s_manager;
    if (self == nullptr || self->m_interface == nullptr)
    {
        return;
    }
    // Channels end first, so that no sample is released while one still plays it.
    self->m_interface->EndAllChannels();
    // A transient sits in this list if its end has not been reported, or in the finished list if
    // it has; both are emptied.
    while (!self->m_transients.IsEmpty())
    {
        const Transient transient = self->m_transients[0];
        self->m_transients.RemoveAt(0);
        self->m_interface->ReleaseSample(transient.sample);
    }
    self->ReleaseFinishedTransients();
    for (Karvo::KSndChannel*& channel : self->m_sampleChannels)
    {
        channel = nullptr;
    }
    for (int32_t index = 0; index < self->m_ambientChannels.GetSize(); ++index)
    {
        self->m_ambientChannels[index] = nullptr;
    }
}

// Both callers hold the manager lock, which is needed because OnSampleEnd appends to the same
// list.
void GameSoundManager::ReleaseFinishedTransients()
{
    while (!m_finishedTransients.IsEmpty())
    {
        m_interface->ReleaseSample(m_finishedTransients.RemoveHead().sample);
    }
}

// Does the regular upkeep: ambients are refreshed once at least kAmbientInterval has passed since
// their last update, while finished transients are released on each call.
void GameSoundManager::Service()
{
    Locked locked;
    GameSoundManager* self = s_manager;
    if (self == nullptr || !self->IsOpen())
    {
        return;
    }
    if (GetAppTime() - self->m_lastAmbientUpdate >= kAmbientInterval)
    {
        self->UpdateAmbients();
    }
    self->ReleaseFinishedTransients();
}

// Finds the ended channel among the sample slots first, then among the transients, and stops at
// the first match. A channel in neither, such as a stream's, is ignored.
void GameSoundManager::OnSampleEnd(Karvo::KSndChannel* channel)
{
    Locked locked;
    GameSoundManager* self = s_manager;
    if (self == nullptr)
    {
        return;
    }
    for (Karvo::KSndChannel*& sampleChannel : self->m_sampleChannels)
    {
        if (sampleChannel == channel)
        {
            sampleChannel = nullptr;
            return;
        }
    }
    for (int32_t index = 0; index < self->m_transients.GetSize(); ++index)
    {
        if (self->m_transients[index].channel == channel)
        {
            // Released on the main thread, by the next Service.
            self->m_finishedTransients.AddTail(self->m_transients[index]);
            // The loop ends right after the removal, so the shifted indexes behind it do not
            // matter.
            self->m_transients.RemoveAt(index);
            return;
        }
    }
}

// Emitters with the same name share one AmbientSound, so three objects using one file need a
// single channel. Names are compared with case, so a different spelling makes a separate sound.
void GameSoundManager::AddAmbientSound(const char* name, int32_t x, int32_t y)
{
    GameSoundManager* self = s_manager;
    if (self == nullptr || name == nullptr || !IsSoundFileName(name))
    {
        return;
    }
    for (int32_t index = 0; index < self->m_ambientSounds.GetSize(); ++index)
    {
        AmbientSound* sound = self->m_ambientSounds[index];
        if (std::strcmp(sound->GetName().GetText(), name) == 0)
        {
            sound->AddPosition(x, y);
            return;
        }
    }
    auto* sound = new AmbientSound(name);
    sound->AddPosition(x, y);
    // The index in this array also selects the slot in m_ambientChannels. A sound added after the
    // slots were made stays silent until LogAmbientStatistics runs again.
    self->m_ambientSounds.Add(sound);
}

int32_t GameSoundManager::GetAmbientEmitterCount() const
{
    int32_t count = 0;
    for (int32_t index = 0; index < m_ambientSounds.GetSize(); ++index)
    {
        count += m_ambientSounds[index]->GetEmitterCount();
    }
    return count;
}

// Returns null for an index without a slot as well as for a sound that is not playing.
Karvo::KSndChannel* GameSoundManager::GetAmbientChannel(int32_t index) const
{
    return index >= 0 && index < m_ambientChannels.GetSize() ? m_ambientChannels[index] : nullptr;
}

// Besides logging, this makes one channel slot for each ambient sound, without which UpdateAmbient
// returns early. It belongs after the last AddAmbientSound.
void GameSoundManager::LogAmbientStatistics()
{
    GameSoundManager* self = s_manager;
    if (self == nullptr)
    {
        return;
    }
    // Emptied first, so that the slots are made anew and not carried over from an earlier call.
    self->m_ambientChannels.SetSize(0);
    self->m_ambientChannels.SetSize(self->m_ambientSounds.GetSize());
    Karvo::KSysLog("SOUND: %d total ambient sounds\r\n", self->GetAmbientSoundCount());
    Karvo::KSysLog("SOUND: %d number of objects with ambient sounds\r\n",
                   self->GetAmbientEmitterCount());
}

// Keeps the pointers, not the values, so the listener's later moves are followed without another
// call. Both integers must stay valid until ResetAmbientSounds or ClearAmbients drops the
// pointers, or others replace them.
void GameSoundManager::SetListenerPosition(const int32_t* x, const int32_t* y)
{
    GameSoundManager* self = s_manager;
    if (self == nullptr)
    {
        return;
    }
    self->m_listenerX = x;
    self->m_listenerY = y;
    self->UpdateAmbients();
}

void GameSoundManager::UpdateAmbients()
{
    const bool listening = m_listenerX != nullptr && m_listenerY != nullptr;
    if (IsOpen() && listening)
    {
        for (int32_t index = 0; index < m_ambientSounds.GetSize(); ++index)
        {
            UpdateAmbient(index);
        }
    }
    // Written even when nothing could be updated, so Service waits a full interval before it tries
    // again.
    m_lastAmbientUpdate = GetAppTime();
}

void GameSoundManager::UpdateAmbient(int32_t index)
{
    // Ambient sounds play only once LogAmbientStatistics has made their channel slots.
    if (index >= m_ambientChannels.GetSize())
    {
        return;
    }
    AmbientSound& sound = *m_ambientSounds[index];
    // A reference, so that starting or ending the sound below changes the slot itself.
    Karvo::KSndChannel*& channel = m_ambientChannels[index];
    sound.FindNearest(*m_listenerX, *m_listenerY);
    // At exactly the hearing range the volume would be 0, so the channel is ended there and
    // becomes free for other sounds.
    if (sound.GetNearestDistance() >= kSquaredHearingRange)
    {
        if (channel != nullptr)
        {
            channel->End();
            channel = nullptr;
        }
        return;
    }
    if (channel == nullptr)
    {
        // Started as a looping sound without a position, because its volume and pan are set below
        // from the nearest emitter, at this and each later update.
        channel = PlayStream(sound.GetName().GetText(), false, 0, 0, true);
    }
    if (channel == nullptr)
    {
        platform::system::Backend().DebugOutput(
            "SOUND -- Couldn't find channel to play ambient sound\r\n");
        return;
    }
    const double d = std::sqrt(static_cast<double>(sound.GetNearestDistance()));
    int32_t pan = kCentrePan;
    // Within 1 unit the sound stays centred, which also avoids dividing by zero when the listener
    // stands on the emitter.
    if (d > 1.0)
    {
        // An emitter 30 to the right and 40 down is 50 away, so the pan moves 52 x 30 / 50 = 31.2
        // from the centre. One straight above or below leaves it centred.
        pan = static_cast<int32_t>(kCentrePan +
                                   kPanSpread * (sound.GetNearestX() - *m_listenerX) / d);
    }
    channel->SetVolume(VolumeAtDistance(kFullVolume, d));
    channel->SetPan(pan);
}

void GameSoundManager::ResetAmbientSounds()
{
    // Comes first, because ClearAmbients drops the channel pointers without ending the channels.
    StopAll();
    ClearAmbients();
}

void GameSoundManager::ClearAmbients()
{
    Locked locked;
    GameSoundManager* self = s_manager;
    if (self == nullptr)
    {
        return;
    }
    // Dropped so that no later update reads coordinates that may be gone.
    self->m_listenerX = nullptr;
    self->m_listenerY = nullptr;
    self->m_lastAmbientUpdate = 0;
    for (Karvo::KSndChannel*& channel : self->m_sampleChannels)
    {
        channel = nullptr;
    }
    self->FreeAmbients();
}

// Deletes the ambient sounds, which the manager owns, and empties both arrays together so that
// their indexes keep matching.
void GameSoundManager::FreeAmbients()
{
    for (int32_t index = 0; index < m_ambientSounds.GetSize(); ++index)
    {
        delete m_ambientSounds[index];
    }
    m_ambientSounds.RemoveAll();
    m_ambientChannels.RemoveAll();
}

void GameSoundManager::PlayCdTrack(int32_t track)
{
    GameSoundManager* self = s_manager;
    if (self == nullptr)
    {
        return;
    }
    // Remembered even without an interface, so that GetCdTrack and ReplayCdTrack know the wanted
    // track.
    self->m_cdTrack = track;
    if (self->m_interface != nullptr)
    {
        self->m_interface->PlayCDTrack(track, true, s_cdNotifyWindow);
    }
}

void GameSoundManager::StopCd()
{
    GameSoundManager* self = s_manager;
    if (self == nullptr)
    {
        return;
    }
    if (self->m_interface != nullptr)
    {
        self->m_interface->StopCD();
    }
    // Forgetting the track keeps ReplayCdTrack from starting it again after a deliberate stop.
    self->m_cdTrack = kNoCdTrack;
}

bool GameSoundManager::IsCdPlaying()
{
    Karvo::KSndInterface* soundInterface = GetInterface();
    return soundInterface != nullptr && soundInterface->IsCDPlaying();
}

// Starts the remembered track from PlayCdTrack again, and does nothing after StopCd or without a
// manager.
void GameSoundManager::ReplayCdTrack()
{
    const int32_t track = GetCdTrack();
    if (track != kNoCdTrack)
    {
        PlayCdTrack(track);
    }
}

int32_t GameSoundManager::GetCdTrack()
{
    return s_manager != nullptr ? s_manager->m_cdTrack : kNoCdTrack;
}
