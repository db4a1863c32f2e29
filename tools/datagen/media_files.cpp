/*
 * Generates the media files of the data set: an AVI film with sound, and one MP3 tune for each
 * usable name in a list. Both kinds of sound start as a silent 16-bit buffer into which notes are
 * mixed. The film's pictures are computed pixel by pixel, converted to YUV and sent frame by frame
 * with a slice of the sound through two FFmpeg encoders into a single muxer. The order there is
 * fixed: open both encoders, write the header, send the frames, drain the encoders, write the
 * trailer. The songs go through LAME instead, each with its own encoder handle.
 */
#include "media_files.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

// A note of a few harmonics with a soft attack and decay.
void AddNote(std::vector<int16_t>& pcm, size_t at, size_t length, double hertz, double loudness) {
  // The second condition cuts a note off at the end of the buffer, so callers may start one that
  // would run past it.
  for (size_t i = 0; i < length && at + i < pcm.size(); ++i) {
    const double t = double(i) / Rate;
    // The attack reaches full level after 1/40 s, about 551 samples, which avoids a click. The
    // decay leaves about 22% after half a second.
    const double envelope = std::min(1.0, t * 40) * std::exp(-3.0 * t);
    const double wave = std::sin(2 * Pi * hertz * t) + 0.3 * std::sin(4 * Pi * hertz * t);
    const double value = pcm[at + i] + loudness * envelope * wave * 9000;
    // Notes overlap and add up, so the sum is clamped before the cast; otherwise it could leave
    // the 16-bit range.
    pcm[at + i] = int16_t(std::max(-32000.0, std::min(32000.0, value)));
  }
}

// --- The intro clip ---

struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();

  // Runs on every return from WriteClip, so members may still be null. The output file hangs on
  // the format context and must be closed before that is freed.
  ~Encoder() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
    av_packet_free(&packet);
  }

  // Sends the frame (null: the end) and writes every packet the encoder gives back.
  bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    // An encoder may hold frames back, so one frame can yield no packet or several. The single
    // packet is reused because the interleaved write takes over its contents and leaves it blank.
    while (avcodec_receive_packet(codec, packet) == 0) {
      // Writing the header may change the stream's time base, so timestamps are converted from the
      // codec's units here.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    return true;
  }
};

AVCodecContext* OpenEncoder(AVCodecID id, AVFormatContext* format, AVStream** stream,
                            void (*configure)(AVCodecContext*), int width = 0, int height = 0) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  *stream = avformat_new_stream(format, nullptr);
  if (!context || !*stream) return context;
  configure(context);
  context->width = width, context->height = height;
  context->thread_count = 1;  // the same bytes on every machine
  // This flag must be set before the encoder is opened, as must everything configure sets. The
  // stream's parameters are copied after opening, when they include any header data the encoder
  // made.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(context, codec, nullptr) < 0 || avcodec_parameters_from_context((*stream)->codecpar, context) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  (*stream)->time_base = context->time_base;
  return context;
}

// Frame n: a sunrise over hills with the sun climbing and a banner band sweeping across.
uint8_t* IntroPixel(std::vector<uint8_t>& rgb, int width, int n, int x, int y) {
  uint8_t* p = &rgb[size_t(y * width + x) * 3];
  const double sky = double(y) / 240;
  // The sun moves from (60, 200) in frame 0 to (270, 60) in frame 35. The hills are tested first,
  // so they hide its lower part at the start.
  const double sunX = 60 + n * 6, sunY = 200 - n * 4;
  const double d = std::hypot(x - sunX, y - sunY);
  const double hill = 180 + 18 * std::sin(x / 31.0 + n * 0.05);
  if (y > hill) {
    p[0] = 40, p[1] = uint8_t(70 + (y - hill)), p[2] = 30;
  } else if (d < 24) {
    p[0] = 250, p[1] = 210, p[2] = 90;
  } else {
    p[0] = uint8_t(60 + 150 * sky), p[1] = uint8_t(40 + 80 * sky), p[2] = uint8_t(120 - 60 * sky);
  }
  // Painted last, so the 11-pixel band covers sky, sun and hills alike.
  if (std::abs(x - n * 9) < 6) p[0] = 200, p[1] = 30, p[2] = 30;
  return p;
}

}  // namespace

bool MakeIntroClip(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "avi");
  return WriteClip(root / "avi" / "qzintro.avi", 320, 240, 36);
}

bool WriteClip(const std::filesystem::path& file, int width, int height, int frames) {
  constexpr int Fps = 12;
  const std::string path = file.string();
  av_log_set_level(AV_LOG_ERROR);
  Encoder e;
  if (avformat_alloc_output_context2(&e.format, nullptr, "avi", path.c_str()) < 0 || !e.format || !e.packet) return false;
  e.format->flags |= AVFMT_FLAG_BITEXACT;
  // The lambda captures nothing, as a plain function pointer requires; Fps can be used inside
  // because it is a constexpr.
  e.video = OpenEncoder(AV_CODEC_ID_MPEG4, e.format, &e.videoStream, [](AVCodecContext* c) {
    c->time_base = {1, Fps};
    c->framerate = {Fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = Fps;
    c->bit_rate = 300000;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
  }, width, height);
  e.audio = OpenEncoder(AV_CODEC_ID_PCM_S16LE, e.format, &e.audioStream, [](AVCodecContext* c) {
    c->sample_rate = Rate;
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    c->time_base = {1, Rate};
  });
  if (!e.video || !e.audio) {
    std::fprintf(stderr, "datagen: no MPEG-4 or PCM encoder for %s\n", path.c_str());
    return false;
  }
  if (avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(e.format, nullptr) < 0) {
    std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return false;
  }
  // The sound: a rising fanfare of three notes a second.
  std::vector<int16_t> pcm(size_t(Rate) * frames / Fps, 0);
  const double notes[] = {262, 330, 392, 523, 392, 523, 659, 784, 659};
  // Notes start 7350 samples apart and last 11025, so each rings into the next. In a shorter clip,
  // those starting past the end add nothing.
  for (size_t i = 0; i < std::size(notes); ++i) AddNote(pcm, i * Rate / 3, Rate / 2, notes[i], 0.8);

  SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                      SWS_POINT | SWS_BITEXACT, nullptr, nullptr, nullptr);
  AVFrame* picture = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();
  // From here a failure only clears ok, so later steps are skipped but the scaler and frames are
  // still freed below.
  bool ok = scaler && picture && sound;
  if (ok) {
    picture->format = AV_PIX_FMT_YUV420P, picture->width = width, picture->height = height;
    ok = av_frame_get_buffer(picture, 0) >= 0;
  }
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  // 22050 / 12 is rounded down to 1837, so the slices of all frames stay inside pcm: 36 frames use
  // 66132 of 66150 samples.
  const int perFrame = Rate / Fps;
  for (int n = 0; ok && n < frames; ++n) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) IntroPixel(rgb, width, n, x, y);
    const uint8_t* source[1] = {rgb.data()};
    const int pitch[1] = {width * 3};
    // The encoder may still hold a reference to the previous picture, so the buffer must be made
    // writable before it is painted over.
    ok = av_frame_make_writable(picture) >= 0 &&
         sws_scale(scaler, source, pitch, 0, height, picture->data, picture->linesize) == height;
    picture->pts = n;
    ok = ok && e.Send(e.video, e.videoStream, picture);
    // Unref drops the old buffer and resets the fields, so format, rate, length and layout are set
    // again for each frame.
    av_frame_unref(sound);
    sound->format = AV_SAMPLE_FMT_S16, sound->sample_rate = Rate, sound->nb_samples = perFrame;
    av_channel_layout_default(&sound->ch_layout, 1);
    ok = ok && av_frame_get_buffer(sound, 0) >= 0;
    if (ok) {
      std::copy_n(&pcm[size_t(n) * perFrame], perFrame, reinterpret_cast<int16_t*>(sound->data[0]));
      sound->pts = int64_t(n) * perFrame;
      ok = e.Send(e.audio, e.audioStream, sound);
    }
  }
  // A null frame drains what each encoder still holds; this must come before the trailer, which
  // completes the file.
  ok = ok && e.Send(e.video, e.videoStream, nullptr) && e.Send(e.audio, e.audioStream, nullptr) &&
       av_write_trailer(e.format) >= 0;
  sws_freeContext(scaler);
  av_frame_free(&picture);
  av_frame_free(&sound);
  if (!ok) std::fprintf(stderr, "datagen: cannot encode %s\n", path.c_str());
  return ok;
}

bool MakeSongs(const std::filesystem::path& root) {
  std::ifstream list(root / "music" / "music.txt", std::ios::binary);
  if (!list) {
    std::fprintf(stderr, "datagen: no music/music.txt\n");
    return false;
  }
  bool ok = true;
  std::string name;
  while (std::getline(list, name)) {
    // The list is read in binary mode, so a Windows line end leaves a carriage return that would
    // otherwise enter the file name.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.size() < 3) continue;
    // The tune: each letter a note of the pentatonic scale, 5 to 8 s by the name's length.
    const double seconds = 5 + double(name.size() % 4);
    std::vector<int16_t> pcm(size_t(seconds * Rate), 0);
    const double scale[] = {220, 247, 277, 330, 370, 440, 494, 554};
    const size_t step = Rate / 4;
    // Each note lasts two steps and overlaps the next. The cast keeps the index from going
    // negative for non-ASCII letters; 'a' is 97, and 97 % 8 = 1 picks 247 Hz.
    for (size_t k = 0; (k + 1) * step < pcm.size(); ++k)
      AddNote(pcm, k * step, step * 2, scale[uint8_t(name[k % name.size()]) % 8], 0.6);

    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, Rate);
    lame_set_out_samplerate(lame, Rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 32);
    // LAME's worst case is 1.25 bytes a sample plus 7200; the second 7200 leaves room for the
    // flush.
    std::vector<uint8_t> mp3(pcm.size() * 5 / 4 + 7200 * 2);
    // A negative value in bytes carries a failure through the next steps, so the handle is closed
    // in one place before the result is checked.
    int bytes = lame_init_params(lame) < 0 ? -1 : 0;
    if (bytes >= 0) bytes = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), mp3.data(), int(mp3.size()));
    const int tail = bytes < 0 ? -1 : lame_encode_flush(lame, mp3.data() + bytes, int(mp3.size()) - bytes);
    lame_close(lame);
    if (bytes < 0 || tail < 0) {
      std::fprintf(stderr, "datagen: cannot encode the song %s\n", name.c_str());
      ok = false;
      continue;
    }
    std::ofstream out(root / "music" / (name + ".mp3"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mp3.data()), bytes + tail);
    // An earlier failure stays recorded even when this song is written well.
    ok = bool(out) && ok;
  }
  return ok;
}
