/*
 * Encodes a drawn movie, with sound if the description has samples, into an AVI file through the
 * FFmpeg libraries. The writer opens the container and its encoders, then produces one picture and
 * its share of sound in turn, and at the end drains the encoders and writes the trailer. Pictures
 * and sound share one path from frame to packet to file. The first step that fails ends the run,
 * and the destructor releases whatever had been made by then.
 */
#include "MovieFile.h"

#include "Tones.h"

// The FFmpeg headers are plain C and declare no C linkage themselves; without this block the
// linker would look for C++ names.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SampleData
{

namespace
{

// In bits per second.
constexpr int64_t kVideoBitRate = 600000;
// The longest distance between key frames, in pictures.
constexpr int kKeyFrameInterval = 15;

// The stream belongs to the container and is freed with it, while the codec context is the
// writer's own to free.
struct Encoder
{
    AVStream* stream = nullptr;
    AVCodecContext* context = nullptr;
};

class MovieWriter
{
public:
    MovieWriter(const std::string& path, const MovieSpec& spec) : m_path(path), m_spec(spec) {}
    // Runs after a failure at any stage too, so members may still be null; the FFmpeg free
    // functions accept that. The container needs the check because its pb is read here, and the
    // file must be closed before the container that holds it goes.
    ~MovieWriter()
    {
        sws_freeContext(m_scaler);
        av_frame_free(&m_picture);
        av_frame_free(&m_samples);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_video.context);
        avcodec_free_context(&m_audio.context);
        if (m_format != nullptr)
        {
            avio_closep(&m_format->pb);
            avformat_free_context(m_format);
        }
    }
    // A copy would free the same FFmpeg objects a second time.
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // The order matters: streams must exist before the header, the header must come before any
    // packet, and the encoders must be drained before the trailer. The && chain stops at the first
    // failure. The format is named outright, so the path's extension does not decide it.
    bool Write()
    {
        return Step(avformat_alloc_output_context2(&m_format, nullptr, "avi", m_path.c_str()),
                    "make the container") &&
               OpenVideo() && (m_spec.sound.empty() || OpenAudio()) &&
               Step(avio_open(&m_format->pb, m_path.c_str(), AVIO_FLAG_WRITE), "open the file") &&
               Step(avformat_write_header(m_format, nullptr), "write the header") &&
               WriteFrames() && Flush(m_video) && (m_spec.sound.empty() || Flush(m_audio)) &&
               Step(av_write_trailer(m_format), "write the trailer");
    }

private:
    // FFmpeg reports errors as negative numbers; zero and above count as success.
    bool Step(int result, const char* what)
    {
        if (result < 0)
        {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(result, text, sizeof text);
            std::fprintf(stderr, "sampledata: %s: cannot %s: %s\n", m_path.c_str(), what, text);
            return false;
        }
        return true;
    }

    bool AddStream(AVCodecID id, Encoder& encoder, const char* what)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (codec == nullptr)
        {
            std::fprintf(stderr, "sampledata: no %s encoder\n", what);
            return false;
        }
        encoder.stream = avformat_new_stream(m_format, nullptr);
        encoder.context = avcodec_alloc_context3(codec);
        return encoder.stream != nullptr && encoder.context != nullptr;
    }

    bool OpenStream(Encoder& encoder, const char* what)
    {
        // Bit-exact mode and a single thread keep the output repeatable from run to run.
        encoder.context->flags |= AV_CODEC_FLAG_BITEXACT;
        encoder.context->thread_count = 1;
        // Some containers want the codec's headers once, at the front, rather than in the stream.
        // The encoder must know this before it is opened.
        if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        {
            encoder.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        // The parameters are copied after opening, because the encoder fills in some of them, such
        // as its extra header data, only then.
        if (!Step(avcodec_open2(encoder.context, encoder.context->codec, nullptr), what) ||
            !Step(avcodec_parameters_from_context(encoder.stream->codecpar, encoder.context), what))
        {
            return false;
        }
        // Just a proposal: writing the container's header may change the stream's time base, which
        // is why Encode rescales.
        encoder.stream->time_base = encoder.context->time_base;
        return true;
    }

    bool OpenVideo()
    {
        m_format->flags |= AVFMT_FLAG_BITEXACT;
        if (!AddStream(AV_CODEC_ID_MPEG4, m_video, "MPEG-4"))
        {
            return false;
        }
        AVCodecContext* context = m_video.context;
        context->width = m_spec.width;
        context->height = m_spec.height;
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick lasts one picture, so a picture's timestamp is simply its index.
        context->time_base = AVRational{1, m_spec.framesPerSecond};
        context->framerate = AVRational{m_spec.framesPerSecond, 1};
        context->bit_rate = kVideoBitRate;
        context->gop_size = kKeyFrameInterval;
        // Without B-frames, packets leave the encoder in display order.
        context->max_b_frames = 0;
        if (!OpenStream(m_video, "open the video encoder"))
        {
            return false;
        }
        m_picture = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (m_picture == nullptr || m_packet == nullptr)
        {
            return false;
        }
        m_picture->format = AV_PIX_FMT_YUV420P;
        m_picture->width = m_spec.width;
        m_picture->height = m_spec.height;
        // The size stays the same; the scaler just converts the canvas's 16-bit RGB to the planar
        // YUV that the encoder takes.
        m_scaler = sws_getContext(m_spec.width, m_spec.height, AV_PIX_FMT_RGB565LE, m_spec.width,
                                  m_spec.height, AV_PIX_FMT_YUV420P,
                                  SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr,
                                  nullptr);
        return m_scaler != nullptr && Step(av_frame_get_buffer(m_picture, 0), "make a picture");
    }

    bool OpenAudio()
    {
        if (!AddStream(AV_CODEC_ID_PCM_S16LE, m_audio, "PCM"))
        {
            return false;
        }
        AVCodecContext* context = m_audio.context;
        context->sample_fmt = AV_SAMPLE_FMT_S16;
        context->sample_rate = kSoundRate;
        av_channel_layout_default(&context->ch_layout, 1);
        // One tick lasts one sample, so timestamps count samples.
        context->time_base = AVRational{1, kSoundRate};
        if (!OpenStream(m_audio, "open the sound encoder"))
        {
            return false;
        }
        m_samples = av_frame_alloc();
        if (m_samples == nullptr)
        {
            return false;
        }
        m_samples->format = AV_SAMPLE_FMT_S16;
        m_samples->sample_rate = kSoundRate;
        // One picture's worth of sound, by whole division: a rate of 22050 at 15 pictures a second
        // would give 1470 samples. The picture rate must not be zero, and it must divide the sound
        // rate evenly for both streams to keep the same length.
        m_samples->nb_samples = kSoundRate / m_spec.framesPerSecond;
        av_channel_layout_default(&m_samples->ch_layout, 1);
        return Step(av_frame_get_buffer(m_samples, 0), "make a sound frame");
    }

    // Sends frame (null: the end) and writes every packet that comes out.
    bool Encode(Encoder& encoder, AVFrame* frame)
    {
        if (!Step(avcodec_send_frame(encoder.context, frame), "encode"))
        {
            return false;
        }
        // One frame may yield no packet or several. The loop ends when the encoder wants more
        // input or has been drained, and neither is an error here.
        while (avcodec_receive_packet(encoder.context, m_packet) == 0)
        {
            av_packet_rescale_ts(m_packet, encoder.context->time_base, encoder.stream->time_base);
            m_packet->stream_index = encoder.stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the same one
            // can be used again.
            if (!Step(av_interleaved_write_frame(m_format, m_packet), "write a packet"))
            {
                return false;
            }
        }
        return true;
    }

    // The null frame makes the encoder give up the packets it still holds. It accepts no more
    // frames afterwards, so this comes last.
    bool Flush(Encoder& encoder) { return Encode(encoder, nullptr); }

    bool WriteFrames()
    {
        // Alternating picture and sound keeps the timestamps of both streams close, so the muxer
        // has little to hold back while interleaving.
        for (int index = 0; index < m_spec.frameCount; ++index)
        {
            if (!WritePicture(index) || (!m_spec.sound.empty() && !WriteSound(index)))
            {
                return false;
            }
        }
        return true;
    }

    bool WritePicture(int index)
    {
        Canvas canvas(m_spec.width, m_spec.height);
        m_spec.drawFrame(canvas, index);
        std::vector<uint16_t> pixels(static_cast<size_t>(m_spec.width * m_spec.height));
        for (int y = 0; y < m_spec.height; ++y)
        {
            for (int x = 0; x < m_spec.width; ++x)
            {
                pixels[static_cast<size_t>(y * m_spec.width + x)] = canvas.PixelAt(x, y);
            }
        }
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before it is overwritten.
        if (!Step(av_frame_make_writable(m_picture), "make a picture writable"))
        {
            return false;
        }
        const uint8_t* source[] = {reinterpret_cast<const uint8_t*>(pixels.data())};
        // Two bytes a pixel, so a row 320 wide takes 640 bytes.
        const int sourcePitch[] = {m_spec.width * 2};
        sws_scale(m_scaler, source, sourcePitch, 0, m_spec.height, m_picture->data,
                  m_picture->linesize);
        m_picture->pts = index;
        return Encode(m_video, m_picture);
    }

    // The sound of one picture's time; silence past the end of the samples.
    bool WriteSound(int index)
    {
        if (!Step(av_frame_make_writable(m_samples), "make a sound frame writable"))
        {
            return false;
        }
        const int count = m_samples->nb_samples;
        // Frames follow each other without gaps: at 1470 samples a frame, index 2 starts at sample
        // 2940. Samples beyond the last picture's share are not written.
        const size_t first = static_cast<size_t>(index) * static_cast<size_t>(count);
        auto* out = reinterpret_cast<int16_t*>(m_samples->data[0]);
        for (int i = 0; i < count; ++i)
        {
            const size_t at = first + static_cast<size_t>(i);
            out[i] = at < m_spec.sound.size() ? m_spec.sound[at] : 0;
        }
        m_samples->pts = static_cast<int64_t>(first);
        return Encode(m_audio, m_samples);
    }

    std::string m_path;
    // A reference, so the description must outlive the writer.
    const MovieSpec& m_spec;
    AVFormatContext* m_format = nullptr;
    Encoder m_video;
    Encoder m_audio;
    AVFrame* m_picture = nullptr;
    AVFrame* m_samples = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
};

} // namespace

bool WriteMovie(const std::string& path, const MovieSpec& spec)
{
    // The temporary writer is destroyed before this function returns, so the file is closed by
    // then. After a failure, a partly written file may remain.
    return MovieWriter(path, spec).Write();
}

} // namespace SampleData
