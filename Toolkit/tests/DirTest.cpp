// DirTest.cpp: directory listings, wildcards, hidden names, files and unreadable paths.
#include "Toolkit/k2_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZtTesting/TempDir.h"

namespace {

// A directory gives its names in no fixed order, so they are sorted before a comparison. Moves the
// cursor of `dir` to its end.
std::vector<std::string> Sorted(k2_dir& dir) {
  std::vector<std::string> names;
  for (int r = dir.iter_begin(); r == 0 && dir.iter_valid(); dir.iter_next())
    names.emplace_back(dir.iter_data()->c_str());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test its own fresh tree: two plain files, a hidden one and a subdirectory. The file
// in "sub" shares its extension with a.log, so a listing that went down into subdirectories would
// show up.
class k2_dirTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_tmp.Path().empty());
    m_tmp.Write("dir/a.log", "a");
    m_tmp.Write("dir/b.txt", "b");
    m_tmp.Write("dir/.hidden", "h");
    m_tmp.Write("dir/sub/c.log", "c");
  }
  std::string Path(const char* relative) const { return m_tmp.Path(relative); }

 private:
  zttest::TempDir m_tmp{"toolkit"};
};

TEST_F(k2_dirTest, ListsWithAndWithoutPattern) {
  const struct {
    const char* path;
    std::vector<std::string> names;
  } kCases[] = {
      {"dir", {"a.log", "b.txt", "sub"}},
      {"dir/", {"a.log", "b.txt", "sub"}},
      {"dir/*", {"a.log", "b.txt", "sub"}},
      {"dir/*.log", {"a.log"}},
      {"dir/?.txt", {"b.txt"}},
      {"dir/*hidden", {}},  // a leading '.' is never listed, even when the pattern matches it
      {"dir/[ab].*", {"a.log", "b.txt"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    k2_dir dir(Path(c.path).c_str());
    EXPECT_EQ(Sorted(dir), c.names);
  }
  // The constructor has already listed three names; get_file_names() must replace them, not add to
  // them.
  k2_dir dir(Path("dir").c_str());
  EXPECT_EQ(dir.get_file_names(Path("dir").c_str(), "*.txt"), 0);
  EXPECT_EQ(Sorted(dir), std::vector<std::string>{"b.txt"});
}

// Tells three outcomes apart: -1 with the old list kept, -1 with the list emptied, and 0 with an
// empty list. A result of 0 therefore doesn't mean that names were found.
TEST_F(k2_dirTest, FilesMissingAndUnreadablePaths) {
  k2_dir dir(Path("dir").c_str());
  ASSERT_EQ(Sorted(dir).size(), 3U);
  EXPECT_EQ(dir.open_dir(Path("dir/a.log").c_str()), -1);  // a regular file: list unchanged
  EXPECT_EQ(Sorted(dir).size(), 3U);
  EXPECT_EQ(dir.open_dir(nullptr), -1);
  EXPECT_EQ(Sorted(dir).size(), 3U);
  EXPECT_EQ(dir.open_dir("*.log"), -1);  // no '/' and no such directory: emptied
  EXPECT_TRUE(Sorted(dir).empty());
  // A constructor has no result to return, so a path that open_dir() refuses shows only as an
  // empty list.
  k2_dir fresh(Path("dir/a.log").c_str());
  EXPECT_TRUE(Sorted(fresh).empty());

  EXPECT_EQ(dir.open_dir("/nonexistent-toolkit/x"), 0);
  EXPECT_TRUE(Sorted(dir).empty());
  // `dir` is empty by now and couldn't show a clearing. This object starts with three names, so an
  // empty list afterwards proves that they were dropped.
  k2_dir listed(Path("dir").c_str());
  EXPECT_EQ(listed.open_dir("/toolkit-nothing*"), 0);  // the directory part is empty: unreadable
  EXPECT_TRUE(Sorted(listed).empty());
  EXPECT_EQ(dir.get_file_names(nullptr, nullptr), -1);

  EXPECT_TRUE(k2_dir::is_reg(Path("dir/a.log").c_str()));
  EXPECT_FALSE(k2_dir::is_reg(Path("dir").c_str()));
  EXPECT_TRUE(k2_dir::is_dir(Path("dir").c_str()));
  EXPECT_FALSE(k2_dir::is_dir(nullptr));
}

TEST_F(k2_dirTest, CopyKeepsTheSourceCursor) {
  k2_dir dir(Path("dir").c_str());
  dir.iter_begin();
  dir.iter_next();
  // Held as a std::string of its own, so the comparison after the copy doesn't rest on memory that
  // belongs to `dir`.
  const std::string second = dir.iter_data()->c_str();
  k2_dir copy(dir);
  EXPECT_EQ(std::string(dir.iter_data()->c_str()), second);
  std::vector<std::string> a;
  std::vector<std::string> b;
  // Both cursors advance together and the names stay unsorted, because the copy must also keep the
  // order of the source.
  for (dir.iter_begin(), copy.iter_begin(); dir.iter_valid(); dir.iter_next(), copy.iter_next()) {
    a.emplace_back(dir.iter_data()->c_str());
    b.emplace_back(copy.iter_data()->c_str());
  }
  EXPECT_EQ(a, b);
  copy.clear();
  EXPECT_EQ(copy.iter_begin(), -1);
}

}  // namespace
