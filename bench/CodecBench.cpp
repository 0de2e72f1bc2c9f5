// The codec's hot paths: the check value, framing a request, scanning for a reply that arrives
// in pieces, and the sign's side finding frames in a socket stream.

#include <benchmark/benchmark.h>

#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/Crc16.h"
#include "link/ReplyFrame.h"
#include "sim/FrameFinder.h"

namespace kestro {
namespace {

void BM_Crc16(benchmark::State& state) {
  const Bytes bytes(static_cast<std::size_t>(state.range(0)), 0x5A);
  for (auto _ : state) benchmark::DoNotOptimize(Crc16(bytes));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc16)->Arg(9)->Arg(44)->Arg(515);

void BM_BuildFrame(benchmark::State& state) {
  const Bytes payload = MakeCommandPayload("WBS", Bytes(35, 0x01));
  std::uint8_t frame[kFrameBufferSize];
  for (auto _ : state) benchmark::DoNotOptimize(BuildCommandFrame(payload, frame));
}
BENCHMARK(BM_BuildFrame);

// A 512-byte file stretch arriving in reads of the given size, behind three stray bytes.
void BM_ScanPiecewise(benchmark::State& state) {
  Bytes stream{0xFF, 0xFF, 0xFF};
  const Bytes reply = MakeReplyFrame(0, Bytes(512, 0x33));
  stream.insert(stream.end(), reply.begin(), reply.end());
  const std::size_t piece = static_cast<std::size_t>(state.range(0));
  std::uint8_t out[kReplyBufferSize];
  for (auto _ : state) {
    ReplyAccumulator acc;
    LinkResult result = kLinkNoReply;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      acc.Append(stream.data() + at, std::min(piece, stream.size() - at));
      if (acc.Scan(515, kSocketDrop, out, result)) break;
    }
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ScanPiecewise)->Arg(517)->Arg(64)->Arg(8);

// The sign's frame finder over a socket stream of "RW" requests, each with its fill.
void BM_FrameFinder(benchmark::State& state) {
  const Bytes frame = MakeCommandFrame(MakeCommandPayload("RW"));
  Bytes stream;
  for (int i = 0; i < 100; ++i) {
    stream.insert(stream.end(), frame.begin(), frame.end());
    stream.insert(stream.end(), SocketFillLength(frame.size()), 0);
  }
  for (auto _ : state) {
    FrameFinder finder;
    benchmark::DoNotOptimize(finder.Feed(stream));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_FrameFinder);

}  // namespace
}  // namespace kestro
