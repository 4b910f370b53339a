/*
 * Channels and the interface write to one shared log, so the order of lines shows the order of
 * calls across them. A channel reaches that log through a reference to its owner, which also
 * creates and owns the channels. Playing marks a channel busy, and End or Finish frees it, which
 * decides what GetChannel hands out next. A stream file is closed and deleted by the channel only
 * as the flags given to PlayStream say.
 */
#include "FakeSound.h"

#include <algorithm>

FakeChannel::FakeChannel(FakeSoundInterface& owner, int index) : m_owner(owner), m_index(index)
{
    m_interface = &owner;
}

FakeChannel::~FakeChannel()
{
    DropStream();
}

void FakeChannel::Record(const std::string& line) const
{
    m_owner.log.push_back("channel " + std::to_string(m_index) + " " + line);
}

// Closes before it deletes, and clears the pointer so that a second call does nothing. The two
// flags belong to the file held now.
void FakeChannel::DropStream()
{
    if (m_streamFile != nullptr)
    {
        if (m_closeStreamFile)
        {
            m_streamFile->Close();
        }
        if (m_deleteStreamFile)
        {
            delete m_streamFile;
        }
        m_streamFile = nullptr;
    }
}

bool FakeChannel::PlayStream(Karvo::KSysFile* file, bool closeWhenDone, bool deleteWhenDone)
{
    // Must come before the fields change, or the old file would be lost and the new flags applied
    // to it.
    DropStream();
    m_streamFile = file;
    m_closeStreamFile = closeWhenDone;
    m_deleteStreamFile = deleteWhenDone;
    m_currentSample = nullptr;
    playing = file->GetFileName().GetText();
    busy = true;
    Record("stream " + playing);
    return true;
}

bool FakeChannel::PlaySample(Karvo::KSndCachedSample* sample)
{
    DropStream();
    m_currentSample = sample;
    playing = sample != nullptr ? sample->GetName().GetText() : "(none)";
    busy = true;
    Record("sample " + playing);
    return sample != nullptr;
}

void FakeChannel::End()
{
    // Ending an idle channel leaves no line in the log.
    if (busy)
    {
        Record("end");
    }
    busy = false;
    DropStream();
}

void FakeChannel::SetVolume(int volume)
{
    m_volume = volume;
    Record("volume " + std::to_string(volume));
}

void FakeChannel::SetPan(int pan)
{
    m_pan = pan;
    Record("pan " + std::to_string(pan));
}

void FakeChannel::SetLoopCount(int count)
{
    m_loopCount = count;
    Record("loop " + std::to_string(count));
}

void FakeChannel::Finish()
{
    // Cleared before the callback, so that a callback asking for a free channel can get this one.
    // A stream stays held until the next play, End or the destructor.
    busy = false;
    OnSampleEnd();
}

FakeSoundInterface::FakeSoundInterface(bool open)
{
    m_open = open;
    m_channelCount = kChannels;
    for (int index = 0; index < kChannels; ++index)
    {
        m_channels.push_back(std::make_unique<FakeChannel>(*this, index));
    }
}

FakeSoundInterface::~FakeSoundInterface() = default;

Karvo::KSndCachedSample* FakeSoundInterface::LoadSample(const char* name, Karvo::KSysFile*)
{
    if (!m_open || missing.count(name) != 0)
    {
        log.push_back(std::string("load failed ") + name);
        return nullptr;
    }
    log.push_back(std::string("load ") + name);
    ++liveSamples;
    return new Karvo::KSndCachedSample(name, nullptr, 0);
}

void FakeSoundInterface::ReleaseSample(Karvo::KSndCachedSample* sample)
{
    if (sample == nullptr)
    {
        return;
    }
    log.push_back(std::string("release ") + sample->GetName().GetText());
    --liveSamples;
    delete sample;
}

Karvo::KSndChannel* FakeSoundInterface::GetChannel(int index)
{
    if (!m_open)
    {
        return nullptr;
    }
    // A given index ignores both busy and noFreeChannel; 4 and above give null.
    if (index >= 0)
    {
        return index < kChannels ? m_channels[index].get() : nullptr;
    }
    if (noFreeChannel)
    {
        return nullptr;
    }
    // The lowest free index wins: with 0 and 1 busy it is channel 2. Asking does not reserve it,
    // so two requests without a play between them give the same channel.
    for (const auto& channel : m_channels)
    {
        if (!channel->busy)
        {
            return channel.get();
        }
    }
    return nullptr;
}

bool FakeSoundInterface::PlayCDTrack(int track, bool notify, void*)
{
    log.push_back("play cd " + std::to_string(track) + (notify ? " notify" : ""));
    return false;
}

// The prefix "load " also finds the "load failed " lines.
std::vector<std::string> FakeSoundInterface::With(const std::string& prefix) const
{
    std::vector<std::string> found;
    std::copy_if(log.begin(), log.end(), std::back_inserter(found),
                 [&prefix](const std::string& line)
                 { return line.compare(0, prefix.size(), prefix) == 0; });
    return found;
}

int FakeSoundInterface::Count(const std::string& line) const
{
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}
