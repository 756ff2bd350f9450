// ContainerTest.cpp: list and hash iteration, growth, duplicates, the string hash's text form, byte keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Toolkit/k2_list.h"

namespace {

// Collects the texts by moving the container's own cursor, so the container can't be const and its
// cursor ends off the list. iter_begin() answers -1 on an empty container, which skips the loop.
// Each item needs a non-null text, because a std::string can't be built from a null pointer.
template <typename C>
std::vector<std::string> Forward(C& c) {
  std::vector<std::string> items;
  for (int r = c.iter_begin(); r == 0 && c.iter_valid(); c.iter_next())
    items.emplace_back(c.iter_data()->c_str());
  return items;
}

// Mirror of Forward(): starts on the last item and walks back, so it also checks the backward
// links that Forward() never follows.
template <typename C>
std::vector<std::string> Backward(C& c) {
  std::vector<std::string> items;
  for (int r = c.iter_end(); r == 0 && c.iter_valid(); c.iter_prev())
    items.emplace_back(c.iter_data()->c_str());
  return items;
}

TEST(k2_listTest, IterationRemovalAndCopyKeepTheCursor) {
  k2_list<k2_string> list;
  EXPECT_EQ(list.iter_begin(), -1);
  EXPECT_FALSE(list.iter_valid());
  EXPECT_EQ(list.iter_next(), -1);
  EXPECT_EQ(list.iter_data(), nullptr);
  for (const char* s : {"b", "c"}) list.append(k2_string(s));
  list.prepend(k2_string("a"));
  EXPECT_EQ(Forward(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Backward(list), (std::vector<std::string>{"c", "b", "a"}));

  // iter_end() stands on the last item, not behind it. One step leaves the list and still answers
  // 0; only a step from an invalid cursor answers -1.
  list.iter_end();
  EXPECT_EQ(list.iter_next(), 0);
  EXPECT_FALSE(list.iter_valid());
  EXPECT_EQ(list.iter_next(), -1);

  // The cursor is parked on "b" first. copy() must replace "old" in the target and leave the
  // source's cursor where it was.
  list.iter_begin();
  list.iter_next();
  k2_list<k2_string> copy;
  copy.append(k2_string("old"));
  copy.copy(list);
  EXPECT_TRUE(*list.iter_data() == "b");
  EXPECT_EQ(Forward(copy), (std::vector<std::string>{"a", "b", "c"}));

  // iter_remove() moves the cursor to the following item: removing "b" lands on "c", and removing
  // "c" leaves no valid cursor. The third call then removes nothing, so "a" remains and the count
  // is 1.
  list.iter_remove();
  EXPECT_TRUE(*list.iter_data() == "c");
  list.iter_remove();
  EXPECT_FALSE(list.iter_valid());
  list.iter_remove();
  EXPECT_EQ(list.get_count(), 1);
  EXPECT_EQ(Backward(list), (std::vector<std::string>{"a"}));
  // Removing the only item must reset both ends of the list, or the append and the backward walk
  // after it would meet a removed item.
  list.iter_begin();
  list.iter_remove();
  EXPECT_EQ(list.iter_end(), -1);
  list.append(k2_string("z"));
  EXPECT_EQ(Backward(list), (std::vector<std::string>{"z"}));
}

TEST(k2_hashTest, DuplicatesEmptyKeysAndOrder) {
  k2_hash<k2_string> hash;
  EXPECT_EQ(hash.iter_begin(), -1);
  EXPECT_FALSE(hash.iter_valid());
  EXPECT_EQ(hash.add(k2_string("a"), k2_string("1")), 0);
  // A refused duplicate keeps the first value, so get() below still finds "1". Empty and null keys
  // are refused as well.
  EXPECT_EQ(hash.add(k2_string("a"), k2_string("2")), -1);
  EXPECT_EQ(hash.add(k2_string(""), k2_string("x")), -1);
  EXPECT_EQ(hash.add(k2_string(), k2_string("x")), -1);
  EXPECT_TRUE(*hash.get(k2_string("a")) == "1");
  EXPECT_EQ(hash.get(k2_string("")), nullptr);
  EXPECT_EQ(hash.get(k2_string("zz")), nullptr);
  hash.add(k2_string("b"), k2_string("2"));
  hash.add(k2_string("c"), k2_string("3"));
  // Iteration runs from the newest entry to the oldest: added as 1, 2, 3 and read as 3, 2, 1.
  EXPECT_EQ(Forward(hash), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(Backward(hash), (std::vector<std::string>{"1", "2", "3"}));
  hash.iter_begin();
  EXPECT_TRUE(*hash.iter_key() == "c");

  // The copy has to keep this order. Adding the entries one by one in forward order would turn it
  // round, since the newest comes first.
  k2_hash<k2_string> copy(hash);
  EXPECT_EQ(Forward(copy), (std::vector<std::string>{"3", "2", "1"}));
}

TEST(k2_hashTest, GrowsBeforeTheDuplicateCheck) {
  k2_hash<int> hash;
  EXPECT_EQ(hash.get_bucket_count(), 20);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(hash.add(k2_string("k") + k2_string(i, 10), i), 0);
  EXPECT_EQ(hash.get_bucket_count(), 20);
  // Ten entries reach half of 20 buckets: even a refused duplicate grows the table.
  EXPECT_EQ(hash.add(k2_string("k0"), 99), -1);
  EXPECT_EQ(hash.get_bucket_count(), 40);
  // The eleventh entry fits without growth, because 10 entries are below half of 40 buckets.
  EXPECT_EQ(hash.add(k2_string("k10"), 10), 0);
  EXPECT_EQ(hash.get_entry_count(), 11);
  // Growth changes the bucket count and with it the bucket of a key, so every key is looked up
  // again afterwards.
  for (int i = 0; i <= 10; ++i) {
    ASSERT_NE(hash.get(k2_string("k") + k2_string(i, 10)), nullptr) << i;
    EXPECT_EQ(*hash.get(k2_string("k") + k2_string(i, 10)), i);
  }
  // Adding k11 to k19 brings the count to 20, half of 40 buckets. The add of k20 then doubles the
  // table to 80.
  for (int i = 11; i < 21; ++i) hash.add(k2_string("k") + k2_string(i, 10), i);
  EXPECT_EQ(hash.get_bucket_count(), 80);
  // clear() also gives up the growth: the table is back at its initial 20 buckets.
  EXPECT_EQ(hash.clear(), 0);
  EXPECT_EQ(hash.get_bucket_count(), 20);
  EXPECT_EQ(hash.get_entry_count(), 0);
  EXPECT_EQ(hash.iter_begin(), -1);
  EXPECT_EQ(hash.get(k2_string("k1")), nullptr);
}

TEST(k2_hashTest, KeysOfOneHashValueStayApartThroughGrowth) {
  // "Ez" and "FY" give the same djb2 value, and so does every string made of them alike.
  const char* const kPairs[] = {"Ez", "FY"};
  k2_hash<int> hash;
  std::vector<std::string> keys;
  for (int i = 0; i < 64; ++i) {
    std::string key;
    // The six bits of i pick the six pairs, lowest bit first: 0 gives "EzEzEzEzEzEz" and 63 gives
    // "FYFYFYFYFYFY". That makes 64 different keys of twelve characters. The pairs collide because
    // 69 * 33 + 122 and 70 * 33 + 89 are both 2399.
    for (int bit = 0; bit < 6; ++bit) key += kPairs[(i >> bit) & 1];
    keys.push_back(key);
  }
  int32_t first = -1;
  int32_t last = -1;
  // With so many buckets, equal indexes come from equal hash values and not from a small table
  // folding different values together.
  k2_hash<int>::hash_djb2(1 << 30, keys.front().c_str(), &first);
  k2_hash<int>::hash_djb2(1 << 30, keys.back().c_str(), &last);
  ASSERT_EQ(first, last);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(hash.add(k2_string(keys[i].c_str()), i), 0) << keys[i];
  // The table doubles at 10, 20 and 40 entries, from 20 to 160 buckets. The next step would need
  // 80 entries, so the refused duplicates below don't grow it.
  EXPECT_EQ(hash.get_bucket_count(), 160);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(hash.add(k2_string(keys[i].c_str()), -1), -1) << keys[i];
    ASSERT_NE(hash.get(k2_string(keys[i].c_str())), nullptr) << keys[i];
    EXPECT_EQ(*hash.get(k2_string(keys[i].c_str())), i);
  }
  // Eleven characters, the start of the first key: a prefix must not match.
  EXPECT_EQ(hash.get(k2_string("EzEzEzEzEzE")), nullptr);
}

TEST(k2_hashTest, BucketFunctions) {
  int32_t index = -1;
  // 5381 * 33 + 97 = 177670, which is bucket 10 of 20. The empty text leaves the start value 5381,
  // bucket 1.
  k2_hash<int>::hash_djb2(20, "a", &index);
  EXPECT_EQ(index, 177670 % 20);
  k2_hash<int>::hash_djb2(20, "", &index);
  EXPECT_EQ(index, 5381 % 20);
  // A byte above 0x7f counts as negative: 5381 * 33 + (0xff - 256) = 177572.
  k2_hash<int>::hash_djb2(1000000, "\xff", &index);
  EXPECT_EQ(index, 177572);
  // pjw starts from the bucket count and flips the low bit of every non-zero step:
  // 1000 -> (1000 << 4) + 97 = 16097 -> 16096, bucket 96.
  k2_hash<int>::hash_pjw(1000, "a", &index);
  EXPECT_EQ(index, 96);
}

TEST(k2_string_hashTest, TextFormRoundTrips) {
  k2_string_hash empty;
  EXPECT_EQ(empty.to_string().c_str(), nullptr);

  k2_string_hash one;
  one.add(k2_string("a"), k2_string("b"));
  EXPECT_TRUE(one.to_string() == "YQA=%YgA=|");

  k2_string_hash several;
  // The value contains both separators of the text form, '|' and '%'. They survive because keys
  // and values are written encoded.
  several.add(k2_string("key one"), k2_string("value|with%signs"));
  several.add(k2_string("k2"), k2_string(""));
  several.add(k2_string("k3"), k2_string("\xc3\xa4"));
  k2_string_hash back;
  EXPECT_EQ(k2_string_hash::from_string(back, several.to_string()), 0);
  EXPECT_EQ(back.get_entry_count(), 3);
  EXPECT_TRUE(*back.get(k2_string("key one")) == "value|with%signs");
  EXPECT_TRUE(*back.get(k2_string("k2")) == "");
  EXPECT_TRUE(*back.get(k2_string("k3")) == "\xc3\xa4");
  // The text lists the newest entry first: k3, k2, "key one". Reading adds them in that order, so
  // "key one" is now the newest and comes first.
  back.iter_begin();
  EXPECT_TRUE(*back.iter_key() == "key one");  // read back in the opposite order
}

TEST(k2_string_hashTest, FromStringFailures) {
  // An entry without '%' fails the call, but entries read before it stay, hence -1 with one entry.
  // The last '|' may be absent, and a repeated key is no failure.
  const struct {
    const char* text;
    int result;
    int entries;
  } kCases[] = {
      {"YQA=%YgA=|", 0, 1},           {"", -1, 0}, {"YQA=|", -1, 0}, {"YQA=%YgA=|YwA=", -1, 1},
      {"AA==%YgA=|YQA=%YgA=", 0, 1},  // a key that decodes empty is skipped
      {"YQA=%YgA=|YQA=%YwA=|", 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    k2_string_hash hash;
    EXPECT_EQ(k2_string_hash::from_string(hash, k2_string(c.text)), c.result);
    EXPECT_EQ(hash.get_entry_count(), c.entries);
  }
  // from_string() adds to what the hash already holds. A key that is present keeps its value, and
  // the result is still 0.
  k2_string_hash kept;
  kept.add(k2_string("a"), k2_string("first"));
  EXPECT_EQ(k2_string_hash::from_string(kept, k2_string("YQA=%YgA=|")), 0);
  EXPECT_TRUE(*kept.get(k2_string("a")) == "first");
}

TEST(k2_bin_hash_keyTest, CopiesAndBounds) {
  const unsigned char bytes[] = {1, 0, 2, 3};
  k2_bin_hash_key key(bytes, 4);
  EXPECT_NE(key.get_key_data(), static_cast<const void*>(bytes));
  k2_bin_hash_key copy(key);
  EXPECT_TRUE(copy == key);
  EXPECT_EQ(copy.set_size(5), -1);  // beyond the bytes held
  EXPECT_EQ(copy.get_size(), 4U);
  // Shrinking changes only the size and keeps the bytes, so going back to 4 makes the keys equal
  // again.
  EXPECT_EQ(copy.set_size(3), 0);
  EXPECT_TRUE(copy != key);
  EXPECT_EQ(copy.set_size(4), 0);
  EXPECT_TRUE(copy == key);
  k2_bin_hash_key other(bytes, 3);
  other = key;
  EXPECT_TRUE(other == key);
  // A null pointer with a size is refused, yet the key doesn't keep its old bytes: it ends up
  // equal to a default one.
  EXPECT_EQ(other.set_key_data(nullptr, 2), -1);
  EXPECT_EQ(other.get_size(), 0U);
  EXPECT_TRUE(other == k2_bin_hash_key());
}

}  // namespace
