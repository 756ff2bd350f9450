// StreamParserBench.h: what the stream-parser benchmarks share: a test stream encoded by ffmpeg, its
// cutting into buffers, and the reference side, libavcodec's own parser over the same buffers.
#ifndef ZT_BENCH_STREAMPARSERBENCH_H
#define ZT_BENCH_STREAMPARSERBENCH_H

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/// The bytes ffmpeg writes to `file` from its test source with `arguments` (the source's options,
/// the encoder and the format), the file removed again; empty when ffmpeg fails.
inline std::vector<unsigned char> FfmpegStream(const std::string& file, const std::string& arguments) {
  const std::string command =
      "ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i " + arguments + " '" + file + "'";
  const bool made = std::system(command.c_str()) == 0;
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  if (!made) stream.clear();
  return stream;
}

/// `s` cut into the pieces that begin at `starts` (ascending), the last running to the end.
inline std::vector<std::vector<unsigned char>> CutAt(const std::vector<unsigned char>& s,
                                                     const std::vector<size_t>& starts) {
  std::vector<std::vector<unsigned char>> pieces;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : s.size();
    pieces.emplace_back(s.begin() + static_cast<long>(starts[k]), s.begin() + static_cast<long>(end));
  }
  return pieces;
}

/// One parser a benchmark iteration, flushed and closed at its end; `bytes` is what the buffers hold
/// together, for the rate.
inline void RunLibavParser(benchmark::State& state, AVCodecID codecId,
                           const std::vector<std::vector<unsigned char>>& buffers, size_t bytes) {
  const AVCodec* codec = avcodec_find_decoder(codecId);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  for (auto _ : state) {
    AVCodecParserContext* parser = av_parser_init(codecId);
    uint8_t* out = nullptr;
    int outSize = 0;
    for (const std::vector<unsigned char>& buffer : buffers) {
      const uint8_t* data = buffer.data();
      int left = static_cast<int>(buffer.size());
      while (left > 0) {
        const int used =
            av_parser_parse2(parser, context, &out, &outSize, data, left, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        data += used;
        left -= used;
        benchmark::DoNotOptimize(out);
      }
    }
    av_parser_parse2(parser, context, &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    av_parser_close(parser);
  }
  avcodec_free_context(&context);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

#endif
