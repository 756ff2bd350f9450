// ZentorrConfigTest.cpp: configuration-file sections: placement, replacement, failures and their log lines,
// owner-only files, confined paths and the process-wide lock.
#include "System/ZentorrConfig.h"

#include "ZtTesting/LogCapture.h"
#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using vttest::New;
using zttest::LogCapture;

namespace {

// A stored object: one child "v"; the reader takes the first "v" below.
class Probe : public IXMLSerializable {
 public:
  explicit Probe(const std::string& v = "") : value(v) {}
  RK_BOOL ToXML(XMLElement& element) override {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement child;
    child.Create(doc, "v", value.c_str());
    element.AppendElement(child);
    if (onWrite) onWrite();
    return writeResult;
  }
  RK_BOOL FromXML(XMLElement& element) override {
    XMLElement child;
    value = element.GetElementByNameIdx("v", 0, child) != 0 ? child.GetElementValue() : "?";
    return readResult;
  }
  std::string value;
  int writeResult = 1;
  int readResult = 1;
  std::function<void()> onWrite;
};

class ZentorrConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ztcfgXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_file = m_dir + "/Config.xml";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  void WriteFile(const std::string& text) { std::ofstream(m_file) << text; }
  std::string ReadFile() {
    std::ifstream in(m_file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  /// The root's name, then its children: "name" or "configuration:<section>=<v>".
  std::vector<std::string> Layout() {
    XMLDocument doc;
    doc.CreateFromFile(m_file.c_str());
    XMLElement root;
    doc.GetFirstElement(root);
    std::vector<std::string> out{root.GetLocalName()};
    XMLElement child;
    for (int more = root.GetFirstElement(child); more != 0;) {
      std::string entry = child.GetLocalName();
      XMLAttribute section;
      if (child.GetAttributeByName("section", section) != 0) {
        XMLElement v;
        entry += ":" + section.GetAttributeValue() + "=" +
                 (child.GetElementByNameIdx("v", 0, v) != 0 ? v.GetElementValue() : std::string());
      }
      if (entry != "#text") out.push_back(entry);
      XMLElement next;
      more = root.GetNextElement(child, next);
      child = next;
    }
    return out;
  }

  int Set(const char* section, const std::string& value) {
    Probe probe(value);
    return m_config->SetConfiguration(section, &probe, m_file.c_str());
  }
  std::string Get(const char* section) {
    Probe probe("untouched");
    const int result = m_config->GetConfiguration(section, &probe, m_file.c_str());
    return std::to_string(result) + ":" + probe.value;
  }

  std::string m_dir;
  std::string m_file;
  New<ZentorrConfig> m_config;
};

mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 07777;
}

}  // namespace

TEST_F(ZentorrConfigTest, OperationsKeepTheirDeclaredOrder) {
  using C = ZentorrConfig;
  vttest::ExpectOwnSlots({vttest::SlotOf(&C::SetConfiguration), vttest::SlotOf(&C::GetConfiguration),
                          vttest::SlotOf(&C::ToFile)});
  // Not serialisable itself: only the object base answers.
  INTERFACE_ZT face = reinterpret_cast<INTERFACE_ZT>(0x1);
  EXPECT_EQ(m_config->QueryInterface(IXMLSerializable::Guid(), &face), -2);
  EXPECT_EQ(face, nullptr);
  EXPECT_EQ(m_config->QueryInterface(IZentorr::Guid(), &face), 1);
  EXPECT_EQ(face, static_cast<IZentorr*>(m_config.p));
}

TEST_F(ZentorrConfigTest, RewrittenSectionMovesToTheEnd) {
  ASSERT_EQ(m_config->ToFile(m_file.c_str()), 1);
  EXPECT_EQ(Layout(), std::vector<std::string>{"configurations"});
  ASSERT_EQ(Set("A", "1"), 1);
  ASSERT_EQ(Set("B", "2"), 1);
  ASSERT_EQ(Set("A", "3"), 1);
  EXPECT_EQ(Layout(), (std::vector<std::string>{"configurations", "configuration:B=2", "configuration:A=3"}));
  EXPECT_EQ(Get("A"), "1:3");
  EXPECT_EQ(Get("a"), "0:untouched");  // names compare exactly
  // An existing configuration file is left alone.
  const std::string before = ReadFile();
  EXPECT_EQ(m_config->ToFile(m_file.c_str()), 1);
  EXPECT_EQ(ReadFile(), before);
}

TEST_F(ZentorrConfigTest, RepeatedSectionsAreReadFirstAndReplacedTogether) {
  WriteFile(
      "<configurations><configuration section=\"A\"><v>1</v></configuration><configuration><v>x</v>"
      "</configuration><configuration section=\"A\"><v>2</v></configuration></configurations>");
  EXPECT_EQ(Get("A"), "1:1");
  ASSERT_EQ(Set("A", "3"), 1);
  EXPECT_EQ(Layout(), (std::vector<std::string>{"configurations", "configuration", "configuration:A=3"}));
  // A section found anywhere is read, also outside the root.
  WriteFile("<configurations><x><configuration section=\"B\"><v>4</v></configuration></x></configurations>");
  EXPECT_EQ(Get("B"), "1:4");
}

TEST_F(ZentorrConfigTest, NewSectionGoesBeforeTheRootsSecurityElement) {
  WriteFile(
      "<configurations><configuration section=\"A\"><v>1</v></configuration><security/>"
      "<configuration section=\"C\"><v>2</v></configuration></configurations>");
  ASSERT_EQ(Set("B", "3"), 1);
  EXPECT_EQ(Layout(), (std::vector<std::string>{"configurations", "configuration:A=1", "configuration:B=3",
                                                "security", "configuration:C=2"}));
  // A "security" element inside a section's content is no place for a new
  // section: one put there could never be replaced.
  WriteFile(
      "<configurations><configuration section=\"A\"><v>1</v><security/></configuration>"
      "</configurations>");
  ASSERT_EQ(Set("B", "2"), 1);
  ASSERT_EQ(Set("B", "3"), 1);
  EXPECT_EQ(Layout(), (std::vector<std::string>{"configurations", "configuration:A=1", "configuration:B=3"}));
}

TEST_F(ZentorrConfigTest, FileWithoutConfigurationsIsReplaced) {
  WriteFile("<settings><keep>1</keep></settings>");
  ASSERT_EQ(Set("A", "1"), 1);
  EXPECT_EQ(Layout(), (std::vector<std::string>{"configurations", "configuration:A=1"}));
}

TEST_F(ZentorrConfigTest, WriterResultIsNotExamined) {
  Probe probe("1");
  probe.writeResult = 0;
  ASSERT_EQ(m_config->SetConfiguration("A", &probe, m_file.c_str()), 1);
  EXPECT_EQ(Layout(), (std::vector<std::string>{"configurations", "configuration:A=1"}));
  Probe reader;
  reader.readResult = 0;
  EXPECT_EQ(m_config->GetConfiguration("A", &reader, m_file.c_str()), 0);
  EXPECT_EQ(reader.value, "1");
}

TEST_F(ZentorrConfigTest, MissingFileAndSectionGiveZeroWithoutALogLine) {
  LogCapture log;
  EXPECT_EQ(Get("A"), "0:untouched");
  ASSERT_EQ(m_config->ToFile(m_file.c_str()), 1);
  EXPECT_EQ(Get("A"), "0:untouched");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ZentorrConfigTest, FailuresAreLoggedAndLeaveTheFile) {
  const struct {
    const char* name;
    const char* content;  // null: no file
    std::function<int(ZentorrConfig&, const std::string&)> call;
    const char* line;
  } kCases[] = {
      {"unreadable file", "not xml",
       [](ZentorrConfig& c, const std::string& f) {
         Probe p;
         return c.GetConfiguration("A", &p, f.c_str());
       },
       "Unable to load the XML section \"A\" from the configuraton file \"%f\": [["},
      {"unreadable file on write", "not xml",
       [](ZentorrConfig& c, const std::string& f) {
         Probe p;
         return c.SetConfiguration("A", &p, f.c_str());
       },
       "Unable to write the XML section \"A\" to the configuraton file \"%f\": [["},
      {"section outside the root", "<configurations><x><configuration section=\"A\"/></x></configurations>",
       [](ZentorrConfig& c, const std::string& f) {
         Probe p;
         return c.SetConfiguration("A", &p, f.c_str());
       },
       "Unable to write the XML section \"A\" to the configuraton file \"%f\": [["},
      {"second top-level element", "<settings/>",
       [](ZentorrConfig& c, const std::string& f) { return c.ToFile(f.c_str()); },
       "Unable to write an initial configuration file to the file \"%f\": [["},
      {"a throwing writer", nullptr,
       [](ZentorrConfig& c, const std::string& f) {
         Probe p;
         p.onWrite = [] { throw 5; };
         return c.SetConfiguration("A", &p, f.c_str());
       },
       "Unable to write the XML section \"A\" to the configuraton file \"%f\": Unexpected exception "
       "encountered"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::remove(m_file.c_str());
    if (c.content != nullptr) WriteFile(c.content);
    const std::string before = ReadFile();
    LogCapture log;
    EXPECT_EQ(c.call(*m_config, m_file), 0);
    std::string line = c.line;
    line.replace(line.find("%f"), 2, m_file);
    EXPECT_TRUE(log.HasPrefix(3, line)) << (log.Lines().empty() ? "" : log.Lines()[0].second);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadFile(), before);
  }
}

TEST_F(ZentorrConfigTest, NullArgumentsAreLoggedInOrder) {
  Probe probe;
  const char* f = m_file.c_str();
  const struct {
    std::function<int()> call;
    const char* line;
    const char* arg;
  } kCases[] = {
      {[&] { return m_config->SetConfiguration(nullptr, nullptr, nullptr); },
       "Unable to write the XML section \"NULL\" to the configuraton file \"NULL\": ", "sectionName"},
      {[&] { return m_config->SetConfiguration("A", nullptr, nullptr); },
       "Unable to write the XML section \"A\" to the configuraton file \"NULL\": ", "configuration"},
      {[&] { return m_config->SetConfiguration("A", &probe, nullptr); },
       "Unable to write the XML section \"A\" to the configuraton file \"NULL\": ", "fileName"},
      {[&] { return m_config->GetConfiguration(nullptr, &probe, f); },
       "Unable to load the XML section \"NULL\" from the configuraton file \"", "sectionName"},
      {[&] { return m_config->GetConfiguration("A", nullptr, f); },
       "Unable to load the XML section \"A\" from the configuraton file \"", "configuration"},
      {[&] { return m_config->ToFile(nullptr); },
       "Unable to write an initial configuration file to the file \"NULL\": ", "fileName"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    EXPECT_EQ(c.call(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string text = log.Lines()[0].second;
    EXPECT_TRUE(log.HasPrefix(3, c.line)) << text;
    EXPECT_NE(text.find("ER(-9)"), std::string::npos) << text;
    EXPECT_NE(text.find(c.arg), std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(m_file));
}

// Every writer of a file that holds the device's keys gets owner-only files
// (the file and its ".bak"), whatever the umask; other files keep it.
TEST_F(ZentorrConfigTest, FilesHoldingSecurityAreOwnerOnly) {
  const mode_t oldMask = ::umask(0);
  ASSERT_EQ(Set("Varno", "1"), 1);
  EXPECT_EQ(ModeOf(m_file), 0666u);
  ASSERT_EQ(Set("security", "key"), 1);
  EXPECT_EQ(ModeOf(m_file), 0600u);
  EXPECT_EQ(ModeOf(m_file + ".bak"), 0600u);
  // A later writer of another section keeps the file private.
  ::chmod(m_file.c_str(), 0644);
  ASSERT_EQ(Set("Varno", "2"), 1);
  EXPECT_EQ(ModeOf(m_file), 0600u);
  EXPECT_EQ(ModeOf(m_file + ".bak"), 0600u);
  EXPECT_FALSE(std::filesystem::exists(m_file + ".wip"));

  const struct {
    const char* content;
    mode_t mode;
  } kCases[] = {
      {"<configurations><security/></configurations>", 0600},
      {"<configurations><configuration section=\"x\"><privateKey/></configuration></configurations>", 0600},
      {"<configurations><configuration section=\"Security\"/></configurations>", 0666},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.content);
    std::remove((m_file + ".bak").c_str());
    WriteFile(c.content);
    ::chmod(m_file.c_str(), 0666);
    ASSERT_EQ(Set("A", "1"), 1);
    EXPECT_EQ(ModeOf(m_file), c.mode);
    EXPECT_EQ(ModeOf(m_file + ".bak"), c.mode);
  }
  ::umask(oldMask);
}

// Names that come from a service's caller stay inside the device directory.
TEST_F(ZentorrConfigTest, ConfinedNamesStayInsideTheWorkingDirectory) {
  const std::string device = m_dir + "/dev";
  ASSERT_TRUE(std::filesystem::create_directories(device + "/Private"));
  ASSERT_TRUE(std::filesystem::create_directories(m_dir + "/dev2"));
  std::filesystem::create_symlink(m_dir + "/outside.xml", device + "/Private/Link.xml");
  std::filesystem::create_symlink(m_dir + "/dev2", device + "/Private/Dir");
  std::filesystem::create_symlink(device + "/Private/Config.xml", device + "/Private/Inner.xml");
  // Back to the previous directory however the test ends.
  struct WorkingDirectory {
    char previous[PATH_MAX] = {};
    bool entered = false;
    explicit WorkingDirectory(const std::string& dir) {
      entered = getcwd(previous, sizeof previous) != nullptr && chdir(dir.c_str()) == 0;
    }
    ~WorkingDirectory() {
      if (entered && chdir(previous) != 0) std::abort();
    }
  } inside(device);
  ASSERT_TRUE(inside.entered);

  const struct {
    std::string path;
    bool allowed;
  } kCases[] = {
      {"Private/Config.xml", true},
      {"Private/Inner.xml", true},
      {"Top.xml", true},
      {"./Private/../Private/Other.xml", true},
      {device + "/Private/Config.xml", false},
      {"../outside.xml", false},
      {"Private/../../outside.xml", false},
      {"../dev2/x.xml", false},  // a sibling whose name starts like the directory
      {"Private/Link.xml", false},
      {"Private/Dir/x.xml", false},
      {"Missing/x.xml", false},
      {"Private/", false},
      {"Private", false},
      {"", false},
  };
  ZentorrConfig& config = *m_config;
  config.ConfineToDeviceDirectory(1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    Probe probe("1");
    EXPECT_EQ(config.SetConfiguration("A", &probe, c.path.c_str()), c.allowed ? 1 : 0);
    EXPECT_EQ(config.GetConfiguration("A", &probe, c.path.c_str()), c.allowed ? 1 : 0);
    EXPECT_EQ(config.ToFile(c.path.c_str()), c.allowed ? 1 : 0);
    if (!c.allowed) {
      ASSERT_EQ(log.Lines().size(), 3u);
      EXPECT_NE(log.Lines()[0].second.find("ER(-7)"), std::string::npos);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(m_dir + "/outside.xml"));
  EXPECT_FALSE(std::filesystem::exists(m_dir + "/dev2/x.xml"));
  // Unconfined, the same object reaches any path again.
  config.ConfineToDeviceDirectory(0);
  Probe probe("1");
  EXPECT_EQ(config.SetConfiguration("A", &probe, "../outside.xml"), 1);
}

// A stored object may use configuration files from its own writer: the
// lock is recursive.
TEST_F(ZentorrConfigTest, StoredObjectMayReenterOnItsThread) {
  ASSERT_EQ(Set("Inner", "5"), 1);
  Probe outer("6");
  std::string seen;
  outer.onWrite = [&] { seen = Get("Inner"); };
  ASSERT_EQ(m_config->SetConfiguration("Outer", &outer, m_file.c_str()), 1);
  EXPECT_EQ(seen, "1:5");
}

TEST_F(ZentorrConfigTest, WritersOfDifferentSectionsKeepEachOthersChanges) {
  ASSERT_EQ(m_config->ToFile(m_file.c_str()), 1);
  auto writer = [this](const char* section) {
    New<ZentorrConfig> config;
    for (int i = 0; i < 20; ++i) {
      Probe probe(std::to_string(i));
      EXPECT_EQ(config->SetConfiguration(section, &probe, m_file.c_str()), 1);
    }
  };
  std::thread a(writer, "A");
  std::thread b(writer, "B");
  a.join();
  b.join();
  EXPECT_EQ(Get("A"), "1:19");
  EXPECT_EQ(Get("B"), "1:19");
}
