// The end-of-sample callback comes on the sound library's thread while the main thread plays,
// services and destroys: the manager's lock keeps its tables whole, and a callback after the
// manager went does nothing.

#include "SoundFixture.h"

#include <atomic>
#include <thread>

namespace
{

// The sound thread's loop: ends every channel over and over until told to stop.
class CallbackThread
{
public:
    explicit CallbackThread(FakeSoundInterface& sound)
    {
        for (int index = 0; index < FakeSoundInterface::kChannels; ++index)
        {
            m_channels.push_back(&sound.Channel(index));
        }
        m_thread = std::thread(
            [this]
            {
                for (size_t turn = 0; !m_stop.load(); ++turn)
                {
                    GameSoundManager::OnSampleEnd(m_channels[turn % m_channels.size()]);
                    m_calls.fetch_add(1);
                }
            });
    }
    ~CallbackThread()
    {
        m_stop.store(true);
        m_thread.join();
    }
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    void WaitForCalls(int count)
    {
        const int until = m_calls.load() + count;
        while (m_calls.load() < until)
        {
            std::this_thread::yield();
        }
    }

private:
    std::vector<Karvo::KSndChannel*> m_channels;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_calls{0};
    std::thread m_thread;
};

// Transients end on the other thread at any moment; each is released exactly once, by Service
// or StopAll on this thread.
TEST_F(SoundTest, TransientsEndingOnTheSoundThreadAreReleasedHereOnce)
{
    Create();
    {
        CallbackThread callbacks(sound);
        for (int round = 0; round < 300; ++round)
        {
            for (int index = 0; index < FakeSoundInterface::kChannels; ++index)
            {
                sound.Channel(index).busy = false;
            }
            GameSoundManager::PlayTransient("boing.wav", false, 0, 0);
            GameSoundManager::PlaySample(round % 7, false, 0, 0, false);
            if (round % 3 == 0)
            {
                callbacks.WaitForCalls(4);
            }
            GameSoundManager::Service();
        }
        GameSoundManager::StopAll();
    }
    EXPECT_EQ(Manager().GetTransientCount(), 0);
    EXPECT_EQ(Manager().GetFinishedTransientCount(), 0);
    EXPECT_EQ(sound.Count("load .\\Sounds\\boing.wav"), 300);
    EXPECT_EQ(sound.Count("release .\\Sounds\\boing.wav"), 300);
}

// The manager goes while callbacks keep coming: the pointer is taken away under the lock before
// anything is freed, so a callback either finishes first or finds no manager.
TEST_F(SoundTest, TheManagerCanGoWhileCallbacksComeOnTheSoundThread)
{
    CallbackThread callbacks(sound);
    for (int round = 0; round < 200; ++round)
    {
        Create();
        for (int index = 0; index < FakeSoundInterface::kChannels; ++index)
        {
            sound.Channel(index).busy = false;
        }
        GameSoundManager::PlayTransient("boing.wav", false, 0, 0);
        GameSoundManager::PlaySample(0, false, 0, 0, false);
        callbacks.WaitForCalls(2);
        GameSoundManager::Destroy();
        callbacks.WaitForCalls(2);
    }
    EXPECT_EQ(GameSoundManager::Get(), nullptr);
    EXPECT_EQ(sound.liveSamples, 0);
}

} // namespace
