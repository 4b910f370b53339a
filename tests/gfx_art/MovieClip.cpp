/*
 * Encodes a ClipSpec into an AVI file with raw pictures and 16-bit PCM sound. WriteClip runs one
 * ClipWriter, which opens the streams, writes the header, then alternates a picture with the sound
 * of the same time, drains the encoders and writes the trailer. Fill functions paint the raw
 * frames and Encode carries them through an encoder to the file. Each step returns false on
 * failure, and the writer's destructor frees whatever had been made by then.
 */
#include "MovieClip.h"

// The libav headers have no C++ guards of their own, so without this the calls would be linked
// under mangled names.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <numbers>

namespace ArtTest
{

namespace
{

// The stream belongs to the format context and is freed with it; the codec context is separate and
// has to be freed by ClipWriter.
struct Encoder
{
    AVStream* stream = nullptr;
    AVCodecContext* context = nullptr;
};

// Makes an encoder and its stream in the file. Both pointers are stored in encoder before any
// later step can fail, so the destructor of ClipWriter finds them even after a false return. It
// must run before the header is written.
bool AddStream(AVFormatContext* format, AVCodecID id, Encoder& encoder,
               void (*setUp)(AVCodecContext*, const ClipSpec&), const ClipSpec& spec)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
    {
        return false;
    }
    encoder.stream = avformat_new_stream(format, nullptr);
    encoder.context = avcodec_alloc_context3(codec);
    if (!encoder.stream || !encoder.context)
    {
        return false;
    }
    // Size, format and time base must be set before avcodec_open2, which checks them and fixes the
    // encoder's setup.
    setUp(encoder.context, spec);
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
    {
        // Some containers keep codec headers in the file header instead of the packets; the
        // encoder has to know this before it is opened.
        encoder.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(encoder.context, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(encoder.stream->codecpar, encoder.context) < 0)
    {
        return false;
    }
    // This is a request: avformat_write_header may choose another time base for the stream, which
    // is why Encode rescales the packet times.
    encoder.stream->time_base = encoder.context->time_base;
    return true;
}

void SetUpVideo(AVCodecContext* context, const ClipSpec& spec)
{
    context->width = spec.width;
    context->height = spec.height;
    context->pix_fmt = AV_PIX_FMT_BGR24;
    // One tick is one picture, so the index of a frame can serve as its pts.
    context->time_base = AVRational{1, spec.framesPerSecond};
    context->framerate = AVRational{spec.framesPerSecond, 1};
}

void SetUpSound(AVCodecContext* context, const ClipSpec& spec)
{
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->sample_rate = spec.toneRate;
    av_channel_layout_default(&context->ch_layout, spec.toneChannels);
    // One tick is one sample, so the pts of a sound frame is the number of its first sample.
    context->time_base = AVRational{1, spec.toneRate};
}

// Sends frame (null: the end) and writes every packet that comes out.
bool Encode(AVFormatContext* format, Encoder& encoder, AVFrame* frame)
{
    if (avcodec_send_frame(encoder.context, frame) < 0)
    {
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    bool written = true;
    // Ends when the encoder wants more input or, after the null frame, has nothing left. The loop
    // goes on reading after a failed write, so the encoder is drained either way, but the failure
    // is kept in the result.
    while (avcodec_receive_packet(encoder.context, packet) == 0)
    {
        av_packet_rescale_ts(packet, encoder.context->time_base, encoder.stream->time_base);
        // The encoder knows nothing of the file's streams; without the index, sound packets would
        // go to stream 0.
        packet->stream_index = encoder.stream->index;
        written = written && av_interleaved_write_frame(format, packet) >= 0;
    }
    av_packet_free(&packet);
    return written;
}

void FillVideo(AVFrame* frame, const ClipFrame& colours)
{
    // With 6 rows, rows 0 to 2 take the top colour and 3 to 5 the bottom one; the middle row of an
    // odd height goes to the bottom.
    for (int y = 0; y < frame->height; ++y)
    {
        const uint32_t colour = y < frame->height / 2 ? colours.top : colours.bottom;
        // Rows are stepped by linesize, which can be larger than 3 * width because libav aligns
        // its buffers.
        uint8_t* row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x)
        {
            row[3 * x + 0] = static_cast<uint8_t>(colour >> 16); // blue
            row[3 * x + 1] = static_cast<uint8_t>(colour >> 8);  // green
            row[3 * x + 2] = static_cast<uint8_t>(colour);       // red
        }
    }
}

// Takes the number of the first sample since the start of the clip, so the sine runs on across
// frames without a jump. At 22050 Hz a 441 Hz tone repeats every 50 samples.
void FillSound(AVFrame* frame, const ClipSpec& spec, int64_t first)
{
    auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int index = 0; index < frame->nb_samples; ++index)
    {
        const double seconds = static_cast<double>(first + index) / spec.toneRate;
        const auto value = static_cast<int16_t>(
            spec.toneAmplitude * std::sin(2 * std::numbers::pi * spec.toneHertz * seconds));
        for (int channel = 0; channel < spec.toneChannels; ++channel)
        {
            // Samples are interleaved, and the channels of one instant get the same value.
            samples[index * spec.toneChannels + channel] = value;
        }
    }
}

// Good for one Write. It keeps a reference to the spec, which must outlive it, and owns the
// contexts and frames, which start as null so that the destructor can run after a failure at any
// step.
class ClipWriter
{
public:
    ClipWriter(const std::string& path, const ClipSpec& spec) : m_path(path), m_spec(spec) {}
    ~ClipWriter()
    {
        av_frame_free(&m_videoFrame);
        av_frame_free(&m_soundFrame);
        avcodec_free_context(&m_video.context);
        avcodec_free_context(&m_sound.context);
        // Stays null when the first call of Write fails. Closing the file comes before freeing the
        // context, since pb is reached through it.
        if (m_format)
        {
            avio_closep(&m_format->pb);
            avformat_free_context(m_format);
        }
    }

    bool Write()
    {
        if (avformat_alloc_output_context2(&m_format, nullptr, "avi", m_path.c_str()) < 0)
        {
            return false;
        }
        if (m_spec.video && !AddStream(m_format, AV_CODEC_ID_RAWVIDEO, m_video, SetUpVideo, m_spec))
        {
            return false;
        }
        // The same condition guards every use of the sound encoder below, as m_sound has no
        // context when the rate is 0.
        if (m_spec.toneRate > 0 &&
            !AddStream(m_format, AV_CODEC_ID_PCM_S16LE, m_sound, SetUpSound, m_spec))
        {
            return false;
        }
        if (avio_open(&m_format->pb, m_path.c_str(), AVIO_FLAG_WRITE) < 0 ||
            avformat_write_header(m_format, nullptr) < 0)
        {
            return false;
        }
        // A spec without pictures still gets ten steps; at 10 frames a second that is one second
        // of sound, or of black frames when video is on.
        const size_t frames = m_spec.frames.empty() ? 10 : m_spec.frames.size();
        for (size_t index = 0; index < frames; ++index)
        {
            if ((m_spec.video && !WriteVideo(index)) || (m_spec.toneRate > 0 && !WriteSound(index)))
            {
                return false;
            }
        }
        // Null frames tell the encoders that no more input follows. This must come before the
        // trailer, after which no packet can be added.
        if ((m_spec.video && !Encode(m_format, m_video, nullptr)) ||
            (m_spec.toneRate > 0 && !Encode(m_format, m_sound, nullptr)))
        {
            return false;
        }
        return av_write_trailer(m_format) >= 0;
    }

private:
    bool WriteVideo(size_t index)
    {
        if (!m_videoFrame)
        {
            m_videoFrame = av_frame_alloc();
            m_videoFrame->format = AV_PIX_FMT_BGR24;
            m_videoFrame->width = m_spec.width;
            m_videoFrame->height = m_spec.height;
            if (av_frame_get_buffer(m_videoFrame, 0) < 0)
            {
                return false;
            }
        }
        // The encoder may still hold the buffer of the previous picture; this makes a copy in that
        // case, so painting can't alter a picture already sent.
        if (av_frame_make_writable(m_videoFrame) < 0)
        {
            return false;
        }
        FillVideo(m_videoFrame, m_spec.frames.empty() ? ClipFrame{} : m_spec.frames[index]);
        m_videoFrame->pts = static_cast<int64_t>(index);
        return Encode(m_format, m_video, m_videoFrame);
    }

    // The sound of one video frame's time.
    bool WriteSound(size_t index)
    {
        // Integer division: 22050 / 10 is 2205 samples. A rate that doesn't divide evenly makes
        // the sound slightly shorter than the pictures.
        const int samples = m_spec.toneRate / m_spec.framesPerSecond;
        if (!m_soundFrame)
        {
            m_soundFrame = av_frame_alloc();
            m_soundFrame->format = AV_SAMPLE_FMT_S16;
            m_soundFrame->sample_rate = m_spec.toneRate;
            m_soundFrame->nb_samples = samples;
            av_channel_layout_default(&m_soundFrame->ch_layout, m_spec.toneChannels);
            if (av_frame_get_buffer(m_soundFrame, 0) < 0)
            {
                return false;
            }
        }
        if (av_frame_make_writable(m_soundFrame) < 0)
        {
            return false;
        }
        // Frame 2 starts at sample 4410; the number serves both as the phase of the tone and as
        // the pts.
        const int64_t first = static_cast<int64_t>(index) * samples;
        FillSound(m_soundFrame, m_spec, first);
        m_soundFrame->pts = first;
        return Encode(m_format, m_sound, m_soundFrame);
    }

    std::string m_path;
    const ClipSpec& m_spec;
    AVFormatContext* m_format = nullptr;
    Encoder m_video;
    Encoder m_sound;
    AVFrame* m_videoFrame = nullptr;
    AVFrame* m_soundFrame = nullptr;
};

} // namespace

bool WriteClip(const std::string& path, const ClipSpec& spec)
{
    // The temporary writer is destroyed at the end of this statement, so the file is closed before
    // the caller can open it.
    return ClipWriter(path, spec).Write();
}

} // namespace ArtTest
