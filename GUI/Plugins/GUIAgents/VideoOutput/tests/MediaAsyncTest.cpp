// MediaAsyncTest.cpp: the media reply sinks hand out a distinct part per interface, are never
// counted, and the input sinks answer no output interface.
#include "System/MediaAsync.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// The output sinks stay abstract until a caller defines OnConnectAsync; the others are complete.
static_assert(std::is_abstract_v<MediaOutputAsync> && std::is_abstract_v<VideoOutputAsync> &&
              std::is_abstract_v<AudioOutputAsync>);
static_assert(!std::is_abstract_v<MediaAsync> && !std::is_abstract_v<MediaInputAsync> &&
              !std::is_abstract_v<AudioInputAsync>);

const CRkGuid kRoot("88E61EE3-E113-40dc-BA2E-6D259EB5744D");

class AudioOutSink : public AudioOutputAsync {
 public:
  void OnConnectAsync(StreamParameters* /*parameters*/) override { ++connects; }
  int connects = 0;
};

TEST(MediaAsyncTest, OutputSinkGivesADistinctPartPerInterface) {
  AudioOutSink sink;
  const CRkGuid ids[] = {IMediaOutputAsync::Guid(), IMediaAsync::Guid(), IControlAsync::Guid(), kRoot};
  void* parts[4] = {};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sink.QueryInterface(ids[i], &parts[i]), 1);
    ASSERT_NE(parts[i], nullptr);
    for (int j = 0; j < i; ++j) EXPECT_NE(parts[i], parts[j]);
  }
  EXPECT_EQ(parts[0], static_cast<void*>(static_cast<IMediaOutputAsync*>(&sink)));
  EXPECT_EQ(parts[1], static_cast<void*>(static_cast<IMediaAsync*>(&sink)));
  EXPECT_EQ(parts[2], static_cast<void*>(static_cast<IControlAsync*>(&sink)));
  // The one OnConnectAsync answers both the media and the output entry.
  static_cast<IMediaOutputAsync*>(parts[0])->OnConnectAsync(nullptr);
  static_cast<IMediaAsync*>(parts[1])->OnConnectAsync(nullptr);
  EXPECT_EQ(sink.connects, 2);

  void* other = &sink;
  EXPECT_EQ(sink.QueryInterface(CRkGuid("11111111-2222-3333-4444-555555555555"), &other), -2);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(sink.QueryInterface(CRkGuid(), &other), -7);
  for (const CRkGuid& id : ids) EXPECT_EQ(sink.QueryInterface(id, nullptr), -9);
}

TEST(MediaAsyncTest, SinksAreNotCountedAndInputSinksAnswerNoOutputInterface) {
  auto* sink = new AudioInputAsync();
  EXPECT_EQ(sink->AddRef(1), 0);
  EXPECT_EQ(sink->Release(-1), 0);
  EXPECT_EQ(sink->Release(-1), 0);  // still alive: only its creator deletes it
  void* part = sink;
  EXPECT_EQ(sink->QueryInterface(IMediaOutputAsync::Guid(), &part), -2);
  EXPECT_EQ(part, nullptr);
  EXPECT_EQ(sink->QueryInterface(IMediaAsync::Guid(), &part), 1);
  EXPECT_EQ(part, static_cast<void*>(static_cast<IMediaAsync*>(sink)));
  EXPECT_EQ(sink->QueryInterface(IControlAsync::Guid(), &part), 1);
  EXPECT_EQ(part, static_cast<void*>(static_cast<IControlAsync*>(sink)));
  delete sink;

  MediaInputAsync input;
  EXPECT_EQ(input.QueryInterface(IMediaOutputAsync::Guid(), &part), -2);
}

}  // namespace
