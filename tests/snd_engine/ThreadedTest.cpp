// The engine's sound across threads, in the game's lock order: an owner's lock held around play
// and stop calls on the main thread and taken in the end-of-sample callback on the sound thread,
// while a device thread renders, streams refill from files on the sound thread and one callback
// stops another channel.

#include "../snd_audio/WavFixtures.h"
#include "SoundFixture.h"

#include "Sys/KSysCriticalSection.h"

#include <chrono>

using namespace Karvo;

namespace
{

struct Owner
{
    KSysCriticalSection lock;
    KSndInterface* sound = nullptr;
    std::atomic<int> ends{0};
    std::atomic<bool> wrongThread{false};
    std::thread::id mainThread;
};

std::atomic<Owner*> g_owner{nullptr};

class OwnerLock
{
public:
    explicit OwnerLock(Owner& owner) : m_owner(owner) { m_owner.lock.Enter(); }
    ~OwnerLock() { m_owner.lock.Leave(); }

private:
    Owner& m_owner;
};

// Takes the owner's lock, as the game's sound manager does; channel 0's end also stops channel 1.
void OwnerSampleEnd(KSndChannel* channel)
{
    Owner& owner = *g_owner.load();
    OwnerLock lock(owner);
    owner.wrongThread = owner.wrongThread || std::this_thread::get_id() == owner.mainThread;
    ++owner.ends;
    if (channel == owner.sound->GetChannel(0))
    {
        owner.sound->GetChannel(1)->Stop();
    }
}

TEST_F(SoundTest, EndCallbacksRunOnTheSoundThreadWhileTheMainThreadStopsVoices)
{
    ASSERT_TRUE(Open(22050, 16, true, 8));
    Owner owner;
    owner.sound = sound;
    owner.mainThread = std::this_thread::get_id();
    g_owner = &owner;
    const std::string blip = wav::PcmWav(16, 1, 22050, std::vector<int16_t>(97, 2000));
    const std::string stream = wav::PcmWav(16, 2, 22050, wav::Sine(9000, 2, 0.01, 3000));
    KSndCachedSample* sample = Sample("blip", blip);
    std::atomic<int> closes{0};
    std::atomic<int> deletes{0};
    int streams = 0;

    std::atomic<bool> stop{false};
    std::thread device(
        [&]
        {
            while (!stop)
            {
                backend.Render16(256);
                std::this_thread::yield();
            }
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int round = 0; std::chrono::steady_clock::now() < until || owner.ends < 20; ++round)
    {
        OwnerLock lock(owner);
        KSndChannel* channel = sound->GetChannel(round % 3 == 0 ? 0 : -1);
        if (channel == nullptr)
        {
            sound->GetChannel(round % 8)->End();
            continue;
        }
        channel->SetSampleEndCallback(&OwnerSampleEnd);
        switch (round % 6)
        {
        case 0:
        case 1:
        case 2:
            channel->SetLoopCount(-1);
            channel->PlaySample(sample);
            break;
        case 3:
            ++streams;
            channel->SetLoopCount(round % 12 == 3 ? 0 : -1);
            channel->PlayStream(new (KSysPoolPlacement{kSysHeapPool})
                                    CountedFile(stream, closes, deletes),
                                true, true);
            break;
        case 4:
            channel->Stop();
            channel->Resume();
            break;
        default:
            channel->End();
            break;
        }
    }
    stop = true;
    device.join();
    {
        OwnerLock lock(owner);
        sound->EndAllChannels();
    }
    backend.WaitForCallbacks();
    EXPECT_GE(owner.ends, 20);
    EXPECT_FALSE(owner.wrongThread);
    EXPECT_EQ(closes, streams) << "every stream file is closed once";
    EXPECT_EQ(deletes, streams) << "and deleted once";
    sound->Close();
    g_owner = nullptr;
}

} // namespace
