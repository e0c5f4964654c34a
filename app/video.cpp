#include "app/video.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/core/error.h"
#include "engine/render/image.h"

namespace flail {

namespace fs = std::filesystem;

namespace {

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

}  // namespace

struct VideoWriter::State {
  std::string file, part;
  Options o;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVFrame* vframe = nullptr;
  AVFrame* aframe = nullptr;
  AVPacket* pkt = nullptr;
  SwsContext* sws = nullptr;
  int64_t frames = 0, samples = 0;
  std::vector<float> pending;  // interleaved sound not yet a whole encoder frame
  bool headerWritten = false, finished = false;

  [[noreturn]] void fail(const std::string& what, int code) const {
    throw FatalError("video " + file + ": " + what + (code ? " (" + avError(code) + ")" : ""));
  }

  void drain(AVCodecContext* ctx, AVStream* st) {
    for (;;) {
      int rc = avcodec_receive_packet(ctx, pkt);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
      if (rc < 0) fail("encoding failed", rc);
      av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
      pkt->stream_index = st->index;
      rc = av_interleaved_write_frame(fmt, pkt);
      if (rc < 0) fail("cannot write", rc);
    }
  }

  void encodeAudio(int count) {
    const int ch = o.channels;
    int rc = av_frame_make_writable(aframe);
    if (rc < 0) fail("no sound frame", rc);
    aframe->nb_samples = count;
    for (int c = 0; c < ch; ++c) {
      float* dst = reinterpret_cast<float*>(aframe->data[c]);
      for (int i = 0; i < count; ++i) dst[i] = pending[size_t(i) * ch + c];
    }
    aframe->pts = samples;
    samples += count;
    pending.erase(pending.begin(), pending.begin() + ptrdiff_t(count) * ch);
    rc = avcodec_send_frame(audio, aframe);
    if (rc < 0) fail("cannot encode the sound", rc);
    drain(audio, as);
  }

  ~State() {
    if (sws) sws_freeContext(sws);
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
    std::error_code ec;
    if (!finished && !part.empty()) fs::remove(part, ec);
  }
};

VideoWriter::VideoWriter(const std::string& file, const Options& options) : s_(std::make_unique<State>()) {
  av_log_set_level(AV_LOG_ERROR);  // the encoders' chatter is not for the terminal
  State& s = *s_;
  s.file = file;
  s.o = options;
  if (options.width <= 0 || options.height <= 0 || options.width % 2 || options.height % 2)
    s.fail("the picture must have an even, positive size, not " + std::to_string(options.width) + " x " +
               std::to_string(options.height), 0);
  if (options.fps <= 0 || options.fps > 240) s.fail("frames a second must be 1 to 240, not " + std::to_string(options.fps), 0);
  s.part = file + ".part";
  int rc = avformat_alloc_output_context2(&s.fmt, nullptr, "mp4", s.part.c_str());
  if (rc < 0 || !s.fmt) s.fail("no MP4 writer", rc);

  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (!codec) s.fail("this FFmpeg has no H.264 encoder", 0);
  s.vs = avformat_new_stream(s.fmt, nullptr);
  s.video = avcodec_alloc_context3(codec);
  if (!s.vs || !s.video) s.fail("out of memory", 0);
  AVCodecContext* v = s.video;
  v->width = options.width;
  v->height = options.height;
  v->time_base = AVRational{1, options.fps};
  v->framerate = AVRational{options.fps, 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->gop_size = options.fps * 2;
  v->max_b_frames = 2;
  v->thread_count = 0;  // as many as the encoder likes
  if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(v->priv_data, "preset", options.preset.c_str(), 0);
  av_opt_set(v->priv_data, "crf", std::to_string(options.crf).c_str(), 0);
  rc = avcodec_open2(v, codec, nullptr);
  if (rc < 0) s.fail(std::string("cannot open the encoder ") + codec->name, rc);
  rc = avcodec_parameters_from_context(s.vs->codecpar, v);
  if (rc < 0) s.fail("bad encoder settings", rc);
  s.vs->time_base = v->time_base;
  s.vs->avg_frame_rate = v->framerate;

  if (options.sampleRate > 0) {
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) s.fail("this FFmpeg has no AAC encoder", 0);
    s.as = avformat_new_stream(s.fmt, nullptr);
    s.audio = avcodec_alloc_context3(aac);
    if (!s.as || !s.audio) s.fail("out of memory", 0);
    AVCodecContext* a = s.audio;
    a->sample_fmt = AV_SAMPLE_FMT_FLTP;
    a->sample_rate = options.sampleRate;
    av_channel_layout_default(&a->ch_layout, options.channels);
    a->bit_rate = 160000;
    a->time_base = AVRational{1, options.sampleRate};
    if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(a, aac, nullptr);
    if (rc < 0) s.fail("cannot open the AAC encoder", rc);
    rc = avcodec_parameters_from_context(s.as->codecpar, a);
    if (rc < 0) s.fail("bad sound settings", rc);
    s.as->time_base = a->time_base;
    s.aframe = av_frame_alloc();
    s.aframe->format = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_copy(&s.aframe->ch_layout, &a->ch_layout);
    s.aframe->sample_rate = a->sample_rate;
    s.aframe->nb_samples = a->frame_size > 0 ? a->frame_size : 1024;
    rc = av_frame_get_buffer(s.aframe, 0);
    if (rc < 0) s.fail("no sound frame", rc);
  }

  s.vframe = av_frame_alloc();
  s.pkt = av_packet_alloc();
  if (!s.vframe || !s.pkt) s.fail("out of memory", 0);
  s.vframe->format = AV_PIX_FMT_YUV420P;
  s.vframe->width = options.width;
  s.vframe->height = options.height;
  rc = av_frame_get_buffer(s.vframe, 0);
  if (rc < 0) s.fail("no picture frame", rc);
  s.sws = sws_getContext(options.width, options.height, AV_PIX_FMT_RGBA, options.width, options.height,
                         AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s.sws) s.fail("no colour converter", 0);

  std::error_code ec;
  if (fs::path(file).has_parent_path()) fs::create_directories(fs::path(file).parent_path(), ec);
  rc = avio_open(&s.fmt->pb, s.part.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) s.fail("cannot create the file", rc);
  rc = avformat_write_header(s.fmt, nullptr);
  if (rc < 0) s.fail("cannot write the header", rc);
  s.headerWritten = true;
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::addFrame(const Image& img) {
  State& s = *s_;
  if (img.width != s.o.width || img.height != s.o.height)
    s.fail("a picture of " + std::to_string(img.width) + " x " + std::to_string(img.height) + " in a video of " +
               std::to_string(s.o.width) + " x " + std::to_string(s.o.height), 0);
  int rc = av_frame_make_writable(s.vframe);
  if (rc < 0) s.fail("no picture frame", rc);
  const uint8_t* src[1] = {img.rgba.data()};
  const int stride[1] = {img.width * 4};
  sws_scale(s.sws, src, stride, 0, img.height, s.vframe->data, s.vframe->linesize);
  s.vframe->pts = s.frames++;
  rc = avcodec_send_frame(s.video, s.vframe);
  if (rc < 0) s.fail("cannot encode a picture", rc);
  s.drain(s.video, s.vs);
}

void VideoWriter::addSound(const float* samples, int frames) {
  State& s = *s_;
  if (!s.audio || frames <= 0) return;
  s.pending.insert(s.pending.end(), samples, samples + size_t(frames) * s.o.channels);
  const int chunk = s.aframe->nb_samples;
  while (s.pending.size() >= size_t(chunk) * s.o.channels) s.encodeAudio(chunk);
}

void VideoWriter::finish() {
  State& s = *s_;
  if (s.finished) return;
  if (s.audio) {
    if (!s.pending.empty()) {
      // The encoder takes whole frames only: the last one is padded with silence.
      s.pending.resize(size_t(s.aframe->nb_samples) * s.o.channels, 0.0f);
      s.encodeAudio(s.aframe->nb_samples);
    }
    int rc = avcodec_send_frame(s.audio, nullptr);
    if (rc < 0) s.fail("cannot finish the sound", rc);
    s.drain(s.audio, s.as);
  }
  int rc = avcodec_send_frame(s.video, nullptr);
  if (rc < 0) s.fail("cannot finish the pictures", rc);
  s.drain(s.video, s.vs);
  rc = av_write_trailer(s.fmt);
  if (rc < 0) s.fail("cannot finish the file", rc);
  avio_closep(&s.fmt->pb);
  std::error_code ec;
  fs::rename(s.part, s.file, ec);
  if (ec) s.fail("cannot move it into place: " + ec.message(), 0);
  s.finished = true;
}

int64_t VideoWriter::framesWritten() const { return s_->frames; }

std::string VideoWriter::encoderName() const { return s_->video->codec->name; }

}  // namespace flail
