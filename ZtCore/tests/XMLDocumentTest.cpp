// XMLDocumentTest.cpp: documents from text and files, cloning, lookups, and safe writes through ".wip" and
// ".bak".
#include "System/XML.h"

#include "System/ZtOS.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Each test gets its own directory, removed afterwards.
class XMLDocumentFileTest : public ::testing::Test {
 protected:
  // Turns printf logging off for the test and remembers the old setting.
  void SetUp() override {
    ASSERT_FALSE(m_dir.Path().empty());
    m_previousPrintf = ZtOS::SetZtWriteLogUsePrintf(0);
  }
  // The log setting outlives the fixture object, so it is put back for the tests that follow.
  void TearDown() override {
    ZtOS::SetZtWriteLogUsePrintf(m_previousPrintf);
    ASSERT_TRUE(m_dir.Remove());
  }

  std::string Path(const std::string& name) const { return m_dir.Path(name); }

  // lstat looks at the name itself and does not follow a link, so even a dangling link counts as
  // existing.
  static bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Writes raw text past XMLDocument, which lets a test plant broken or stale files. The temporary
  // stream closes at the end of the statement, so the text is on file before the next step.
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  static XMLDocument Doc(const char* xml) {
    XMLDocument doc;
    doc.CreateFromString(xml);
    return doc;
  }
  // Loads through CreateFromFile, so it can itself fall back to the ".bak" file and restore from
  // it. Tests that use it to show a file is intact need a backup with a different value.
  static std::string RootValue(const std::string& path) {
    XMLDocument doc;
    doc.CreateFromFile(path.c_str());
    XMLElement root;
    doc.GetFirstElement(root);
    return root.GetElementValue();
  }

  zttest::TempDir m_dir;
  zttest::LogCapture m_log;
  int m_previousPrintf = 0;
};

}  // namespace

TEST(XMLDocumentTest, CreateFromStringAndBadText) {
  XMLDocument doc;
  doc.CreateFromString("<r><c>1</c></r>");
  XMLElement root;
  ASSERT_EQ(doc.GetFirstElement(root), 1);
  EXPECT_EQ(root.GetElementName(), "r");

  // The unclosed c makes the parse fail. The -9 raised in SetDOMObject() is kept as the cause of
  // the -6 that the caller sees.
  const zttest::Fault f = zttest::FaultFrom([&] { doc.CreateFromString("<r><c></r>"); });
  EXPECT_EQ(f.code, -6);
  EXPECT_EQ(f.catalogue, "System/MsgSystemXml");
  EXPECT_EQ(f.msg, 0x03007D06u);
  EXPECT_EQ(f.throwFile, "XMLDocument");
  ASSERT_TRUE(f.cause);
  EXPECT_EQ(f.cause->code, -9);
  EXPECT_EQ(f.cause->params, (std::vector<std::string>{"object", "XMLReference::SetDOMObject()"}));
  // The failed load also dropped the tree that was there before.
  EXPECT_EQ(doc.IsEmpty(), 1);
  // The root handle keeps its (borrowed) node only while the document lives;
  // it is just dropped here.
  root.Free();

  // A null argument is refused directly with -9, not wrapped as a parse error.
  const zttest::Fault null = zttest::FaultFrom([&] { doc.CreateFromString(nullptr); });
  EXPECT_EQ(null.code, -9);
  EXPECT_EQ(null.params, (std::vector<std::string>{"xml", "XMLDocument::CreateFromString()"}));
}

TEST(XMLDocumentTest, PeersTextIsReadWithinTheSdksBounds) {
  // Text after the root made ixml leak a node; deep trees exhaust whoever
  // walks them. Both fail as any bad text does.
  std::string deep;
  // Wraps from the inside out to exactly 1024 nested elements. That depth is accepted; the last
  // case adds one more level, 1025, and is refused.
  for (int i = 0; i < 1024; ++i) deep = "<a>" + deep + "</a>";
  const struct {
    std::string text;
    bool ok;
  } kCases[] = {
      {"<r/>", true},        {"<r/>x", false}, {"<r><c/></r><![CDATA[x]]>", false},
      {"<e</e>-</>", false}, {deep, true},     {"<a>" + deep + "</a>", false},
  };
  for (const auto& c : kCases) {
    // Cut to 40 characters because the deep text is 7168 characters long.
    SCOPED_TRACE(c.text.substr(0, 40));
    XMLDocument doc;
    if (c.ok) {
      doc.CreateFromString(c.text.c_str());
      EXPECT_EQ(doc.IsEmpty(), 0);
      continue;
    }
    const zttest::Fault f = zttest::FaultFrom([&] { doc.CreateFromString(c.text.c_str()); });
    EXPECT_EQ(f.code, -6);
    EXPECT_EQ(f.msg, 0x03007D06u);
    EXPECT_EQ(doc.IsEmpty(), 1);
  }
  // Blank text still gives an empty document, and empty text still fails.
  XMLDocument blank;
  // Whitespace loads without a fault but leaves no root element, while the empty string below
  // fails with -6.
  blank.CreateFromString(" \r\n");
  XMLElement root;
  EXPECT_EQ(blank.GetFirstElement(root), 0);
  EXPECT_EQ(zttest::FaultFrom([&] { blank.CreateFromString(""); }).code, -6);

  // Fragments are read the same way.
  XMLDocument doc;
  doc.CreateFromString("<r/>");
  XMLElement fragment;
  // The same trailing text that gives -6 for a document gives -1 for a fragment. The element can
  // be used again for the good fragment that follows.
  EXPECT_EQ(zttest::FaultFrom([&] { fragment.CreateByXmlStr(doc, "<f/>x"); }).code, -1);
  fragment.CreateByXmlStr(doc, "<f>1</f>");
  EXPECT_EQ(fragment.GetElementValue(), "1");
}

TEST(XMLDocumentTest, CreateBuildsAnEmptyDocument) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  EXPECT_EQ(doc.GetFirstElement(root), 0);
  // Create only makes the element for this document; it becomes part of the tree with
  // AppendElement.
  root.Create(doc, "r", "v");
  doc.AppendElement(root);
  // Searches for the markup, so whatever else the printed document holds does not matter.
  EXPECT_NE(zttest::Print(doc).find("<r>v</r>"), std::string::npos);
}

TEST(XMLDocumentTest, CloneIsIndependent) {
  XMLDocument source;
  source.CreateFromString("<r>1</r>");
  XMLDocument copy;
  copy.Clone(source);
  XMLElement root;
  copy.GetFirstElement(root);
  // Changes the copy only; a shared tree would show "2" in the source as well.
  root.SetElementValue("2");
  XMLElement sourceRoot;
  source.GetFirstElement(sourceRoot);
  EXPECT_EQ(sourceRoot.GetElementValue(), "1");
  EXPECT_EQ(root.GetElementValue(), "2");

  // There is no tree to clone in a document that was never created or loaded.
  XMLDocument empty;
  const zttest::Fault f = zttest::FaultFrom([&] { copy.Clone(empty); });
  EXPECT_EQ(f.code, -6);
  EXPECT_EQ(f.msg, 0x03007D40u);
}

TEST(XMLDocumentTest, LookupsByName) {
  XMLDocument doc;
  doc.CreateFromString("<r><i>0</i><s><i>1</i></s></r>");
  XMLElement out;
  // The index counts matches in document order at every depth: 0 is the i directly under r, 1 is
  // the one inside s.
  ASSERT_EQ(doc.GetElementByNameIdx("i", 1, out), 1);
  EXPECT_EQ(out.GetElementValue(), "1");
  // A second handle to the same node, to compare with after the failed lookup.
  XMLElement before(out);
  // A miss answers 0 and leaves the output handle on its old node, so callers must check the
  // result and not the handle.
  EXPECT_EQ(doc.GetElementByNameIdx("i", 2, out), 0);
  EXPECT_EQ(out.SameAs(before), 1);
  XMLObjectList list;
  // The root element itself is among the elements searched.
  ASSERT_EQ(doc.GetElementsByName("r", list), 1);
  EXPECT_EQ(list.GetLength(), 1u);
  EXPECT_EQ(doc.GetElementsByName("none", list), 0);
  const zttest::Fault f = zttest::FaultFrom([&] { doc.GetElementByNameIdx(nullptr, 0, out); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(f.params, (std::vector<std::string>{"localName", "XMLDocument::GetElementsByNameIdx()"}));
}

TEST(XMLDocumentTest, NavigationAndRemoval) {
  XMLDocument doc;
  doc.Create();
  XMLElement a;
  a.Create(doc, "a", nullptr);
  doc.AppendElement(a);
  XMLElement first;
  ASSERT_EQ(doc.GetFirstElement(first), 1);
  EXPECT_EQ(first.SameAs(a), 1);
  XMLElement next;
  // The root has no sibling element, so there is no next one.
  EXPECT_EQ(doc.GetNextElement(first, next), 0);
  // Removal takes the element out of the tree, but the handle still reaches it and its name can be
  // read.
  doc.RemoveElement(a);
  EXPECT_EQ(doc.GetFirstElement(next), 0);
  EXPECT_EQ(a.GetElementName(), "a");
}

TEST_F(XMLDocumentFileTest, SafeWritesKeepThePreviousVersion) {
  const std::string file = Path("c.xml");
  XMLDocument one = Doc("<r>1</r>");
  // There was no earlier version to keep, so the first safe write leaves no backup.
  one.WriteToFile(file.c_str(), 1);
  EXPECT_EQ(RootValue(file), "1");
  EXPECT_FALSE(Exists(file + ".bak"));
  EXPECT_FALSE(Exists(file + ".wip"));

  XMLDocument two = Doc("<r>2</r>");
  two.WriteToFile(file.c_str(), 1);
  EXPECT_EQ(RootValue(file), "2");
  // The replaced version moved to the backup.
  EXPECT_EQ(RootValue(file + ".bak"), "1");
  EXPECT_FALSE(Exists(file + ".wip"));
  // Compares the raw bytes, because loading through RootValue would hide differences in the text.
  EXPECT_EQ(Read(file), zttest::Print(two));

  XMLDocument three = Doc("<r>3</r>");
  three.WriteToFile(file.c_str(), 1);
  // Only one earlier version is kept: "1" is gone after the third write.
  EXPECT_EQ(RootValue(file + ".bak"), "2");
}

TEST_F(XMLDocumentFileTest, SafeWriteThroughLinkReplacesTheTarget) {
  ASSERT_EQ(mkdir(Path("real").c_str(), 0700), 0);
  const std::string target = Path("real/t.xml");
  const std::string link = Path("l.xml");
  Doc("<r>1</r>").WriteToFile(target.c_str(), 1);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // Writes through the link, which must stay a link while the file it points to is replaced. The
  // target lies in another directory, so the checks below can tell that the backup was made beside
  // the target and not beside the link.
  Doc("<r>2</r>").WriteToFile(link.c_str(), 1);
  struct stat st;
  // lstat again, since stat would follow the link and report the regular file.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(RootValue(link), "2");
  EXPECT_EQ(RootValue(target + ".bak"), "1");
  EXPECT_FALSE(Exists(link + ".bak"));
  EXPECT_FALSE(Exists(link + ".wip"));
}

TEST_F(XMLDocumentFileTest, UnsafeWriteRewritesInPlace) {
  const std::string file = Path("u.xml");
  // A 0 as second argument selects the direct write, which uses neither a temporary file nor a
  // backup.
  Doc("<r>1</r>").WriteToFile(file.c_str(), 0);
  Doc("<r>22</r>").WriteToFile(file.c_str(), 0);
  EXPECT_EQ(RootValue(file), "22");
  EXPECT_FALSE(Exists(file + ".bak"));
  EXPECT_FALSE(Exists(file + ".wip"));
}

// Files holding keys: the file and every copy of it stay private to the
// owner, whatever the umask and whatever mode an older version had.
TEST_F(XMLDocumentFileTest, OwnerOnlyWritesKeepEveryCopyPrivate) {
  // Keeps the permission bits only; -1 marks a failed stat and cannot equal a real mode.
  const auto modeOf = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
  };
  // Fixes the starting point: with this mask an ordinary new file gets 0644, whatever the
  // environment had set.
  const mode_t oldMask = ::umask(022);
  const std::string safeFile = Path("k.xml");
  Doc("<r>1</r>").WriteToFile(safeFile.c_str(), 1);  // an older, world-readable version
  ASSERT_EQ(modeOf(safeFile), 0644);
  // The third argument asks for owner-only access. The backup is the former 0644 file, so its mode
  // has to be narrowed as well.
  Doc("<r>2</r>").WriteToFile(safeFile.c_str(), 1, 1);
  EXPECT_EQ(modeOf(safeFile), 0600);
  EXPECT_EQ(modeOf(safeFile + ".bak"), 0600);
  EXPECT_EQ(RootValue(safeFile), "2");

  const std::string plainFile = Path("p.xml");
  Write(plainFile, "<r>0</r>");
  ASSERT_EQ(::chmod(plainFile.c_str(), 0644), 0);
  // An existing file keeps its mode when it is opened for writing, so the in-place write has to
  // change the mode explicitly.
  Doc("<r>1</r>").WriteToFile(plainFile.c_str(), 0, 1);
  EXPECT_EQ(modeOf(plainFile), 0600);

  // A file restored from its backup is as private as the backup.
  Write(safeFile, "<broken");
  ASSERT_EQ(::chmod(safeFile.c_str(), 0644), 0);
  XMLDocument restored;
  // The broken text makes the load fall back to the 0600 backup and copy it over the 0644 file,
  // which must end up with the backup's mode.
  restored.CreateFromFile(safeFile.c_str());
  EXPECT_EQ(modeOf(safeFile), 0600);
  ::umask(oldMask);
}

TEST_F(XMLDocumentFileTest, StaleTemporaryFileIsReplaced) {
  const std::string file = Path("s.xml");
  // Longer than the new text on purpose: if the old content were not cut off, its tail would
  // follow the new root and spoil the file.
  Write(file + ".wip", "<stale>this is longer than the new text</stale>");
  Doc("<r>1</r>").WriteToFile(file.c_str(), 1);
  EXPECT_EQ(RootValue(file), "1");
  EXPECT_FALSE(Exists(file + ".wip"));
}

TEST_F(XMLDocumentFileTest, FailureToCreateTheFileIsReported) {
  // The parent directory does not exist, so neither the temporary file nor the target can be
  // created.
  const std::string file = Path("missing/x.xml");
  // Direct and safe writes report the same fault, which names the requested file and not the
  // temporary one.
  for (int safe : {0, 1}) {
    SCOPED_TRACE(safe);
    XMLDocument doc = Doc("<r/>");
    const zttest::Fault f = zttest::FaultFrom([&] { doc.WriteToFile(file.c_str(), safe); });
    EXPECT_EQ(f.code, -6);
    EXPECT_EQ(f.catalogue, "System/MsgSystemXml");
    EXPECT_EQ(f.msg, 0x13007D46u);
    EXPECT_EQ(f.params, (std::vector<std::string>{file}));
  }
  XMLDocument doc = Doc("<r/>");
  const zttest::Fault null = zttest::FaultFrom([&] { doc.WriteToFile(nullptr, 1); });
  EXPECT_EQ(null.code, -9);
  EXPECT_EQ(null.params, (std::vector<std::string>{"filename", "XMLDocument::WriteToFile()"}));
}

TEST_F(XMLDocumentFileTest, UnreadableTemporaryFileStopsTheWrite) {
  const std::string file = Path("v.xml");
  Doc("<r>1</r>").WriteToFile(file.c_str(), 1);
  Doc("<r>2</r>").WriteToFile(file.c_str(), 1);
  XMLDocument empty;  // prints nothing, so the read-back fails
  // The chain runs from the target through the temporary file to the load error of the read-back.
  const zttest::Fault f = zttest::FaultFrom([&] { empty.WriteToFile(file.c_str(), 1); });
  EXPECT_EQ(f.code, -6);
  EXPECT_EQ(f.msg, 0x13007D46u);
  EXPECT_EQ(f.params, (std::vector<std::string>{file}));
  ASSERT_TRUE(f.cause);
  EXPECT_EQ(f.cause->code, -6);
  EXPECT_EQ(f.cause->msg, 0x13007D47u);
  EXPECT_EQ(f.cause->params, (std::vector<std::string>{file + ".wip"}));
  ASSERT_TRUE(f.cause->cause);
  EXPECT_EQ(f.cause->cause->msg, 0x13007D07u);
  // The read-back comes before any renaming, so both versions survive. The values differ, so a "2"
  // here cannot have come from the backup.
  EXPECT_EQ(RootValue(file), "2");
  EXPECT_EQ(RootValue(file + ".bak"), "1");
}

TEST_F(XMLDocumentFileTest, BackupThatCannotBeDeletedStopsTheWrite) {
  const std::string file = Path("d.xml");
  Doc("<r>1</r>").WriteToFile(file.c_str(), 1);
  // A directory under the backup's name cannot be unlinked.
  ASSERT_EQ(mkdir((file + ".bak").c_str(), 0700), 0);
  // Keeps the directory non-empty, so it could not be removed as an empty directory either.
  Write(file + ".bak/keep", "x");
  const zttest::Fault f = zttest::FaultFrom([&] { Doc("<r>2</r>").WriteToFile(file.c_str(), 1); });
  EXPECT_EQ(f.msg, 0x13007D46u);
  ASSERT_TRUE(f.cause && f.cause->cause);
  EXPECT_EQ(f.cause->msg, 0x13007D47u);
  // The innermost fault names the backup as the file that could not be deleted.
  EXPECT_EQ(f.cause->cause->code, -6);
  EXPECT_EQ(f.cause->cause->msg, 0x130075D1u);
  EXPECT_EQ(f.cause->cause->params, (std::vector<std::string>{file + ".bak"}));
  EXPECT_EQ(RootValue(file), "1");
  // The temporary file is cleaned up although the write failed.
  EXPECT_FALSE(Exists(file + ".wip"));
}

TEST_F(XMLDocumentFileTest, MissingFileIsReloadedFromItsBackup) {
  const std::string file = Path("b.xml");
  // Written directly under the backup's name, so the main file never exists before the load.
  Doc("<r>old</r>").WriteToFile((file + ".bak").c_str(), 0);
  XMLDocument doc;
  doc.CreateFromFile(file.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  EXPECT_EQ(root.GetElementValue(), "old");
  EXPECT_EQ(RootValue(file), "old");  // the backup was copied back
  // RootValue above loaded the file once more. A single log line shows that this second load read
  // the restored file and did not need the backup again.
  ASSERT_EQ(m_log.Lines().size(), 1u);
  EXPECT_EQ(m_log.Lines()[0].first, 6);
  EXPECT_NE(m_log.Lines()[0].second.find("Loaded backup version of " + file), std::string::npos);
}

TEST_F(XMLDocumentFileTest, BrokenFileIsReloadedFromItsBackup) {
  const std::string file = Path("k.xml");
  Write(file, "<r>cut off");
  Write(file + ".bak", "<r>good</r>");
  // The first load falls back to the backup and restores the file; the second must give the same
  // value from what the first one left behind.
  EXPECT_EQ(RootValue(file), "good");
  EXPECT_EQ(RootValue(file), "good");
}

TEST_F(XMLDocumentFileTest, BrokenFileWithoutBackupFails) {
  const std::string file = Path("n.xml");
  Write(file, "<r>cut off");
  XMLDocument doc;
  // With no backup to fall back on, the fault names the requested file and carries the parse
  // failure as its cause.
  const zttest::Fault f = zttest::FaultFrom([&] { doc.CreateFromFile(file.c_str()); });
  EXPECT_EQ(f.code, -6);
  EXPECT_EQ(f.msg, 0x13007D07u);
  EXPECT_EQ(f.params, (std::vector<std::string>{file}));
  ASSERT_TRUE(f.cause);
  EXPECT_EQ(f.cause->code, -9);
  EXPECT_EQ(f.cause->msg, 0x23007531u);
  // The log line about a loaded backup appears only when one was really used.
  EXPECT_TRUE(m_log.Lines().empty());
  EXPECT_EQ(doc.IsEmpty(), 1);
  const zttest::Fault null = zttest::FaultFrom([&] { doc.CreateFromFile(nullptr); });
  EXPECT_EQ(null.params, (std::vector<std::string>{"filename", "XMLDocument::CreateFromFile()"}));
}
