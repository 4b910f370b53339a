/*
 * Plays a movie file through FFmpeg, decoding only while the caller waits for a frame. Open,
 * FindVideo and CreateDecoder come first, in that order. ReadFrame then runs DecodeStep until a
 * picture is queued and enough sound has gone to the sink, and moves the oldest picture to
 * m_shown, from which ConvertFrame fills the target. Sound takes a side path in the same loop,
 * through decoder and resampler to the sink, and m_soundFramesWritten records how far it has got.
 */
#include "platform/movie/FfmpegMovie.h"

extern "C"
{
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::movie
{

namespace
{

// The FFmpeg layout whose bytes hold the channels where the masks put them (little-endian).
AVPixelFormat PixelFormatOf(const FrameLayout& layout)
{
    const uint32_t r = layout.redMask;
    const uint32_t g = layout.greenMask;
    const uint32_t b = layout.blueMask;
    switch (layout.bitsPerPixel)
    {
    // A channel may straddle two bytes here, as green does in 0x07E0, so whole masks are compared
    // instead of byte positions.
    case 16:
        if (r == 0xF800 && g == 0x07E0 && b == 0x001F)
            return AV_PIX_FMT_RGB565LE;
        if (r == 0x7C00 && g == 0x03E0 && b == 0x001F)
            return AV_PIX_FMT_RGB555LE;
        if (r == 0x001F && g == 0x07E0 && b == 0xF800)
            return AV_PIX_FMT_BGR565LE;
        if (r == 0x001F && g == 0x03E0 && b == 0x7C00)
            return AV_PIX_FMT_BGR555LE;
        return AV_PIX_FMT_NONE;
    case 24:
        if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
            return AV_PIX_FMT_BGR24;
        if (r == 0xFF && g == 0xFF00 && b == 0xFF0000)
            return AV_PIX_FMT_RGB24;
        return AV_PIX_FMT_NONE;
    case 32:
    {
        if (!r || !g || !b)
            return AV_PIX_FMT_NONE;
        // Byte positions of the three channels in memory.
        const int red = std::countr_zero(r) / 8;
        // A red mask of 0xFF0000 has 16 trailing zeros, so red is byte 2; with green at 1 and blue
        // at 0 the layout is BGR0. A zero mask would count 32 zeros and give byte 4, hence the
        // test above.
        const int green = std::countr_zero(g) / 8;
        const int blue = std::countr_zero(b) / 8;
        if (red == 2 && green == 1 && blue == 0)
            return AV_PIX_FMT_BGR0;
        if (red == 0 && green == 1 && blue == 2)
            return AV_PIX_FMT_RGB0;
        if (red == 1 && green == 2 && blue == 3)
            return AV_PIX_FMT_0RGB;
        if (red == 3 && green == 2 && blue == 1)
            return AV_PIX_FMT_0BGR;
        return AV_PIX_FMT_NONE;
    }
    default:
        return AV_PIX_FMT_NONE;
    }
}

// A decoder of the stream's codec, run on the caller's thread only.
int OpenDecoder(const AVStream& stream, AVCodecContext*& context)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
    {
        return AVERROR_DECODER_NOT_FOUND;
    }
    context = avcodec_alloc_context3(codec);
    if (!context)
    {
        return AVERROR(ENOMEM);
    }
    int result = avcodec_parameters_to_context(context, stream.codecpar);
    if (result >= 0)
    {
        context->thread_count = 1;
        context->thread_type = 0;
        context->pkt_timebase = stream.time_base;
        result = avcodec_open2(context, codec, nullptr);
    }
    if (result < 0)
    {
        // Also nulls the caller's pointer, so a failed open leaves m_video or m_sound reading as
        // no decoder.
        avcodec_free_context(&context);
    }
    return result;
}

} // namespace

// Each FFmpeg call here accepts a pointer that is still null, so a movie can be destroyed after
// any failed or skipped step. The sink is left alone because it belongs to the caller.
FfmpegMovie::~FfmpegMovie()
{
    ClearQueue();
    av_frame_free(&m_shown);
    av_frame_free(&m_scaled);
    sws_freeContext(m_scaler);
    swr_free(&m_resampler);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    av_frame_free(&m_soundFrame);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_sound);
    avformat_close_input(&m_format);
}

int32_t FfmpegMovie::Open(const std::string& hostPath)
{
    // A leftover context must go first, since avformat_open_input takes a non-null pointer for one
    // the caller has prepared.
    avformat_close_input(&m_format);
    int result = avformat_open_input(&m_format, hostPath.c_str(), nullptr, nullptr);
    if (result < 0)
    {
        return result;
    }
    result = avformat_find_stream_info(m_format, nullptr);
    if (result < 0)
    {
        avformat_close_input(&m_format);
    }
    return std::min(result, 0);
}

int32_t FfmpegMovie::FindVideo()
{
    if (!m_format)
    {
        return AVERROR_STREAM_NOT_FOUND;
    }
    const int video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
    {
        return video;
    }
    m_videoIndex = video;
    // Naming the video as the related stream prefers sound from the same program. A negative index
    // just means there is no sound.
    m_soundIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    return 0;
}

AVStream* FfmpegMovie::VideoStream() const
{
    return m_format && m_videoIndex >= 0 ? m_format->streams[m_videoIndex] : nullptr;
}

bool FfmpegMovie::IsSeekable() const
{
    return m_format && m_format->pb && (m_format->pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
}

int32_t FfmpegMovie::Width() const
{
    const AVStream* stream = VideoStream();
    return stream ? stream->codecpar->width : -1;
}

int32_t FfmpegMovie::Height() const
{
    const AVStream* stream = VideoStream();
    return stream ? stream->codecpar->height : -1;
}

uint32_t FfmpegMovie::FrameDuration() const
{
    AVStream* stream = VideoStream();
    if (!stream)
    {
        return 0;
    }
    const AVRational rate = av_guess_frame_rate(m_format, stream, nullptr);
    if (rate.num <= 0 || rate.den <= 0)
    {
        return 0;
    }
    // The rate is turned over to give a duration: 25/1 becomes 40 ms, and 30000/1001 becomes
    // 33.37, rounded to 33.
    return static_cast<uint32_t>(av_rescale(1000, rate.den, rate.num));
}

int32_t FfmpegMovie::CreateDecoder(const FrameLayout& layout)
{
    AVStream* stream = VideoStream();
    m_targetFormat = PixelFormatOf(layout);
    if (!stream || m_targetFormat == AV_PIX_FMT_NONE || Width() <= 0 || Height() <= 0)
    {
        return AVERROR(EINVAL);
    }
    avcodec_free_context(&m_video);
    const int result = OpenDecoder(*stream, m_video);
    if (result < 0)
    {
        return result;
    }
    // Without a sound decoder the movie plays silent.
    avcodec_free_context(&m_sound);
    if (m_soundIndex >= 0 && OpenDecoder(*m_format->streams[m_soundIndex], m_sound) < 0)
    {
        // No packet carries stream index -1, so DecodeStep drops the sound packets from here on.
        m_soundIndex = -1;
    }
    if (!m_frame)
    {
        m_frame = av_frame_alloc();
    }
    if (!m_shown)
    {
        m_shown = av_frame_alloc();
    }
    if (!m_soundFrame)
    {
        m_soundFrame = av_frame_alloc();
    }
    if (!m_packet)
    {
        m_packet = av_packet_alloc();
    }
    if (!m_frame || !m_shown || !m_soundFrame || !m_packet)
    {
        return AVERROR(ENOMEM);
    }
    return 0;
}

bool FfmpegMovie::SeekToStart()
{
    AVStream* stream = VideoStream();
    if (!stream || !m_video)
    {
        return false;
    }
    // A stream may begin at a nonzero timestamp. The backward flag accepts a keyframe at or before
    // it.
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(m_format, m_videoIndex, start, AVSEEK_FLAG_BACKWARD) < 0)
    {
        return false;
    }
    // The decoders may still hold frames from the old position, and after the end of the input
    // they are draining and take no packets until flushed.
    avcodec_flush_buffers(m_video);
    if (m_sound)
    {
        avcodec_flush_buffers(m_sound);
    }
    if (m_resampler)
    {
        swr_close(m_resampler);
        // Closing drops the samples held inside the resampler. A zero rate matches no playable
        // frame, so PrepareResampler has to build a new one before the next conversion.
        m_resampleInRate = 0;
    }
    ClearQueue();
    m_inputEnded = false;
    m_videoEnded = false;
    m_haveFrame = false;
    // Both counters measure from the movie's start and restart together; an old sound count would
    // show SoundIsAhead a lead that no longer exists. The sink is not flushed here.
    m_framesRead = 0;
    m_soundFramesWritten = 0;
    return true;
}

void FfmpegMovie::ClearQueue()
{
    for (DecodedFrame& decoded : m_queue)
    {
        av_frame_free(&decoded.frame);
    }
    m_queue.clear();
}

uint32_t FfmpegMovie::FrameTime()
{
    const AVStream* stream = VideoStream();
    // Frames are counted even when they carry timestamps, so a later one without still gets its
    // place: at 40 ms a frame, the third falls back to 80.
    const uint64_t counted = m_framesRead++ * FrameDuration();
    const int64_t pts = m_frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
    {
        return static_cast<uint32_t>(counted);
    }
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // With a time base of 1/90000 and a start of 90000, a pts of 93600 is 3600 ticks in, or 40 ms.
    // A frame stamped before the start gets 0.
    const int64_t time = av_rescale_q(pts - start, stream->time_base, AVRational{1, 1000});
    return static_cast<uint32_t>(std::clamp<int64_t>(time, 0, UINT32_MAX));
}

void FfmpegMovie::EndInput()
{
    m_inputEnded = true;
    // The null packet makes the decoder give out the frames it held back, then AVERROR_EOF. The
    // sound decoder is emptied before the resampler, because its last frames still pass through
    // there.
    avcodec_send_packet(m_video, nullptr);
    if (m_sound)
    {
        DecodeSound(nullptr);
        DrainResampler();
    }
}

bool FfmpegMovie::SoundIsAhead() const
{
    // True here means there is no use in reading on for sound, even if no lead was reached. The
    // queue limit keeps a movie whose sound starts late from being decoded whole into memory.
    if (!m_sound || !m_sink || m_inputEnded || m_queue.size() >= kMaxQueuedFrames)
    {
        return true;
    }
    // Before the first sound the resampler does not know the sink's rate yet.
    if (m_resampleOutRate <= 0)
    {
        return false;
    }
    // At 48000 Hz, 24000 frames written make 500 ms, just enough while the front picture is at 200
    // ms.
    const uint64_t written = m_soundFramesWritten * 1000 / static_cast<uint64_t>(m_resampleOutRate);
    return written >= uint64_t{m_queue.front().time} + kSoundLead;
}

FfmpegMovie::Step FfmpegMovie::DecodeStep()
{
    // Output is taken before input is read, so a packet is sent only after the decoder has asked
    // for one with EAGAIN.
    const int received = avcodec_receive_frame(m_video, m_frame);
    if (received == 0)
    {
        AVFrame* kept = av_frame_alloc();
        if (!kept)
        {
            return Step::Failed;
        }
        // Must come before the move, which resets m_frame and its timestamp.
        const uint32_t time = FrameTime();
        av_frame_move_ref(kept, m_frame);
        m_queue.push_back({kept, time});
        return Step::Going;
    }
    // A decoder that wants more after the input has ended has nothing left to give, so this counts
    // as the end too.
    if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && m_inputEnded))
    {
        m_videoEnded = true;
        return Step::Going;
    }
    if (received != AVERROR(EAGAIN))
    {
        return Step::Failed;
    }
    const int read = av_read_frame(m_format, m_packet);
    if (read == AVERROR_EOF)
    {
        EndInput();
        return Step::Going;
    }
    if (read < 0)
    {
        return Step::Failed;
    }
    int sent = 0;
    if (m_packet->stream_index == m_videoIndex)
    {
        sent = avcodec_send_packet(m_video, m_packet);
    }
    else if (m_packet->stream_index == m_soundIndex && m_sound)
    {
        DecodeSound(m_packet);
    }
    av_packet_unref(m_packet);
    // A damaged packet is passed over; the decoder goes on with the next one.
    return sent < 0 && sent != AVERROR_INVALIDDATA ? Step::Failed : Step::Going;
}

ReadResult FfmpegMovie::ReadFrame(uint32_t& time)
{
    if (!m_video)
    {
        return ReadResult::Error;
    }
    bool failed = false;
    // The empty test comes first because SoundIsAhead reads the front of the queue. Once a picture
    // is waiting, the loop goes on only to bring in more sound.
    while (!m_videoEnded && (m_queue.empty() || !SoundIsAhead()))
    {
        if (DecodeStep() == Step::Failed)
        {
            failed = true;
            break;
        }
    }
    if (m_queue.empty())
    {
        // Pictures decoded before a failure are still delivered; the error shows only when none is
        // queued.
        return failed ? ReadResult::Error : ReadResult::End;
    }
    const DecodedFrame next = m_queue.front();
    m_queue.pop_front();
    // av_frame_move_ref overwrites its destination without releasing it, so the previous picture
    // is let go first.
    av_frame_unref(m_shown);
    av_frame_move_ref(m_shown, next.frame);
    // The move empties the AVFrame but does not free it, and av_frame_free needs a pointer it can
    // set to null.
    AVFrame* emptied = next.frame;
    av_frame_free(&emptied);
    m_haveFrame = true;
    time = next.time;
    return ReadResult::Frame;
}

void FfmpegMovie::DecodeSound(const AVPacket* packet)
{
    if (avcodec_send_packet(m_sound, packet) < 0)
    {
        return;
    }
    while (avcodec_receive_frame(m_sound, m_soundFrame) == 0)
    {
        WriteSound(*m_soundFrame);
        av_frame_unref(m_soundFrame);
    }
}

bool FfmpegMovie::PrepareResampler(const AVFrame& frame)
{
    const int outRate = m_sink->Rate();
    const int outChannels = m_sink->Channels();
    if (outRate <= 0 || outChannels <= 0)
    {
        return false;
    }
    // The resampler is kept from frame to frame because it carries samples over between them. It
    // is rebuilt only when the frame's format or the sink's changes.
    if (m_resampler && m_resampleInRate == frame.sample_rate &&
        m_resampleInFormat == frame.format && m_resampleInChannels == frame.ch_layout.nb_channels &&
        m_resampleOutRate == outRate && m_resampleOutChannels == outChannels)
    {
        return true;
    }
    swr_free(&m_resampler);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels);
    const int made = swr_alloc_set_opts2(&m_resampler, &outLayout, AV_SAMPLE_FMT_S16, outRate,
                                         const_cast<AVChannelLayout*>(&frame.ch_layout),
                                         static_cast<AVSampleFormat>(frame.format),
                                         frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    // A mono track plays at its own level on every side, not 3 dB down.
    if (made >= 0 && frame.ch_layout.nb_channels == 1)
    {
        // One weight per output channel for the single input, so stereo gets 1.0 and 1.0. It must
        // be set before swr_init, which would otherwise work out its own mix.
        const std::vector<double> matrix(static_cast<size_t>(outChannels), 1.0);
        swr_set_matrix(m_resampler, matrix.data(), 1);
    }
    if (made < 0 || swr_init(m_resampler) < 0)
    {
        swr_free(&m_resampler);
        return false;
    }
    m_resampleInRate = frame.sample_rate;
    m_resampleInFormat = frame.format;
    m_resampleInChannels = frame.ch_layout.nb_channels;
    m_resampleOutRate = outRate;
    m_resampleOutChannels = outChannels;
    return true;
}

void FfmpegMovie::WriteSound(const AVFrame& frame)
{
    if (!m_sink || frame.nb_samples <= 0 || !PrepareResampler(frame))
    {
        return;
    }
    // An upper bound per channel, counting samples still held back: 1024 samples going from 44100
    // to 48000 Hz need about 1115. The buffer holds that many for each channel.
    const int room = swr_get_out_samples(m_resampler, frame.nb_samples);
    if (room <= 0)
    {
        return;
    }
    m_soundBuffer.resize(static_cast<size_t>(room) * m_resampleOutChannels);
    auto* out = reinterpret_cast<uint8_t*>(m_soundBuffer.data());
    const int converted =
        swr_convert(m_resampler, &out, room, const_cast<const uint8_t**>(frame.extended_data),
                    frame.nb_samples);
    if (converted > 0)
    {
        m_soundFramesWritten += static_cast<uint64_t>(converted);
        m_sink->Write(m_soundBuffer.data(), static_cast<size_t>(converted));
    }
}

void FfmpegMovie::DrainResampler()
{
    if (!m_resampler || !m_sink)
    {
        return;
    }
    for (;;)
    {
        const int room = swr_get_out_samples(m_resampler, 0);
        if (room <= 0)
        {
            return;
        }
        m_soundBuffer.resize(static_cast<size_t>(room) * m_resampleOutChannels);
        auto* out = reinterpret_cast<uint8_t*>(m_soundBuffer.data());
        // Null input makes the converter give out only what it has held back; the loop ends when
        // nothing more comes.
        const int converted = swr_convert(m_resampler, &out, room, nullptr, 0);
        if (converted <= 0)
        {
            return;
        }
        m_soundFramesWritten += static_cast<uint64_t>(converted);
        m_sink->Write(m_soundBuffer.data(), static_cast<size_t>(converted));
    }
}

bool FfmpegMovie::PrepareScaled(int width, int height)
{
    if (m_scaled && m_scaled->width == width && m_scaled->height == height &&
        m_scaled->format == m_targetFormat)
    {
        return true;
    }
    av_frame_free(&m_scaled);
    m_scaled = av_frame_alloc();
    if (!m_scaled)
    {
        return false;
    }
    m_scaled->width = width;
    m_scaled->height = height;
    m_scaled->format = m_targetFormat;
    if (av_frame_get_buffer(m_scaled, 0) < 0)
    {
        // A frame left without memory would pass the size and format test on the next call.
        av_frame_free(&m_scaled);
        return false;
    }
    return true;
}

void FfmpegMovie::ConvertFrame(const FrameBuffer& target)
{
    if (!m_haveFrame || !target.pixels || target.width <= 0 || target.height <= 0)
    {
        return;
    }
    // The scaler may write past the end of each row (by up to a vector's width), so it never
    // writes the target itself: each row is copied from its own padded picture.
    const int rowBytes = av_image_get_linesize(m_targetFormat, target.width, 0);
    // A 24-bit row of 101 pixels takes 303 bytes, so a pitch of 304 is accepted and one of 300
    // refused, as is a negative one.
    if (rowBytes <= 0 || rowBytes > target.pitch || !PrepareScaled(target.width, target.height))
    {
        return;
    }
    // Returns the same context while sizes and formats stay the same, else frees it and makes
    // another, so the result must replace m_scaler.
    m_scaler = sws_getCachedContext(
        m_scaler, m_shown->width, m_shown->height, static_cast<AVPixelFormat>(m_shown->format),
        target.width, target.height, m_targetFormat, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_scaler)
    {
        return;
    }
    if (sws_scale(m_scaler, m_shown->data, m_shown->linesize, 0, m_shown->height, m_scaled->data,
                  m_scaled->linesize) <= 0)
    {
        return;
    }
    // The two pictures may space their rows differently, so each row is copied alone and the
    // target's bytes past rowBytes stay untouched. The formats are packed, so plane 0 holds
    // everything.
    for (int row = 0; row < target.height; ++row)
    {
        std::memcpy(target.pixels + static_cast<ptrdiff_t>(row) * target.pitch,
                    m_scaled->data[0] + static_cast<ptrdiff_t>(row) * m_scaled->linesize[0],
                    static_cast<size_t>(rowBytes));
    }
}

} // namespace platform::movie
