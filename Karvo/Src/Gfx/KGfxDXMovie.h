#pragma once

#include "Gfx/KGfxMovie.h"
#include "platform/movie/Movie.h"

#include <cstdint>
#include <memory>

namespace Karvo
{

// A movie played through platform/movie: each frame is decoded into a sample surface of the
// target's pixel format at the movie's own size, made by the target's interface, and copied
// stretched to the destination rectangle. Like every surface of an interface, it must be given up
// (Close) before the display mode changes. An update waits on the engine clock until its frame is
// due, so a playing movie paces the program's frames; a frame whose successor is already due is
// passed over.
class KGfxDXMovie : public KGfxMovie
{
    KSYS_DECLARE_CLASS(KGfxDXMovie)

public:
    // A frame this far from the clock is a jump in the file's times: the clock follows it.
    static constexpr uint32_t kClockSlack = 2000;

    KGfxDXMovie();
    ~KGfxDXMovie() override;

    bool Open(const KSysString& name, KGfxSurface* target, int32_t fitMode) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    void Play() override;
    void Stop() override;
    void Update(KGfxSurface* target) override;
    void Service() override {}
    void Rewind() override;

    // Gives up the stream, the sample surface and the sound; the size is unknown again.
    void Close();
    // The frame rectangle of the video stream: 0, or -1 before a video stream is open.
    int32_t GetFrameRect(KGfxRect& rect);

    bool HasStream() const { return m_stream != nullptr; }
    bool IsOpen() const { return m_ready; }
    KGfxSurface* GetSampleSurface() const { return m_sampleSurface; }
    const KGfxRect& GetSourceRect() const { return m_sourceRect; }

protected:
    // Makes m_stream, and m_sound when there is sound to play, for the target; logs the failed
    // step and leaves no stream on failure.
    virtual void CreateStream(KGfxSurface* target) = 0;
    // Copies the frame in the sample surface to the destination rectangle of the target.
    virtual void BlitFrame(KGfxSurface* target) = 0;

    // CreateStream's work on the installed movie back end.
    void CreateStreamOnBackend();
    uint32_t ClockNow() const;

    std::unique_ptr<platform::movie::Movie> m_stream;
    std::unique_ptr<platform::movie::SoundSink> m_sound;
    // The frame most recently decoded; the movie gives it back through KGfxSurface::Destroy.
    KGfxSurface* m_sampleSurface = nullptr;
    KGfxRect m_sourceRect = {0, 0, 0, 0};

private:
    bool OpenSteps(const KSysString& name, KGfxSurface* target);
    bool CreateSample(KGfxSurface* target);
    static KGfxSurface* MakeSampleSurface(KGfxSurface* target, int32_t width, int32_t height);
    // The next frame to show, passing over those already late; false at the end or on an error,
    // unless the frame passed over last was the movie's last, which is then shown.
    bool ReadDueFrame(uint32_t& time);
    void WaitUntilDue(uint32_t time);
    void DrawFrame(KGfxSurface* target);

    // Set once Open has gone through every step.
    bool m_ready = false;
    int32_t m_width = -1;
    int32_t m_height = -1;
    // The clock's time at which the movie's time 0 is shown, and where a stopped movie stands.
    uint32_t m_startTime = 0;
    uint32_t m_position = 0;
};

} // namespace Karvo
