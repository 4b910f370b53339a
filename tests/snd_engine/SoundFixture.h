#pragma once

// The engine's sound on the test audio back end: a started system and its interface, opened on
// demand; memory files of WAV bytes; and sample-end callbacks that count, since a channel's
// callback is a plain function.

#include "Snd/KSndCachedSample.h"
#include "Snd/KSndMilesChannel.h"
#include "Snd/KSndMilesInterface.h"
#include "Snd/KSndMilesSystem.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysMemoryPools.h"

#include "platform/audio/Audio.h"
#include "platform/audio/TestAudioBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A memory file over bytes the test keeps, counting its closes and its deletion.
class CountedFile : public Karvo::KSysMemFile
{
public:
    CountedFile(const std::string& bytes, std::atomic<int>& closes, std::atomic<int>& deletes)
        : m_bytes(bytes), m_closes(closes), m_deletes(deletes)
    {
        Attach(m_bytes.data(), uint32_t(m_bytes.size()), 0);
    }
    ~CountedFile() override { ++m_deletes; }
    void Close() override
    {
        ++m_closes;
        KSysMemFile::Close();
    }

private:
    std::string m_bytes;
    std::atomic<int>& m_closes;
    std::atomic<int>& m_deletes;
};

// Counts sample ends and the threads they came on, for every channel at once.
struct SampleEnds
{
    static SampleEnds& Instance()
    {
        static SampleEnds ends;
        return ends;
    }

    static void Count(Karvo::KSndChannel* channel)
    {
        SampleEnds& ends = Instance();
        std::lock_guard<std::mutex> lock(ends.mutex);
        ends.channels.push_back(channel);
        ends.threads.push_back(std::this_thread::get_id());
    }

    int CountOf(Karvo::KSndChannel* channel)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int count = 0;
        for (Karvo::KSndChannel* ended : channels)
        {
            count += ended == channel;
        }
        return count;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        channels.clear();
        threads.clear();
    }

    std::mutex mutex;
    std::vector<Karvo::KSndChannel*> channels;
    std::vector<std::thread::id> threads;
};

class SoundTest : public ::testing::Test
{
protected:
    SoundTest() : m_installed(backend)
    {
        Karvo::InitMemoryPools();
        system = static_cast<Karvo::KSndMilesSystem*>(
            KSYS_CLASS(Karvo::KSndMilesSystem)->create(Karvo::kSysHeapPool));
        system->Init();
        sound = static_cast<Karvo::KSndMilesInterface*>(system->CreateInterface(nullptr));
        SampleEnds::Instance().Clear();
    }
    ~SoundTest() override
    {
        if (system != nullptr)
        {
            delete system;
        }
    }

    bool Open(int rate = 44100, int bits = 16, bool stereo = true, int channels = 16)
    {
        return sound->Open(rate, bits, stereo, channels);
    }

    Karvo::KSndMilesChannel* Channel(int index)
    {
        return static_cast<Karvo::KSndMilesChannel*>(sound->GetChannel(index));
    }

    // Renders and waits until the callbacks that raised have run.
    std::vector<int16_t> Play(int frames)
    {
        std::vector<int16_t> samples = backend.Render16(frames);
        backend.WaitForCallbacks();
        return samples;
    }

    // A sample of the cache made from bytes (through a memory file).
    Karvo::KSndCachedSample* Sample(const char* name, const std::string& bytes)
    {
        Karvo::KSysMemFile file;
        std::string copy = bytes;
        file.Attach(copy.data(), uint32_t(copy.size()), 0);
        return sound->LoadSample(name, &file);
    }

    platform::audio::TestAudioBackend backend;
    Karvo::KSndMilesSystem* system = nullptr;
    Karvo::KSndMilesInterface* sound = nullptr;

private:
    platform::audio::ScopedAudioBackend m_installed;
};
