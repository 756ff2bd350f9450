// PlaylistFilesTest.cpp: the playlist export's file names, their containment in the data directory,
// segment files that never overwrite, and the playlist text with its clip groups.
#include "PlaylistFiles.h"

#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace VarnoAPI::PlaylistFiles;

// Takes the playlist export's helpers through the path an export uses: a camera name is made safe,
// turned into segment file names, held inside the data directory, and then created on disk or
// written into the playlist text. Read() returns a file's whole content, so a case can prove that
// what was there before survived; a file that cannot be opened reads as an empty string. The cases
// that touch the disk each make a temporary directory of their own.
std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Only what follows the last dot counts, so "b.c.3gp" gives "3GP" and "a.kvf.tmp" gives nothing. A
// name without a dot is taken whole, which is why "kvf" alone is a format.
TEST(MediaExporterPlaylistFiles, OutputFormatsAreTheFourExtensionsInAnyCase) {
  const struct {
    const char* name;
    const char* format;
  } cases[] = {{"/x/a.MP4", "MP4"}, {"a.kvf", "KVF"}, {"a.Avi", "AVI"},  {"b.c.3gp", "3GP"},
               {"a.mpg", ""},       {"kvf", "KVF"},   {"a.kvf.tmp", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(OutputFormat(c.name), c.format) << c.name;
}

// Slashes, spaces, colons and NUL bytes become underscores, and so do leading dots; later dots and
// UTF-8 letters stay. In "../../etc/passwd" the first two dots and the slash give "___", while the
// second ".." remains.
TEST(MediaExporterPlaylistFiles, CameraNamesStayInsideTheDataDirectory) {
  const struct {
    std::string name;
    std::string safe;
  } cases[] = {
      {"Lobby", "Lobby"},
      {"Gate 2: north", "Gate_2__north"},
      {"../../etc/passwd", "___.._etc_passwd"},
      {"..hidden", "__hidden"},
      {".", "_"},
      {"a.b", "a.b"},
      {std::string("x\0y", 3), "x_y"},
      {"", "_"},
      {"Caméra Süd", "Caméra_Süd"},
  };
  for (const auto& c : cases) {
    const std::string safe = SafeCameraName(c.name);
    EXPECT_EQ(safe, c.safe);
    // Ties the two helpers together: whatever name comes out as safe must also pass the
    // containment check once it is a file name.
    EXPECT_NE(ContainedPath("/d", SegmentFileName(safe, 3, 1, 1)), "") << safe;
  }
  // A clip of one segment carries no segment number; with two segments the number is appended.
  EXPECT_EQ(SegmentFileName("Lobby", 3, 1, 1), "Lobby_3.kvf");
  EXPECT_EQ(SegmentFileName("Lobby", 3, 2, 2), "Lobby_3_2.kvf");
  EXPECT_EQ(ContainedPath("/d", "Lobby_3.kvf"), "/d/Lobby_3.kvf");
  // Only a single plain file name is accepted: even "a/b", which would stay below the directory,
  // gives the empty result.
  for (const char* bad : {"", ".", "..", "a/b", "../x", "/x"}) EXPECT_EQ(ContainedPath("/d", bad), "") << bad;
}

TEST(MediaExporterPlaylistFiles, SegmentFilesAreCreatedEmptyAndNeverOverwritten) {
  zttest::TempDir dir("playlist");
  const std::string data = MakeDataDirectory(dir.Path("run1.ppx"));
  ASSERT_EQ(data, dir.Path("run1/data"));
  struct stat info {};
  ASSERT_EQ(::stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_EQ(MakeDataDirectory(dir.Path("run1.ppx")), data) << "existing directories are kept";
  // The directory's name is the playlist's without its extension, so a name without a dot yields
  // none.
  EXPECT_EQ(MakeDataDirectory(dir.Path("nodot")), "");

  std::string failed;
  ASSERT_TRUE(CreateSegmentFiles(data, "Lobby", 3, 3, &failed)) << failed;
  for (const char* name : {"Lobby_3_1.kvf", "Lobby_3_2.kvf", "Lobby_3_3.kvf"}) {
    ASSERT_EQ(::stat((data + "/" + name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_size, 0) << name;
  }
  ASSERT_TRUE(CreateSegmentFiles(data, "Yard", 4, 1, &failed));
  EXPECT_EQ(::access((data + "/Yard_4.kvf").c_str(), F_OK), 0);

  // A file already there stops the creation and keeps its content; so does a planted link.
  std::ofstream(data + "/Gate_5_2.kvf") << "kept";
  // Two segments are asked for and the second name is taken, so the failure reports that full
  // path.
  EXPECT_FALSE(CreateSegmentFiles(data, "Gate", 5, 2, &failed));
  EXPECT_EQ(failed, data + "/Gate_5_2.kvf");
  EXPECT_EQ(Read(data + "/Gate_5_2.kvf"), "kept");
  std::ofstream(dir.Path("target")) << "outside";
  // The link's target exists, so a creation that followed the link would empty or change it.
  ASSERT_EQ(::symlink(dir.Path("target").c_str(), (data + "/Door_6.kvf").c_str()), 0);
  EXPECT_FALSE(CreateSegmentFiles(data, "Door", 6, 1, &failed));
  EXPECT_EQ(Read(dir.Path("target")), "outside");
  // A name that would leave the directory is refused before anything is opened.
  EXPECT_FALSE(CreateSegmentFiles(data, "../x", 7, 1, &failed));
  // From run1/data the name "../x" would land in run1, hence the look there.
  EXPECT_NE(::access(dir.Path("run1/x_7.kvf").c_str(), F_OK), 0);
}

TEST(MediaExporterPlaylistFiles, AdjacentClipsOfOneGroupShareItAndValuesAreEscaped) {
  EXPECT_EQ(PlaylistText({{3, 1, "Lobby"}, {3, 2, "Yard"}}),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<playlist version=\"1.0.0\">\n"
            "\t<clip_group order=\"3\">\n"
            "\t\t<clip>\n\t\t\t<segment order=\"1\" name=\"Lobby_3.kvf\" />\n\t\t</clip>\n"
            "\t\t<clip>\n\t\t\t<segment order=\"1\" name=\"Yard_3_1.kvf\" />\n"
            "\t\t\t<segment order=\"2\" name=\"Yard_3_2.kvf\" />\n\t\t</clip>\n"
            "\t</clip_group>\n</playlist>\n");
  // Group 3 comes back after group 4, so it opens a new element instead of joining the first one.
  const std::string three = PlaylistText({{3, 1, "A"}, {4, 1, "B"}, {3, 1, "C"}});
  size_t groups = 0;
  for (size_t at = three.find("<clip_group"); at != std::string::npos; at = three.find("<clip_group", at + 1))
    ++groups;
  EXPECT_EQ(groups, 3u);
  EXPECT_NE(three.find("\t</clip_group>\n\t<clip_group order=\"4\">\n"), std::string::npos);
  EXPECT_NE(PlaylistText({{1, 1, "R&D <\"'>"}}).find("name=\"R&amp;D &lt;&quot;&apos;&gt;_1.kvf\""),
            std::string::npos);
  EXPECT_EQ(PlaylistText({}),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<playlist version=\"1.0.0\">\n</playlist>\n");

  zttest::TempDir dir("playlist");
  ASSERT_TRUE(WritePlaylist(dir.Path(), "one"));
  // Unlike a segment file, the playlist is replaced by a later write.
  ASSERT_TRUE(WritePlaylist(dir.Path(), "two"));
  EXPECT_EQ(Read(dir.Path("playlist.xml")), "two");
  EXPECT_FALSE(WritePlaylist(dir.Path("missing"), "x"));
}

}  // namespace
