#pragma once

#include "platform/movie/Movie.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <deque>
#include <vector>

namespace platform::movie
{

// Frames are decoded a little ahead of the one shown, so that the sound handed to the sink stays
// kSoundLead ahead of the picture (at most kMaxQueuedFrames ahead): a sink that plays what it is
// given in buffers then starts with its first frame.
class FfmpegMovie : public Movie
{
public:
    static constexpr uint32_t kSoundLead = 300;
    static constexpr size_t kMaxQueuedFrames = 16;

    FfmpegMovie() = default;
    ~FfmpegMovie() override;
    FfmpegMovie(const FfmpegMovie&) = delete;
    FfmpegMovie& operator=(const FfmpegMovie&) = delete;

    int32_t Open(const std::string& hostPath) override;
    int32_t FindVideo() override;
    bool IsSeekable() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    uint32_t FrameDuration() const override;
    int32_t CreateDecoder(const FrameLayout& layout) override;
    bool SeekToStart() override;
    ReadResult ReadFrame(uint32_t& time) override;
    void ConvertFrame(const FrameBuffer& target) override;
    void SetSoundSink(SoundSink* sink) override { m_sink = sink; }

private:
    struct DecodedFrame
    {
        AVFrame* frame;
        uint32_t time;
    };
    enum class Step
    {
        Going,
        Failed,
    };

    AVStream* VideoStream() const;
    // The decoded frame's time from the movie's start.
    uint32_t FrameTime();
    // One decoder output taken or one packet read.
    Step DecodeStep();
    bool SoundIsAhead() const;
    void ClearQueue();
    // Sends a packet (null: the end of the input) to the sound decoder and hands what comes out
    // to the sink.
    void DecodeSound(const AVPacket* packet);
    void WriteSound(const AVFrame& frame);
    bool PrepareResampler(const AVFrame& frame);
    // Hands the sink what the resampler still holds at the end of the input.
    void DrainResampler();
    void EndInput();
    // The scaler's own picture of the target's size, in memory FFmpeg allocates with the padding
    // its writes need; false when it cannot be had.
    bool PrepareScaled(int width, int height);

    AVFormatContext* m_format = nullptr;
    int m_videoIndex = -1;
    int m_soundIndex = -1;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_sound = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_soundFrame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    SwrContext* m_resampler = nullptr;
    AVPixelFormat m_targetFormat = AV_PIX_FMT_NONE;
    bool m_haveFrame = false;
    bool m_inputEnded = false;
    bool m_videoEnded = false;
    uint64_t m_framesRead = 0;
    std::deque<DecodedFrame> m_queue;
    // The frame read last, for ConvertFrame, and the picture it is scaled into.
    AVFrame* m_shown = nullptr;
    AVFrame* m_scaled = nullptr;
    uint64_t m_soundFramesWritten = 0;
    SoundSink* m_sink = nullptr;
    // What the resampler was made for: its input and the sink's rate and channels.
    int m_resampleInRate = 0;
    int m_resampleInFormat = -1;
    int m_resampleInChannels = 0;
    int m_resampleOutRate = 0;
    int m_resampleOutChannels = 0;
    std::vector<int16_t> m_soundBuffer;
};

} // namespace platform::movie
