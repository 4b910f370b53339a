/*
 * Plays a movie by decoding frames into a sample surface and having the derived class copy them to
 * the target. Open must succeed before playing, stopping, rewinding or updating has an effect;
 * m_ready guards them. While playing, movie time is the clock minus m_startTime, and while stopped
 * it rests in m_position. Each Update reads the frame that is due, sleeps if it is early, then
 * converts and copies it, and playing ends when no frame is left or reading fails.
 */
#include "Gfx/KGfxDXMovie.h"

#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxMemSurface.h"
#include "Sys/KSysClock.h"
#include "Sys/KSysLog.h"
#include "platform/system/Path.h"
#include "platform/system/SystemBackend.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KGfxDXMovie, KGfxMovie)

namespace
{

// The result logged when no movie can be made at all.
constexpr uint32_t kNoMovie = 0xFFFFFFFFu;
// Sample surfaces are offscreen surfaces in system memory.
constexpr uint32_t kSampleCaps = KGfxCapsOffscreenPlain | KGfxCapsSystemMemory;

// Lets a negative result print as eight hex digits: -1 becomes 0xFFFFFFFF.
uint32_t Code(int32_t result)
{
    return static_cast<uint32_t>(result);
}

} // namespace

KGfxDXMovie::KGfxDXMovie() = default;

KGfxDXMovie::~KGfxDXMovie()
{
    Close();
}

uint32_t KGfxDXMovie::ClockNow() const
{
    return static_cast<uint32_t>(KSysClock::Now());
}

void KGfxDXMovie::CreateStreamOnBackend()
{
    platform::movie::MovieBackend* backend = platform::movie::Backend();
    m_stream = backend ? backend->CreateMovie() : nullptr;
    if (!m_stream)
    {
        KSysLog("CoCreateInstance( CLSID_AMMultiMediaStream, 0, CLSCTX_INPROC_SERVER, "
                "IID_IAMMultiMediaStream, ( void ** )&m_stream )  failed with HRESULT( 0x%8.8X )\n",
                kNoMovie);
    }
}

void KGfxDXMovie::Close()
{
    if (m_sound)
    {
        m_sound->Stop();
    }
    if (m_stream)
    {
        // The stream was given a bare pointer to the sound, so it is detached before the sound is
        // destroyed.
        m_stream->SetSoundSink(nullptr);
    }
    m_stream.reset();
    m_sound.reset();
    if (m_sampleSurface)
    {
        m_sampleSurface->Destroy();
        m_sampleSurface = nullptr;
    }
    m_sourceRect = {0, 0, 0, 0};
    m_width = -1;
    m_height = -1;
    m_position = 0;
    m_ready = false;
    SetPlaying(false);
}

// A failure after the stream was made leaves it in place with m_ready false, so the controls do
// nothing; the next Open, or the destructor, closes it.
bool KGfxDXMovie::Open(const KSysString& name, KGfxSurface* target, int32_t fitMode)
{
    if (m_stream)
    {
        Close();
    }
    CreateStream(target);
    if (!m_stream)
    {
        return false;
    }
    m_stream->SetSoundSink(m_sound.get());
    if (!OpenSteps(name, target))
    {
        return false;
    }
    if (!m_stream->IsSeekable())
    {
        KSysLog("%s %d: Multimedia stream doesn't support seeking\n", __FILE_NAME__, __LINE__);
        return false;
    }
    m_stream->SeekToStart();
    m_position = 0;
    m_ready = true;
    SetDestRect(target->GetClipRect(), fitMode);
    return true;
}

bool KGfxDXMovie::OpenSteps(const KSysString& name, KGfxSurface* target)
{
    const int32_t opened = m_stream->Open(platform::system::ToHostPath(name.GetText()));
    if (opened < 0)
    {
        KSysLog("m_stream->OpenFile( wPath, 0 )  failed with HRESULT( 0x%8.8X )\n", Code(opened));
        return false;
    }
    const int32_t video = m_stream->FindVideo();
    if (video < 0)
    {
        KSysLog("GetMediaStream failed with %X\n", Code(video));
        return false;
    }
    return CreateSample(target);
}

KGfxSurface* KGfxDXMovie::MakeSampleSurface(KGfxSurface* target, int32_t width, int32_t height)
{
    KGfxSurfaceDesc desc{};
    desc.Set(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
             target->GetDesc().GetPixelFormat(), 0, nullptr);
    desc.caps = kSampleCaps;
    // A target that belongs to no interface gets a plain memory surface instead.
    if (KGfxInterface* graphics = target->GetInterface())
    {
        return graphics->CreateSurface(desc);
    }
    auto* sample = new KGfxMemSurface();
    if (sample->Create(desc) != 0)
    {
        delete sample;
        return nullptr;
    }
    return sample;
}

bool KGfxDXMovie::CreateSample(KGfxSurface* target)
{
    // The decoder is given the target's depth and colour masks, and the sample surface the same
    // pixel format, so the later copy needs no change of format.
    platform::movie::FrameLayout layout{};
    uint32_t alpha = 0;
    layout.bitsPerPixel = target->GetPixelFormat().bitsPerPixel;
    target->GetPixelFormat().GetMasks(layout.redMask, layout.greenMask, layout.blueMask, alpha);
    const int32_t decoder = m_stream->CreateDecoder(layout);
    if (decoder < 0)
    {
        KSysLog("pDDStream->CreateSample( 0, 0, 0, &m_sample )  failed with HRESULT( 0x%8.8X )\n",
                Code(decoder));
        return false;
    }
    const int32_t width = m_stream->Width();
    const int32_t height = m_stream->Height();
    KGfxSurface* sample =
        width > 0 && height > 0 ? MakeSampleSurface(target, width, height) : nullptr;
    if (!sample)
    {
        KSysLog("m_sample->GetSurface( &m_sampleSurface, &m_sourceRect )  failed with HRESULT( "
                "0x%8.8X )\n",
                kNoMovie);
        return false;
    }
    m_sampleSurface = sample;
    m_sourceRect = {0, 0, width, height};
    return true;
}

int32_t KGfxDXMovie::GetFrameRect(KGfxRect& rect)
{
    if (!m_stream || m_sourceRect.IsEmpty())
    {
        return -1;
    }
    rect = m_sourceRect;
    return 0;
}

int32_t KGfxDXMovie::GetWidth()
{
    KGfxRect rect;
    // -1 means not yet known. Either getter fills in both sizes, and the result stays -1 until a
    // sample surface exists.
    if (m_width == -1 && GetFrameRect(rect) == 0)
    {
        m_width = rect.Width();
        m_height = rect.Height();
    }
    return m_width;
}

int32_t KGfxDXMovie::GetHeight()
{
    KGfxRect rect;
    if (m_height == -1 && GetFrameRect(rect) == 0)
    {
        m_width = rect.Width();
        m_height = rect.Height();
    }
    return m_height;
}

void KGfxDXMovie::Play()
{
    if (!m_ready)
    {
        return;
    }
    if (!IsPlaying())
    {
        // Sets the clock back by the time already played: at 10000 with a position of 1500 the
        // start becomes 8500. The unsigned subtraction also holds across a wrap of the clock. A
        // movie already playing keeps its start.
        m_startTime = ClockNow() - m_position;
    }
    if (m_sound)
    {
        m_sound->Play();
    }
    SetPlaying(true);
}

void KGfxDXMovie::Stop()
{
    if (!m_ready)
    {
        return;
    }
    if (IsPlaying())
    {
        // With a start of 8500, stopping at 12000 stores 3500, from which the next Play carries
        // on.
        m_position = ClockNow() - m_startTime;
    }
    if (m_sound)
    {
        m_sound->Stop();
    }
    SetPlaying(false);
}

void KGfxDXMovie::Rewind()
{
    if (!m_ready)
    {
        return;
    }
    m_stream->SeekToStart();
    if (m_sound)
    {
        m_sound->Flush();
    }
    m_position = 0;
    // Needed for a movie that is playing, which goes on from time 0; for a stopped one Play works
    // the start out again.
    m_startTime = ClockNow();
}

bool KGfxDXMovie::ReadDueFrame(uint32_t& time)
{
    // With a duration of 40 and movie time 1000, frames at 900 and 940 are 100 and 60 late and
    // passed over; the one at 980 is 20 late and shown. The clock is read again on every pass,
    // since decoding takes time itself.
    const uint32_t duration = m_stream->FrameDuration();
    bool lateFrame = false;
    for (;;)
    {
        uint32_t next = 0;
        if (m_stream->ReadFrame(next) != platform::movie::ReadResult::Frame)
        {
            // A late frame that was the movie's last is shown: the stream still holds it.
            return lateFrame;
        }
        time = next;
        lateFrame = true;
        const int64_t late = int64_t{ClockNow() - m_startTime} - time;
        if (late > int64_t{kClockSlack} || late < -int64_t{kClockSlack})
        {
            // Moves the start so that this frame is due now, and shows it without skipping or
            // waiting.
            m_startTime = ClockNow() - time;
            return true;
        }
        // A duration of 0 gives no measure of lateness, so nothing is passed over. Early frames
        // also leave here.
        if (duration == 0 || late < int64_t{duration})
        {
            return true;
        }
    }
}

void KGfxDXMovie::WaitUntilDue(uint32_t time)
{
    // ReadDueFrame has already re-based larger gaps, so the sleep is at most about kClockSlack. It
    // blocks the calling thread.
    const int64_t early = int64_t{time} - int64_t{ClockNow() - m_startTime};
    if (early > 0)
    {
        platform::system::Backend().Sleep(static_cast<uint32_t>(early));
    }
}

void KGfxDXMovie::DrawFrame(KGfxSurface* target)
{
    // Without the lock this frame is not drawn, but the movie keeps playing.
    if (!m_sampleSurface->Lock())
    {
        return;
    }
    m_stream->ConvertFrame({m_sampleSurface->GetPixels(), m_sampleSurface->GetPitch(),
                            m_sourceRect.Width(), m_sourceRect.Height()});
    m_sampleSurface->Unlock();
    // The copy needs the target unlocked; the caller's locks are put back after it.
    const int32_t locks = target->GetLockCount();
    for (int32_t lock = 0; lock < locks; ++lock)
    {
        target->Unlock();
    }
    BlitFrame(target);
    for (int32_t lock = 0; lock < locks; ++lock)
    {
        target->Lock();
    }
}

void KGfxDXMovie::Update(KGfxSurface* target)
{
    if (!m_ready || !IsPlaying())
    {
        return;
    }
    uint32_t time = 0;
    if (!ReadDueFrame(time))
    {
        SetPlaying(false);
        return;
    }
    WaitUntilDue(time);
    DrawFrame(target);
}

} // namespace Karvo
