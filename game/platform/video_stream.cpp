/*
 * Decodes a clip in two independent passes over the same file. Open sets up the video decoder,
 * then has DecodeAudio read the file again from its start and collect the sound at once. After
 * that, each NextFrame call pulls packets until the decoder yields one picture and scales it into
 * the caller's pixels. The video state lives in codecs_, whose presence is what marks the stream
 * as open, so Open has to succeed before NextFrame can deliver anything.
 */
#include "platform/video_stream.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// FFmpeg's closing functions take the address of a pointer in order to null it. Here that is the
// deleter's own parameter, which is enough because unique_ptr gives up its copy anyway.
struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameCloser {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwrCloser {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;

FormatPtr OpenFormat(const std::string& path) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  // Owned from here on, so the context is closed if the stream probe below fails. A failed
  // avformat_open_input needs no such care: it frees the context itself.
  FormatPtr format(context);
  if (avformat_find_stream_info(context, nullptr) < 0) return nullptr;
  return format;
}

CodecPtr OpenDecoder(const AVStream& stream) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) return nullptr;
  CodecPtr context(avcodec_alloc_context3(codec));
  // The container holds the codec's setup, such as picture size or extra data, and the decoder
  // needs it copied in before it is opened.
  if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return nullptr;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

}  // namespace

// All that decoding video needs between two NextFrame calls. The destructor frees the scaler by
// hand, since sws_getCachedContext replaces that pointer itself; the other members release
// themselves.
struct CVideoStream::Codecs {
  FormatPtr format;
  CodecPtr decoder;
  FramePtr frame{av_frame_alloc()};
  PacketPtr packet{av_packet_alloc()};
  SwsContext* scaler = nullptr;
  int stream = -1;
  // Set once the input has ended and the decoder was told so; from then on no more packets are
  // read.
  bool draining = false;

  ~Codecs() { sws_freeContext(scaler); }
};

CVideoStream::CVideoStream() = default;
CVideoStream::~CVideoStream() = default;

bool CVideoStream::IsOpen() const { return codecs_ != nullptr; }

// Works on a closed stream too, and Open relies on that to start from a clean state. The frame
// time is kept as it was.
void CVideoStream::Close() {
  codecs_.reset();
  width_ = height_ = 0;
  audio_.clear();
  audioFormat_ = SoundFormat();
}

bool CVideoStream::Open(const std::string& path, bool rgb555) {
  Close();
  // FFmpeg's log level is one setting for the whole process, not for this stream alone.
  av_log_set_level(AV_LOG_QUIET);
  // Built in a local, so each early return below frees it and leaves the stream closed.
  auto codecs = std::make_unique<Codecs>();
  if (!codecs->frame || !codecs->packet) return false;
  codecs->format = OpenFormat(path);
  if (!codecs->format) return false;
  codecs->stream = av_find_best_stream(codecs->format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (codecs->stream < 0) return false;
  const AVStream& stream = *codecs->format->streams[codecs->stream];
  codecs->decoder = OpenDecoder(stream);
  if (!codecs->decoder) return false;
  const int w = codecs->decoder->width, h = codecs->decoder->height;
  if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide) return false;
  // The average rate is preferred; the container's base rate stands in when the average is
  // unknown.
  const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
  // The frame time is the rate inverted: 30000/1001 gives about 0.0334 s. The clamp holds it
  // between 1 ms and 1 s, whatever the file claims.
  frameSeconds_ = rate.num > 0 && rate.den > 0 ? std::clamp(av_q2d(av_inv_q(rate)), 0.001, 1.0) : 1.0 / 25;
  width_ = w;
  height_ = h;
  rgb555_ = rgb555;
  codecs_ = std::move(codecs);
  // Sound is optional: a clip whose track is absent or cannot be decoded still opens, with no
  // samples.
  if (!DecodeAudio(path)) audio_.clear();
  return true;
}

// Opens the file a second time, so that reading to the end for sound does not move the video's
// read position. True means that some samples were collected.
bool CVideoStream::DecodeAudio(const std::string& path) {
  FormatPtr format = OpenFormat(path);
  if (!format) return false;
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return false;
  CodecPtr decoder = OpenDecoder(*format->streams[index]);
  if (!decoder || decoder->sample_rate < 100 || decoder->sample_rate > 200000 || decoder->ch_layout.nb_channels <= 0)
    return false;
  // Mono stays mono, and more than two channels are mixed down to stereo. The sample rate is
  // unchanged; the converter alters only layout and sample format.
  const int channels = std::min(decoder->ch_layout.nb_channels, 2);
  AVChannelLayout outLayout;
  av_channel_layout_default(&outLayout, channels);
  SwrContext* raw = nullptr;
  if (swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, decoder->sample_rate, &decoder->ch_layout,
                          decoder->sample_fmt, decoder->sample_rate, 0, nullptr) < 0)
    return false;
  std::unique_ptr<SwrContext, SwrCloser> resampler(raw);
  if (swr_init(raw) < 0) return false;
  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!frame || !packet) return false;
  const int blockAlign = channels * 2;
  // Takes each frame the decoder has ready and appends it as PCM. False means the byte limit is
  // reached; what was gathered before stays.
  auto drain = [&]() -> bool {
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      // An upper bound for the output, not the exact count. The vector grows by that much, then
      // shrinks to what was written: with stereo's 4-byte blocks, room for 1024 adds 4096 bytes,
      // and 1000 converted samples keep 4000.
      const int room = swr_get_out_samples(raw, frame->nb_samples);
      if (room <= 0) continue;
      if (audio_.size() + size_t(room) * size_t(blockAlign) > MaxAudioBytes) return false;
      const size_t at = audio_.size();
      audio_.resize(at + size_t(room) * size_t(blockAlign));
      uint8_t* out = audio_.data() + at;
      const int got = swr_convert(raw, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      audio_.resize(at + size_t(std::max(got, 0)) * size_t(blockAlign));
    }
    return true;
  };
  bool room = true;
  while (room && av_read_frame(format.get(), packet.get()) >= 0) {
    // A packet the decoder rejects is skipped and reading goes on, so damage in one place does not
    // lose the rest of the track.
    if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) room = drain();
    av_packet_unref(packet.get());
  }
  // A null packet marks the end of input, which makes the decoder give out the frames it still
  // holds. A track already cut at the limit skips this.
  if (room && avcodec_send_packet(decoder.get(), nullptr) >= 0) drain();
  audioFormat_.formatTag = 1;
  audioFormat_.channels = uint16_t(channels);
  audioFormat_.samplesPerSec = uint32_t(decoder->sample_rate);
  audioFormat_.blockAlign = uint16_t(blockAlign);
  // For 22,050 Hz stereo this is 22,050 x 4 = 88,200 bytes a second.
  audioFormat_.avgBytesPerSec = audioFormat_.samplesPerSec * uint32_t(blockAlign);
  audioFormat_.bitsPerSample = 16;
  return !audio_.empty();
}

bool CVideoStream::NextFrame(uint8_t* pixels, int32_t pitch) {
  // Each 16-bit pixel takes two bytes, so a clip 320 pixels wide needs a pitch of at least 640.
  if (!codecs_ || !pixels || pitch < width_ * 2) return false;
  Codecs& c = *codecs_;
  for (;;) {
    const int received = avcodec_receive_frame(c.decoder.get(), c.frame.get());
    if (received == 0) break;
    // EAGAIN is the one answer that asks for more input. Anything else is the end or an error, and
    // while draining there is nothing left to feed.
    if (received != AVERROR(EAGAIN) || c.draining) return false;
    // The decoder wants more: the next packet of the video stream, or the end to drain it.
    int read = 0;
    // Packets of other streams are dropped here, each unreferenced before the next read fills the
    // same packet.
    while ((read = av_read_frame(c.format.get(), c.packet.get())) >= 0 && c.packet->stream_index != c.stream)
      av_packet_unref(c.packet.get());
    // The end of the file and a read error are treated alike: the frames still inside the decoder
    // are delivered before the stream ends.
    if (read < 0) {
      c.draining = true;
      if (avcodec_send_packet(c.decoder.get(), nullptr) < 0) return false;
      continue;
    }
    const int sent = avcodec_send_packet(c.decoder.get(), c.packet.get());
    av_packet_unref(c.packet.get());
    if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
  }
  const AVFrame& frame = *c.frame;
  // A frame of another size than the clip's is scaled to the clip's, within the same bounds.
  if (frame.width <= 0 || frame.height <= 0 || frame.width > MaxSide || frame.height > MaxSide) return false;
  // Reuses the scaler while size and format stay the same, and otherwise frees it and makes a new
  // one. The returned pointer must therefore replace the old one.
  c.scaler = sws_getCachedContext(c.scaler, frame.width, frame.height, AVPixelFormat(frame.format), width_, height_,
                                  rgb555_ ? AV_PIX_FMT_RGB555LE : AV_PIX_FMT_RGB565LE, SWS_POINT, nullptr, nullptr,
                                  nullptr);
  if (!c.scaler) return false;
  uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
  const int pitches[4] = {pitch, 0, 0, 0};
  // sws_scale returns the number of rows written, so anything short of the full height counts as
  // failure.
  const bool ok = sws_scale(c.scaler, frame.data, frame.linesize, 0, frame.height, planes, pitches) == height_;
  av_frame_unref(c.frame.get());
  return ok;
}
