/*
 * Encodes pictures and optional sound into an MP4 file with FFmpeg, on a thread of its own. The
 * caller's side checks what it is given and queues it as jobs; the writer's thread takes them in
 * order, converts colours and size, encodes and writes packets. Pictures are held back when too
 * many wait, and their buffers go round again through a spare list. An exception on the writer's
 * thread is kept and thrown again on the caller's side. The file grows under a ".part" name and
 * gets its real name only when finish() succeeds; otherwise the destructor removes it.
 */
#include "app/video.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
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

// Pictures waiting for the writer's thread before addFrame waits: enough to ride out an encoder
// that takes longer on some pictures, few enough to keep memory small (3.7 MB each at 720p).
constexpr int kWaitingPictures = 3;
// Threads of the colour converter, each on its own band of a picture.
constexpr int kConverterThreads = 4;

}  // namespace

// The FFmpeg objects, `pending` and the two encoded counters belong to the writer's thread from
// start() until it is joined, and to the caller before and after. While the thread runs, `mutex`
// guards the queue, `waitingPictures`, `spare`, `error` and `closing`. `added` is used on the
// caller's side alone.
struct VideoWriter::State {
  // What the caller handed over, in order: a picture or a stretch of sound.
  struct Job {
    bool picture = false;
    Pixels order = Pixels::Rgba;
    std::vector<uint8_t> pixels;
    // Interleaved floats, o.channels of them per sample frame; empty when the job is a picture.
    std::vector<float> sound;
  };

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
  SwsContext* swsRgba = nullptr;
  SwsContext* swsBgrx = nullptr;
  AVFrame* source = nullptr;  // a picture handed over, as the converter reads it
  int64_t frames = 0, samples = 0;  // encoded, on the writer's thread
  std::vector<float> pending;  // interleaved sound not yet a whole encoder frame
  // `finished` is set only after the rename, so the destructor can tell by it whether the part
  // file is still to be removed.
  bool headerWritten = false, finished = false;

  // Between the caller and the writer's thread.
  std::thread worker;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  // Counts the picture being encoded as well as the queued ones, since it drops only after
  // encoding: with a limit of 3, one in work leaves room for two in the queue.
  int waitingPictures = 0;
  std::vector<std::vector<uint8_t>> spare;  // picture buffers done with
  std::exception_ptr error;                 // what stopped the writer's thread
  bool closing = false;                     // no more jobs: the thread ends once they are done
  int64_t added = 0;                        // pictures handed over

  void start() { worker = std::thread([this] { run(); }); }

  // The thread's loop: take one job under the lock, work on it without the lock so the caller can
  // go on queueing, then report it done under the lock.
  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !jobs.empty() || closing; });
        // An empty queue after the wait means `closing` is set. Jobs still queued at closing are
        // worked off first, because the wait also ends for them.
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      try {
        if (job.picture) encodePicture(job);
        else addSound(job.sound);
      } catch (...) {
        // An exception leaving a thread function would end the process, so it is stored instead.
        // The notification wakes a caller waiting in push() for room that this thread will no
        // longer make.
        std::lock_guard lock(mutex);
        error = std::current_exception();
        jobs.clear();
        waitingPictures = 0;
        changed.notify_all();
        return;
      }
      std::lock_guard lock(mutex);
      if (job.picture) {
        --waitingPictures;
        spare.push_back(std::move(job.pixels));
      }
      changed.notify_all();
    }
  }

  // Hands a job to the writer's thread, after waiting for room when it is a picture.
  void push(Job&& job) {
    std::unique_lock lock(mutex);
    // Sound never waits for room, only pictures do. `error` is part of the condition because after
    // a failure the thread is gone and the wait would have no end.
    changed.wait(lock, [&] { return error || !job.picture || waitingPictures < kWaitingPictures; });
    // `error` is not cleared, so each later push fails with the same exception.
    if (error) std::rethrow_exception(error);
    if (job.picture) ++waitingPictures;
    jobs.push_back(std::move(job));
    changed.notify_all();
  }

  // Waits for the writer's thread to finish what it was given; rethrows what stopped it.
  void stopWorker(bool dropWaiting) {
    // Not joinable means the thread was never started, as when the constructor threw early, or has
    // been joined already.
    if (!worker.joinable()) return;
    {
      std::lock_guard lock(mutex);
      // Only queued jobs are dropped; the one being encoded still runs to its end before the join
      // returns.
      if (dropWaiting) jobs.clear();
      closing = true;
      changed.notify_all();
    }
    worker.join();
    // Read without the lock, since the thread has ended. With `dropWaiting` nothing is thrown, as
    // that call comes from a destructor.
    if (error && !dropWaiting) std::rethrow_exception(error);
  }

  void encodePicture(const Job& job) {
    // The encoder may still hold a reference to the last picture's buffer; this gives vframe a
    // buffer of its own when it does, so the conversion does not overwrite a picture still in use.
    int rc = av_frame_make_writable(vframe);
    if (rc < 0) fail("no picture frame", rc);
    // The caller's pixels as a frame the converter reads (it owns nothing of them).
    av_frame_unref(source);
    source->format = job.order == Pixels::Bgrx ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_RGBA;
    source->width = o.pictureWidth;
    source->height = o.pictureHeight;
    source->data[0] = const_cast<uint8_t*>(job.pixels.data());
    // Bytes per row: four a pixel with no padding, which is what addFrame's size check guarantees.
    source->linesize[0] = o.pictureWidth * 4;
    // Converts to YUV 4:2:0 and scales from the picture size to the video size in one step.
    rc = sws_scale_frame(job.order == Pixels::Bgrx ? swsBgrx : swsRgba, vframe, source);
    // The pixels go back to the spare list after this job, so `source` must not keep pointing at
    // them; cleared before the error check so a failure leaves no stale pointer either.
    source->data[0] = nullptr;
    if (rc < 0) fail("cannot convert a picture's colours", rc);
    // Time stamps count in units of 1/fps: at 30 frames a second picture 60 starts at 2 s.
    vframe->pts = frames++;
    rc = avcodec_send_frame(video, vframe);
    if (rc < 0) fail("cannot encode a picture", rc);
    drain(video, vs);
  }

  // Cuts the sound into the encoder's fixed frame size. With 1024 samples and 2 channels a frame
  // is 2048 floats, so 5000 pending floats give two frames (4096) and leave 904 for the next call.
  void addSound(const std::vector<float>& more) {
    if (!audio || more.empty()) return;
    pending.insert(pending.end(), more.begin(), more.end());
    const int chunk = aframe->nb_samples;
    // Whole encoder frames from the front; the rest waits for more.
    size_t used = 0;
    while (pending.size() - used >= size_t(chunk) * o.channels) {
      encodeAudio(chunk, used);
      used += size_t(chunk) * o.channels;
    }
    // Erased once after the loop, so the remainder is moved only once however many frames went
    // out.
    pending.erase(pending.begin(), pending.begin() + ptrdiff_t(used));
  }

  // A `code` of 0 means the failure did not come from an FFmpeg call, and no FFmpeg text is added.
  [[noreturn]] void fail(const std::string& what, int code) const {
    throw FatalError("video " + file + ": " + what + (code ? " (" + avError(code) + ")" : ""));
  }

  // Writes every packet the encoder has ready. It must follow each send, and an encoder may give
  // none for a while and several later, so one picture in does not mean one packet out.
  void drain(AVCodecContext* ctx, AVStream* st) {
    for (;;) {
      int rc = avcodec_receive_packet(ctx, pkt);
      // EAGAIN: the encoder wants more input first. EOF: it has been flushed and is empty.
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
      if (rc < 0) fail("encoding failed", rc);
      // Packets carry the encoder's time base, but writing the header may have given the stream
      // another one; without this step the playing speed would be wrong.
      av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
      pkt->stream_index = st->index;
      rc = av_interleaved_write_frame(fmt, pkt);
      if (rc < 0) fail("cannot write", rc);
    }
  }

  // Encodes `count` sample frames of `pending` from the float at `at` on.
  void encodeAudio(int count, size_t at = 0) {
    const int ch = o.channels;
    int rc = av_frame_make_writable(aframe);
    if (rc < 0) fail("no sound frame", rc);
    aframe->nb_samples = count;
    for (int c = 0; c < ch; ++c) {
      float* dst = reinterpret_cast<float*>(aframe->data[c]);
      // Interleaved to one plane per channel: with 2 channels and `at` 2048, sample 3 of channel 1
      // comes from pending[2048 + 6 + 1].
      for (int i = 0; i < count; ++i) dst[i] = pending[at + size_t(i) * ch + c];
    }
    // Counted in samples, matching the 1/sampleRate time base: at 48000 Hz a frame with pts 48000
    // starts at 1 s.
    aframe->pts = samples;
    samples += count;
    rc = avcodec_send_frame(audio, aframe);
    if (rc < 0) fail("cannot encode the sound", rc);
    drain(audio, as);
  }

  // The thread is stopped first because it uses everything freed below. This also runs when
  // VideoWriter's constructor throws, so any pointer may still be null here.
  ~State() {
    stopWorker(true);
    if (swsRgba) sws_freeContext(swsRgba);
    if (swsBgrx) sws_freeContext(swsBgrx);
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    av_frame_free(&source);
    av_packet_free(&pkt);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (fmt) {
      // finish() closes the file itself and leaves `pb` null; it is open here only when writing
      // was cut short.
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
  // Set before the checks, since fail() puts the file name into its message.
  s.file = file;
  s.o = options;
  // 4:2:0 colour has half the width and height of the picture, so both must divide by two: 1280 x
  // 720 has colour planes of 640 x 360.
  if (options.width <= 0 || options.height <= 0 || options.width % 2 || options.height % 2)
    s.fail("the picture must have an even, positive size, not " + std::to_string(options.width) + " x " +
               std::to_string(options.height), 0);
  if (options.fps <= 0 || options.fps > 240) s.fail("frames a second must be 1 to 240, not " + std::to_string(options.fps), 0);
  // If either side of the picture size is 0, both are taken from the video size and no scaling
  // takes place.
  if (!s.o.pictureWidth || !s.o.pictureHeight) {
    s.o.pictureWidth = options.width;
    s.o.pictureHeight = options.height;
  }
  if (s.o.pictureWidth < 1 || s.o.pictureHeight < 1 || s.o.pictureWidth > 16384 || s.o.pictureHeight > 16384)
    s.fail("pictures of " + std::to_string(s.o.pictureWidth) + " x " + std::to_string(s.o.pictureHeight) +
               " cannot be scaled to a video", 0);
  s.part = file + ".part";
  // The format is named outright because the ".part" ending says nothing about it.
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
  // At most two seconds between key frames: 60 pictures at 30 frames a second.
  v->gop_size = options.fps * 2;
  v->max_b_frames = 2;
  v->thread_count = 0;  // as many as the encoder likes
  // MP4 keeps the codec's headers in the file header rather than in the stream. The flag must be
  // set before the encoder is opened.
  if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Results are not checked: an encoder that lacks these options keeps its own defaults.
  av_opt_set(v->priv_data, "preset", options.preset.c_str(), 0);
  av_opt_set(v->priv_data, "crf", std::to_string(options.crf).c_str(), 0);
  rc = avcodec_open2(v, codec, nullptr);
  if (rc < 0) s.fail(std::string("cannot open the encoder ") + codec->name, rc);
  // Copied after opening, because the encoder fills in its header data while it opens.
  rc = avcodec_parameters_from_context(s.vs->codecpar, v);
  if (rc < 0) s.fail("bad encoder settings", rc);
  s.vs->time_base = v->time_base;
  s.vs->avg_frame_rate = v->framerate;

  // Without a sample rate there is no sound stream; `audio` stays null and addSound() ignores what
  // it gets.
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
    if (!s.aframe) s.fail("no sound frame", AVERROR(ENOMEM));
    s.aframe->format = AV_SAMPLE_FMT_FLTP;
    rc = av_channel_layout_copy(&s.aframe->ch_layout, &a->ch_layout);
    if (rc < 0) s.fail("bad sound channels", rc);
    s.aframe->sample_rate = a->sample_rate;
    // The encoder sets frame_size when it opens. This count is also the chunk by which addSound()
    // cuts the sound.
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
  // One converter for each pixel order, both set up here, so a video may mix RGBA and BGRX
  // pictures.
  for (auto [from, to] : {std::pair{AV_PIX_FMT_RGBA, &s.swsRgba}, std::pair{AV_PIX_FMT_BGR0, &s.swsBgrx}}) {
    SwsContext* c = *to = sws_alloc_context();
    if (!c) s.fail("no colour converter", 0);
    av_opt_set_int(c, "srcw", s.o.pictureWidth, 0);
    av_opt_set_int(c, "srch", s.o.pictureHeight, 0);
    av_opt_set_int(c, "src_format", from, 0);
    av_opt_set_int(c, "dstw", options.width, 0);
    av_opt_set_int(c, "dsth", options.height, 0);
    av_opt_set_int(c, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(c, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(c, "threads", kConverterThreads, 0);
    rc = sws_init_context(c, nullptr, nullptr);
    if (rc < 0) s.fail("no colour converter", rc);
  }
  s.source = av_frame_alloc();
  if (!s.source) s.fail("out of memory", 0);

  std::error_code ec;
  // The error is left aside here: if the folder is missing, opening the file just below fails and
  // reports it.
  if (fs::path(file).has_parent_path()) fs::create_directories(fs::path(file).parent_path(), ec);
  rc = avio_open(&s.fmt->pb, s.part.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) s.fail("cannot create the file", rc);
  // The index goes to the front once the pictures are written, so a shared clip starts playing
  // while it downloads.
  AVDictionary* muxing = nullptr;
  av_dict_set(&muxing, "movflags", "+faststart", 0);
  rc = avformat_write_header(s.fmt, &muxing);
  av_dict_free(&muxing);
  if (rc < 0) s.fail("cannot write the header", rc);
  s.headerWritten = true;
  // Last, because from here on the thread uses all that was set up above.
  s.start();
}

// Placed after State because destroying `s_` needs the complete type. A writer destroyed without
// finish() drops its queued jobs and its part file.
VideoWriter::~VideoWriter() = default;

// Copies the picture, into a used buffer when there is one, so the caller keeps its image.
void VideoWriter::addFrame(const Image& img) {
  State& s = *s_;
  if (img.width != s.o.pictureWidth || img.height != s.o.pictureHeight)
    s.fail("a picture of " + std::to_string(img.width) + " x " + std::to_string(img.height) + " in a video of " +
               std::to_string(s.o.pictureWidth) + " x " + std::to_string(s.o.pictureHeight) + " pictures", 0);
  std::vector<uint8_t> pixels = buffer();
  pixels.assign(img.rgba.begin(), img.rgba.end());
  addFrame(std::move(pixels), Pixels::Rgba);
}

// Takes over the buffer, which must hold exactly width x height x 4 bytes of the picture size:
// 3686400 for 1280 x 720. Waits while too many pictures are pending.
void VideoWriter::addFrame(std::vector<uint8_t> pixels, Pixels order) {
  State& s = *s_;
  if (s.finished) s.fail("a picture after the end", 0);
  const size_t size = size_t(s.o.pictureWidth) * size_t(s.o.pictureHeight) * 4;
  if (pixels.size() != size)
    s.fail("a picture of " + std::to_string(pixels.size()) + " bytes in a video of " +
               std::to_string(s.o.pictureWidth) + " x " + std::to_string(s.o.pictureHeight) + " pictures", 0);
  State::Job job;
  job.picture = true;
  job.order = order;
  job.pixels = std::move(pixels);
  s.push(std::move(job));
  // Counted after the push, which throws when the writer's thread has failed.
  ++s.added;
}

// Hands out a used picture buffer, still with its old size and contents, or an empty vector when
// none is free; the caller must size and fill it before addFrame().
std::vector<uint8_t> VideoWriter::buffer() {
  State& s = *s_;
  std::lock_guard lock(s.mutex);
  if (s.spare.empty()) return {};
  std::vector<uint8_t> b = std::move(s.spare.back());
  s.spare.pop_back();
  return b;
}

void VideoWriter::addSound(const float* samples, int frames) {
  State& s = *s_;
  if (!s.audio || frames <= 0) return;
  if (s.finished) s.fail("sound after the end", 0);
  State::Job job;
  // `frames` counts samples per channel, so 480 frames of stereo are 960 floats. They are copied,
  // and the caller may reuse its array at once.
  job.sound.assign(samples, samples + size_t(frames) * s.o.channels);
  s.push(std::move(job));
}

// Works off the queue, flushes both encoders, completes the file and moves it into place. A second
// call after success does nothing.
void VideoWriter::finish() {
  State& s = *s_;
  if (s.finished) return;
  s.stopWorker(false);  // the rest is done here, on the caller's thread
  if (s.audio) {
    if (!s.pending.empty()) {
      // The encoder takes whole frames only: the last one is padded with silence.
      s.pending.resize(size_t(s.aframe->nb_samples) * s.o.channels, 0.0f);
      s.encodeAudio(s.aframe->nb_samples);
    }
    // A null frame tells the encoder that no more input comes, so that drain() gets the packets it
    // was holding back.
    int rc = avcodec_send_frame(s.audio, nullptr);
    if (rc < 0) s.fail("cannot finish the sound", rc);
    s.drain(s.audio, s.as);
  }
  int rc = avcodec_send_frame(s.video, nullptr);
  if (rc < 0) s.fail("cannot finish the pictures", rc);
  s.drain(s.video, s.vs);
  // Only after both encoders are drained, since no packet can follow the trailer.
  rc = av_write_trailer(s.fmt);
  if (rc < 0) s.fail("cannot finish the file", rc);
  // Closed before the rename, so that a failure to write out the last bytes is noticed while the
  // file still has its part name.
  rc = avio_closep(&s.fmt->pb);
  if (rc < 0) s.fail("cannot write the file out", rc);
  std::error_code ec;
  fs::rename(s.part, s.file, ec);
  if (ec) s.fail("cannot move it into place: " + ec.message(), 0);
  s.finished = true;
}

// Pictures accepted by addFrame(), which may be ahead of those encoded so far.
int64_t VideoWriter::framesWritten() const { return s_->added; }

std::string VideoWriter::encoderName() const { return s_->video->codec->name; }

}  // namespace flail
