// SoftwareUpdateTest.cpp: the software update service on a device running on loopback, and its package
// checks.
#include "DeviceServiceSupport.h"
#include "HostTestSupport.h"
#include "LoopbackWebServer.h"
#include "ServicesTestSupport.h"
#include "System/ModuleCatalog.h"
#include "System/ModuleInfo.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"
#include "System/ZtOS.h"
#include "UpdatePackage.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/HttpResponder.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/ServiceRequest.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using servicestest::Held;

namespace {

constexpr const char* kType = "urn:schemas-varno-com:service:SoftwareUpdate:1";
constexpr const char* kId = "urn:varno-com:serviceId:SoftwareUpdate-1";
constexpr const char* kUdn = "uuid:update-host";

/// A manifest that calls for an update (forced, or not and without modules
/// when `force` is 0), with the package digest when given.
std::string Manifest(int force, const std::string& sha256 = "") {
  Held<ModuleCatalog> catalog(new ModuleCatalog());
  catalog->SetModelName("HostModel");
  catalog->SetPackageVersion("2.0");
  catalog->SetForceUpdate(force);
  std::string text;
  catalog->ToStr("moduleCatalog", text);
  if (!sha256.empty()) {
    const std::string::size_type end = text.rfind("</moduleCatalog>");
    text.insert(end, "<packageSha256>" + sha256 + "</packageSha256>");
  }
  return text;
}

/// A tar of the files in `files` (paths as they go in, relative to a fresh
/// directory), made by python's tarfile so that hostile names go in as given.
std::string MakeTar(const servicestest::LoopbackWebServer& web, const std::string& name,
                    const std::string& members) {
  const std::string script = "import io,tarfile\nt=tarfile.open('" + web.Path(name) + "','w')\nfor n in [" +
                             members +
                             "]:\n  d=('content of '+n).encode()\n  i=tarfile.TarInfo(n)\n  i.size=len(d)\n"
                             "  t.addfile(i,io.BytesIO(d))\nt.close()\n";
  bool ran = false;
  zttest::RunCommand("python3 -c \"" + script + "\"", &ran);
  return ran ? web.Path(name) : "";
}

/// Tar headers written byte by byte, so that a case can give an entry any
/// type, mode and size field, with or without contents behind it.
class TarBuilder {
 public:
  struct Entry {
    std::string name;
    char type = '0';
    std::string data;
    unsigned mode = 0644;
    /// The size field as written; by default the length of `data`.
    std::string size;
  };
  TarBuilder& Add(const std::string& name, char type, const std::string& data = "", unsigned mode = 0644,
                  const std::string& size = "") {
    const Entry entry{name, type, data, mode, size};
    std::string header = Header(entry);
    Seal(header);
    m_tar += header;
    AddContents(entry.data);
    return *this;
  }
  TarBuilder& File(const std::string& name, const std::string& data = "") { return Add(name, '0', data); }
  /// A GNU sparse entry with a regular file's mode: its map puts the stored
  /// `data` at the end of a file of `realSize` bytes.
  TarBuilder& Sparse(const std::string& name, const std::string& data, std::uint64_t realSize) {
    std::string header = Header({name, 'S', data, 0100644, ""});
    std::memcpy(&header[257], "ustar  ", 8);
    Octal(header, 386, 12, realSize - data.size());  // the one chunk's offset
    Octal(header, 398, 12, data.size());             // and its length
    Octal(header, 483, 12, realSize);
    Seal(header);
    m_tar += header;
    AddContents(data);
    return *this;
  }
  /// A raw block, for the end of the archive and what hides behind it.
  TarBuilder& Block(const std::string& bytes = "") {
    std::string block(512, '\0');
    block.replace(0, bytes.size(), bytes);
    m_tar += block;
    return *this;
  }
  std::string Finish() const { return m_tar + std::string(1024, '\0'); }
  /// Without the two empty blocks that end an archive.
  const std::string& Unfinished() const { return m_tar; }
  /// Writes the checksum of the first header, after a case changed it.
  static void Seal(std::string& header) {
    header.replace(148, 8, 8, ' ');
    unsigned sum = 0;
    for (size_t i = 0; i < 512; ++i) sum += static_cast<unsigned char>(header[i]);
    char text[8];
    std::snprintf(text, sizeof text, "%06o", sum);
    header.replace(148, 7, std::string(text, 6) + '\0');
  }

 private:
  static void Octal(std::string& header, size_t offset, size_t length, std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(length - 1),
                  static_cast<unsigned long long>(value));
    header.replace(offset, length, std::string(text, length - 1) + '\0');
  }
  static std::string Header(const Entry& entry) {
    std::string header(512, '\0');
    header.replace(0, std::min<size_t>(entry.name.size(), 100), entry.name.substr(0, 100));
    Octal(header, 100, 8, entry.mode);
    Octal(header, 108, 8, 0);
    Octal(header, 116, 8, 0);
    if (entry.size.empty())
      Octal(header, 124, 12, entry.data.size());
    else
      header.replace(124, 12, (entry.size + std::string(12, '\0')).substr(0, 12));
    Octal(header, 136, 12, 0);
    header[156] = entry.type;
    std::memcpy(&header[257],
                "ustar\0"
                "00",
                8);
    return header;
  }
  void AddContents(const std::string& data) {
    m_tar += data;
    m_tar += std::string((512 - data.size() % 512) % 512, '\0');
  }
  std::string m_tar;
};

class SoftwareUpdateTest : public servicestest::DeviceServiceTest {
 protected:
  SoftwareUpdateTest() : DeviceServiceTest(kUdn, kType, kId) {}
  void SetUp() override {
    DeviceServiceTest::SetUp();
    dir.Write("Public/Device.xml",
              hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:UpdateHost:1", kUdn,
                                                     hosttest::Service(kType, kId))));
    dir.Write("Update/.keep", "");
    // Started in the case's own network, beside the device.
    web = std::make_unique<servicestest::LoopbackWebServer>();
    if (!web->Ok()) GTEST_SKIP() << "python3 -m http.server did not start";
  }
  /// Starts the device and, where the case's network answers its search
  /// for a system log (see DeviceServiceTest), waits until its own records
  /// have found that one out of reach: that logs a failure once, at a moment
  /// of its own, which must not pass for the failure of an update.
  bool Launch() {
    if (!DeviceServiceTest::Launch()) return false;
    if (systemLog != nullptr && systemLog->Listening()) {
      const std::string unread = std::string("Unable to download the XML document found at URL \"") +
                                 hosttest::SystemLogAnswer::kUnreachable + "\"";
      servicestest::WaitUntil([&] { return log.Has(3, unread); }, 10);
    }
    return true;
  }
  zttest::ServiceRequest::Arguments Update(const std::string& package, const char* backoff = "0") {
    return {{"modelName", "HostModel"},
            {"manifestURL", web->Url("Manifest.xml")},
            {"updateURL", web->Url(package)},
            {"backoffInterval", backoff != nullptr ? backoff : ""}};
  }
  /// Whether the update thread's work ended (logged or signalled) within 10 s.
  bool UpdateEnds(size_t from) {
    return servicestest::WaitUntil([&] { return Failed(from) || Signalled(from); }, 10);
  }
  /// Update, asked again while the lock is still held: a thread logs how its
  /// work ended before it lets the lock go, so on a slow machine the next
  /// Update can still find it taken. `from` is the log's length before the
  /// call that was answered.
  std::unique_ptr<zttest::ServiceRequest> UpdateOnceFree(const zttest::ServiceRequest::Arguments& arguments,
                                                         size_t* from = nullptr) {
    std::unique_ptr<zttest::ServiceRequest> reply;
    servicestest::WaitUntil(
        [&] {
          if (from != nullptr) *from = log.Lines().size();
          reply = Call("Update", arguments);
          return reply->ErrorCode() == 0;
        },
        10);
    return reply;
  }
  /// Whether a failure was logged since `from`. The device's log queue
  /// writes the records it cannot hand to a system log into the local log
  /// at that level too, on passes of its own (a record, then an empty
  /// exception): those are not the update's.
  bool Failed(size_t from) {
    const auto lines = log.Lines();
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i].first <= 3 && lines[i].second.rfind("<F_LogE>", 0) != 0 && lines[i].second != "[[\n]]\n")
        return true;
    }
    return false;
  }
  /// Whether the downloaded package is gone within 5 s: a failed download is deleted after the
  /// control point logged its error, which may already have ended UpdateEnds' wait.
  bool PackageGone() {
    return servicestest::WaitUntil(
        [&] { return ZtOS::ZtFileExists(dir.Path("Update/update.ppm").c_str()) == 0; }, 5);
  }
  bool Signalled(size_t from) {
    const auto lines = log.Lines();
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i].second == "SoftwareUpdate: Signal sent to device.") return true;
    }
    return false;
  }
  /// The seconds the update thread logged it backs off, once it has
  /// (within 5 s); -1 when it did not.
  int Backoff(size_t from) {
    const std::string prefix = "SoftwareUpdate: Backing off ";
    int seconds = -1;
    servicestest::WaitUntil(
        [&] {
          const auto lines = log.Lines();
          for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].second.compare(0, prefix.size(), prefix) == 0)
              seconds = static_cast<int>(std::strtol(lines[i].second.c_str() + prefix.size(), nullptr, 10));
          }
          return seconds >= 0;
        },
        5);
    return seconds;
  }

  std::unique_ptr<servicestest::LoopbackWebServer> web;
};

TEST_F(SoftwareUpdateTest, RefusalsLeaveTheUpdateLockFree) {
  ASSERT_TRUE(Launch());
  web->Put("Manifest.xml", Manifest(0));
  for (const char* action : {"update", "GetModule", "Reboot"}) {
    auto reply = Call(action);
    EXPECT_EQ(reply->ErrorCode(), 500) << action;
    EXPECT_EQ(reply->ErrorText(), "Invalid Action") << action;
  }
  const struct {
    const char* model;
    bool present;
  } kModels[] = {{"OtherModel", true}, {"hostmodel", true}, {"", true}, {"", false}};
  for (const auto& m : kModels) {
    SCOPED_TRACE(m.model);
    zttest::ServiceRequest::Arguments arguments = Update("p.tar");
    arguments.erase(arguments.begin());
    if (m.present) arguments.push_back({"modelName", m.model});
    const zttest::Fault fault = Throw("Update", arguments);
    EXPECT_EQ(fault.code, -1);
    EXPECT_EQ(fault.msg, 0x23007550u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{"HostModel", m.model}));
    EXPECT_EQ(fault.throwFile, "SoftwareUpdate");
    EXPECT_EQ(fault.throwLine, 173u);
  }
  EXPECT_EQ(Call("Update", Update("p.tar", "abc"))->ErrorCode(), 500);
  EXPECT_EQ(Call("Update", {{"modelName", "HostModel"}, {"manifestURL", web->Url("none.xml")}})->ErrorCode(),
            500);
  // Every refusal above gave the lock back: a manifest that asks for nothing is answered.
  auto reply = Call("Update", Update("p.tar"));
  ASSERT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  EXPECT_EQ(reply->Response("updating"), "0");
  EXPECT_TRUE(log.Has(6, "SoftwareUpdate: No update required."));
  EXPECT_TRUE(log.Has(6, "SoftwareUpdate: Beginning update... "));
}

TEST_F(SoftwareUpdateTest, GetModulesAnswersTheInstalledHeaderWithoutModules) {
  Held<ModuleCatalog> installed(new ModuleCatalog());
  installed->SetPackageVersion("1.4");
  Held<ModuleInfo> module(new ModuleInfo());
  module->SetName("core");
  installed->AddModule(module.ptr);
  installed->ToFile(dir.Path("Public/Manifest.xml").c_str(), "moduleCatalog");
  ASSERT_TRUE(Launch());
  Held<ModuleCatalog> answered(new ModuleCatalog());
  auto reply = Call("GetModules");
  ASSERT_EQ(reply->request.GetResponseArgument("moduleCatalog", answered.ptr), 1);
  EXPECT_EQ(answered->GetPackageVersion(), "1.4");
  EXPECT_EQ(answered->GetNumberOfModules(), 0u);
  EXPECT_EQ(answered->GetResultURL(), ZentorrDevice::urlBase + "/Manifest.xml");
}

TEST_F(SoftwareUpdateTest, AnUpdateLandsItsPackageUnpacksItAndEndsTheProcessForTheUpdate) {
  ASSERT_FALSE(MakeTar(*web, "good.tar", "'bin/app','notes.txt'").empty());
  const std::string digest = updatepackage::Sha256OfFile(web->Path("good.tar"));
  std::string upper = digest;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  // A manifest may give the digest in either letter case.
  for (const std::string& given : {digest, upper}) {
    SCOPED_TRACE(given);
    std::remove(dir.Path("Update/bin/app").c_str());
    web->Put("Manifest.xml", Manifest(1, given));
    EXPECT_EXIT(
        {
          if (!Launch()) std::_Exit(90);
          auto reply = Call("Update", Update("good.tar"));
          if (reply->ErrorCode() != 0 || reply->Response("updating") != "1") std::_Exit(91);
          if (!servicestest::WaitUntil([&] { return host.Device()->IsActive() == 0; }, 15)) std::_Exit(95);
          std::_Exit(host.Stop());
        },
        ::testing::ExitedWithCode(20), "");
    EXPECT_EQ(hosttest::ReadFile(dir.Path("Update/bin/app")), "content of bin/app");
    EXPECT_TRUE(hosttest::ReadFile(dir.Path("Update/update.ppm")) ==
                hosttest::ReadFile(web->Path("good.tar")));
  }
}

TEST_F(SoftwareUpdateTest, ARefusedPackageIsDeletedAndNeverSignalled) {
  ASSERT_FALSE(MakeTar(*web, "escape.tar", "'../outside.txt','inside.txt'").empty());
  ASSERT_FALSE(MakeTar(*web, "good.tar", "'inside.txt'").empty());
  // Each passed the size check before it was refused for what it holds: a
  // sparse entry's empty contents, or an empty block that the extraction
  // steps over, ended the archive early for the check.
  web->Put("sparse.tar", TarBuilder().Sparse("sparse.bin", std::string(1024, '\0'), 1 << 30).Finish());
  web->Put("hidden.tar", TarBuilder().File("shown.txt").Block().File("hidden.txt", "hidden").Finish());
  TarBuilder many;
  for (std::uint32_t i = 0; i <= updatepackage::kMaxEntries; ++i) many.File("many/" + std::to_string(i));
  web->Put("many.tar", many.Finish());
  const std::string installed = dir.Write("Public/Manifest.xml", Manifest(0));
  ASSERT_TRUE(Launch());
  const struct {
    const char* package;
    std::string manifest;
    const char* backoff;
    const char* waited;
  } kCases[] = {
      {"escape.tar", Manifest(1), "0", "SoftwareUpdate: No backoff"},
      // A bound of one second draws no wait at all.
      {"missing.tar", Manifest(1), "1", "SoftwareUpdate: Backing off 0 secs"},
      // The digest of another package.
      {"good.tar", Manifest(1, updatepackage::Sha256OfFile(web->Path("escape.tar"))), nullptr,
       "SoftwareUpdate: No backoff"},
      // Its own digest, one digit short.
      {"good.tar", Manifest(1, updatepackage::Sha256OfFile(web->Path("good.tar")).substr(0, 63)), nullptr,
       "SoftwareUpdate: No backoff"},
      {"sparse.tar", Manifest(1), "0", "SoftwareUpdate: No backoff"},
      {"hidden.tar", Manifest(1), "0", "SoftwareUpdate: No backoff"},
      {"many.tar", Manifest(1), "0", "SoftwareUpdate: No backoff"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.package);
    web->Put("Manifest.xml", c.manifest);
    zttest::ServiceRequest::Arguments arguments = Update(c.package, c.backoff);
    if (c.backoff == nullptr) arguments.pop_back();
    size_t from = 0;
    const auto reply = UpdateOnceFree(arguments, &from);
    ASSERT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    EXPECT_EQ(reply->Response("updating"), "1");
    ASSERT_TRUE(UpdateEnds(from));
    EXPECT_TRUE(log.Has(6, c.waited));
    EXPECT_FALSE(Signalled(from));
    EXPECT_TRUE(PackageGone());
  }
  // Every package that arrived is logged with its digest.
  EXPECT_TRUE(log.Has(6, "SoftwareUpdate: Package " + web->Url("good.tar") + " SHA-256 " +
                             updatepackage::Sha256OfFile(web->Path("good.tar"))));
  EXPECT_EQ(ZtOS::ZtFileExists(dir.Path("outside.txt").c_str()), 0);
  EXPECT_EQ(ZtOS::ZtFileExists(dir.Path("Update/inside.txt").c_str()), 0) << "the digest is checked first";
  for (const char* unpacked : {"Update/sparse.bin", "Update/shown.txt", "Update/hidden.txt", "Update/many"})
    EXPECT_EQ(ZtOS::ZtFileExists(dir.Path(unpacked).c_str()), 0) << unpacked;
  EXPECT_EQ(hosttest::ReadFile(installed), Manifest(0)) << "the installed manifest is left as it was";
  const struct {
    const char* package;
    const char* reason;
  } kReasons[] = {{"sparse.tar", "an entry other than a file or a directory"},
                  {"hidden.tar", "not a tar archive readable to its end"},
                  {"many.tar", "more entries than allowed"}};
  for (const auto& r : kReasons)
    EXPECT_TRUE(log.Has(3, "SoftwareUpdate: Package " + web->Url(r.package) + " refused: " + r.reason))
        << r.package;
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);
}

TEST_F(SoftwareUpdateTest, ASecondUpdateWhileADownloadHoldsTheLockIsRefused) {
  zttest::HttpResponder slow;
  ASSERT_TRUE(slow.Ok());
  slow.SetReply(404, "");
  slow.SetDelay(std::chrono::seconds(3));
  web->Put("Manifest.xml", Manifest(1));
  ASSERT_TRUE(Launch());
  zttest::ServiceRequest::Arguments held = Update("p.tar");
  held[2].second = slow.Url("/p.tar");
  auto reply = Call("Update", held);
  ASSERT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  ASSERT_EQ(slow.WaitForRequests(1).size(), 1u) << "the download is under way";
  const zttest::Fault refused = Throw("Update", Update("p.tar"));
  EXPECT_EQ(refused.code, -1);
  EXPECT_EQ(refused.msg, 0x0300754Fu);
  EXPECT_EQ(refused.throwLine, 153u);
  EXPECT_EQ(Call("Update", Update("p.tar"))->ErrorCode(), 500);
  // The running download is left alone: it ends on its own answer.
  const size_t from = log.Lines().size();
  ASSERT_TRUE(UpdateEnds(from));
  EXPECT_FALSE(Signalled(from));
  EXPECT_EQ(slow.Requests().size(), 1u);
  EXPECT_TRUE(PackageGone());
  web->Put("Manifest.xml", Manifest(0));
  EXPECT_EQ(UpdateOnceFree(Update("p.tar"))->Response("updating"), "0") << "the lock is free again";
}

// The device's last other reference goes while update threads back off;
// they then work on the device they hold. Run in a child, where a use of
// the freed device ends the process under AddressSanitizer.
TEST_F(SoftwareUpdateTest, UpdateThreadsHoldTheirDeviceThroughTheirBackoff) {
  web->Put("Manifest.xml", Manifest(1));
  EXPECT_EXIT(
      {
        if (!Launch()) std::_Exit(90);
        // The device's stop takes a few seconds (its control point's last
        // log delivery): asked again, each request launching a thread of
        // its own, until one waits 6 s or more. A thread's lock is only
        // taken after its wait.
        const size_t first = log.Lines().size();
        int threads = 0;
        int wait = -1;
        while (threads < 30 && wait < 6) {
          // A thread whose wait was short holds the lock while it fails its
          // download: asked again until it has let go.
          size_t from = 0;
          if (UpdateOnceFree(Update("missing.tar", "10"), &from)->ErrorCode() != 0) std::_Exit(91);
          ++threads;
          wait = Backoff(from);
          if (wait < 0) std::_Exit(92);
        }
        if (wait < 6) std::_Exit(93);
        host.Stop();
        host.Device()->Release(-1);  // the host's own reference
        // Every thread's download of the missing package fails, the last
        // ones on the released device.
        auto ended = [&] {
          const auto lines = log.Lines();
          int established = 0;
          for (size_t i = first; i < lines.size(); ++i) {
            if (lines[i].second == "SoftwareUpdate: Establishing update download...") ++established;
          }
          return established == threads;
        };
        if (!servicestest::WaitUntil(ended, wait + 5)) std::_Exit(94);
        // Their failures and last releases follow.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::_Exit(Signalled(first) ? 95 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(UpdatePackageTest, TheDigestAndTheUnpackedSizeCapAreExact) {
  zttest::TempDir dir("ztpkg");
  dir.Write("abc", "abc");
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(updatepackage::Sha256OfFile(dir.Path("abc")), abc);
  EXPECT_EQ(updatepackage::Sha256OfFile(dir.Path("none")), "");
  const struct {
    std::string given;
    bool same;
  } kDigests[] = {
      {abc, true},
      {"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", true},
      {"Ba7816bF8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015aD", true},
      {abc.substr(0, 63), false},
      {abc + "0", false},
      {abc.substr(1), false},
      {"", false},
      {abc.substr(0, 63) + "c", false},
  };
  for (const auto& c : kDigests) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(updatepackage::SameDigest(c.given, abc), c.same);
  }
  dir.Write("a", std::string(1000, 'a'));
  dir.Write("b", std::string(600, 'b'));
  bool ran = false;
  zttest::RunCommand("cd " + dir.Path() + " && tar -cf p.tar a b && gzip -c p.tar > p.tgz", &ran);
  ASSERT_TRUE(ran);
  for (const char* package : {"p.tar", "p.tgz"}) {
    SCOPED_TRACE(package);
    EXPECT_TRUE(updatepackage::ExtractsWithin(dir.Path(package), 1600));
    EXPECT_FALSE(updatepackage::ExtractsWithin(dir.Path(package), 1599));
  }
  // Cut short: never read to its end.
  zttest::RunCommand("cd " + dir.Path() + " && head -c 1024 p.tar > cut.tar", &ran);
  EXPECT_FALSE(updatepackage::ExtractsWithin(dir.Path("cut.tar"), 1 << 20));
  // An entry past the cap is refused from its header, before its contents
  // are looked for: here none follow, which a later check would take for a
  // cut archive.
  updatepackage::Limits cap;
  cap.bytes = 1600;
  const struct {
    const char* what;
    std::string tar;
  } kPastTheCap[] = {
      {"one entry of 1601 bytes", TarBuilder().Add("a", '0', "", 0644, "3101").Unfinished()},
      {"1000 bytes, then 601",
       TarBuilder().File("a", std::string(1000, 'a')).Add("b", '0', "", 0644, "1131").Unfinished()},
  };
  for (const auto& c : kPastTheCap) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(updatepackage::Check(dir.Write("past.tar", c.tar), cap), updatepackage::Verdict::kTooLarge);
  }
}

// A sparse entry with a regular file's mode is written out as a file: it is
// refused, and so is the archive its empty contents would have ended early.
TEST(UpdatePackageTest, ASparseEntryIsRefused) {
  zttest::TempDir dir("ztpkg");
  const std::string sparse =
      dir.Write("sparse.tar", TarBuilder().Sparse("sparse.bin", std::string(4096, '\0'), 1 << 20).Finish());
  EXPECT_FALSE(updatepackage::ExtractsWithin(sparse, 2048));
  EXPECT_EQ(updatepackage::Check(sparse, updatepackage::Limits()), updatepackage::Verdict::kRefusedEntry);
}

TEST(UpdatePackageTest, OnlyFilesDirectoriesAndLongNamesAreTaken) {
  zttest::TempDir dir("ztpkg");
  using updatepackage::Verdict;
  const std::string longest(4095, 'n');
  const struct {
    const char* what;
    std::string tar;
    Verdict verdict;
  } kCases[] = {
      {"file", TarBuilder().File("a", "abc").Finish(), Verdict::kFits},
      {"old file type", TarBuilder().Add("a", '\0', "abc").Finish(), Verdict::kFits},
      {"file with its type in the mode", TarBuilder().Add("a", '0', "abc", 0100755).Finish(), Verdict::kFits},
      {"directory", TarBuilder().Add("d/", '5', "", 040755).File("d/a").Finish(), Verdict::kFits},
      {"old directory form", TarBuilder().Add("d/", '\0').Finish(), Verdict::kFits},
      {"longest long name", TarBuilder().Add("././@LongLink", 'L', longest + '\0').File("n").Finish(),
       Verdict::kFits},
      {"long name past the longest path",
       TarBuilder().Add("././@LongLink", 'L', longest + "n" + '\0').File("n").Finish(),
       Verdict::kRefusedEntry},
      {"long name without its end", TarBuilder().Add("././@LongLink", 'L', "name").File("n").Finish(),
       Verdict::kRefusedEntry},
      // Refused from its header: the name itself never came.
      {"long name past the longest path, never sent",
       TarBuilder().Add("././@LongLink", 'L', "", 0644, "10001").Unfinished(), Verdict::kRefusedEntry},
      {"empty long name", TarBuilder().Add("././@LongLink", 'L', std::string(1, '\0')).File("n").Finish(),
       Verdict::kRefusedEntry},
      {"long name for nothing", TarBuilder().Add("././@LongLink", 'L', std::string("n") + '\0').Finish(),
       Verdict::kUnreadable},
      {"two long names",
       TarBuilder()
           .Add("././@LongLink", 'L', std::string("n") + '\0')
           .Add("././@LongLink", 'L', std::string("m") + '\0')
           .File("n")
           .Finish(),
       Verdict::kRefusedEntry},
      {"hard link", TarBuilder().File("a").Add("b", '1').Finish(), Verdict::kRefusedEntry},
      {"symbolic link", TarBuilder().Add("b", '2').Finish(), Verdict::kRefusedEntry},
      {"character device", TarBuilder().Add("c", '3').Finish(), Verdict::kRefusedEntry},
      {"block device", TarBuilder().Add("b", '4').Finish(), Verdict::kRefusedEntry},
      {"FIFO", TarBuilder().Add("f", '6').Finish(), Verdict::kRefusedEntry},
      {"contiguous file", TarBuilder().Add("c", '7', "abc").Finish(), Verdict::kRefusedEntry},
      {"long link name", TarBuilder().Add("././@LongLink", 'K', std::string("a") + '\0').File("b").Finish(),
       Verdict::kRefusedEntry},
      {"extended header", TarBuilder().Add("x", 'x', "11 path=ab\n").File("a").Finish(),
       Verdict::kRefusedEntry},
      {"global header", TarBuilder().Add("g", 'g', "11 path=ab\n").File("a").Finish(),
       Verdict::kRefusedEntry},
      {"volume label", TarBuilder().Add("v", 'V').Finish(), Verdict::kRefusedEntry},
      {"unknown type with a file's mode", TarBuilder().Add("u", 'Z', "abc", 0100644).Finish(),
       Verdict::kRefusedEntry},
      // The mode's type bits decide for the extraction, before the type.
      {"file with a directory's mode", TarBuilder().Add("a", '0', "", 040755).Finish(),
       Verdict::kRefusedEntry},
      {"file with a link's mode", TarBuilder().Add("a", '0', "", 0120777).Finish(), Verdict::kRefusedEntry},
      {"directory with a file's mode", TarBuilder().Add("d", '5', "", 0100644).Finish(),
       Verdict::kRefusedEntry},
      // A directory's contents are never skipped: they would be read as headers.
      {"directory with contents", TarBuilder().Add("d", '5', "abc").Finish(), Verdict::kRefusedEntry},
      {"old directory with contents", TarBuilder().Add("d/", '\0', "abc").Finish(), Verdict::kRefusedEntry},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(updatepackage::Check(dir.Write("p.tar", c.tar), updatepackage::Limits()), c.verdict);
  }
  // What GNU tar makes of a tree with a directory and a path too long for
  // the name field.
  const std::string deep = "module/" + std::string(120, 'd') + "/lib.so";
  dir.Write("tree/" + deep, "library");
  bool ran = false;
  zttest::RunCommand("cd " + dir.Path("tree") + " && tar --format=gnu -cf ../gnu.tar module", &ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(updatepackage::Check(dir.Path("gnu.tar"), updatepackage::Limits()), Verdict::kFits);
}

// The extraction stops at two empty blocks and steps over one alone, and it
// reads numbers the way sscanf does: every header it could read otherwise
// than this check is refused.
TEST(UpdatePackageTest, HeadersAreReadAsTheExtractionReadsThem) {
  zttest::TempDir dir("ztpkg");
  using updatepackage::Verdict;
  const std::string big(4096, 'b');
  std::string badSum = TarBuilder().File("a", "abc").Finish();
  badSum[0] = 'b';
  std::string binarySize = TarBuilder().File("a", "abc").Finish();
  binarySize.replace(124, 12, std::string("\x80\0\0\0\0\0\0\0\0\0\0\x03", 12));
  TarBuilder::Seal(binarySize);
  // sscanf would stop at the blank that begins the next field; the check
  // reads no number past its field.
  std::string fullField = TarBuilder().Add("a", '0', "abc", 0644, "000000000003").Finish();
  fullField[136] = ' ';
  TarBuilder::Seal(fullField);
  const struct {
    const char* what;
    std::string tar;
    Verdict verdict;
  } kCases[] = {
      {"one empty block, then an entry", TarBuilder().File("a").Block().File("b", big).Finish(),
       Verdict::kUnreadable},
      {"a nameless block that is not empty", TarBuilder().File("a").Block(std::string("\0junk", 5)).Finish(),
       Verdict::kUnreadable},
      {"one empty block alone", TarBuilder().File("a").Block().Unfinished(), Verdict::kUnreadable},
      {"no end", TarBuilder().File("a").Unfinished(), Verdict::kUnreadable},
      {"no end after a long name",
       TarBuilder().Add("././@LongLink", 'L', std::string("n") + '\0').Unfinished(), Verdict::kUnreadable},
      {"checksum", badSum, Verdict::kUnreadable},
      {"blanks before the size", TarBuilder().Add("a", '0', "abc", 0644, "         3 ").Finish(),
       Verdict::kFits},
      {"size in two parts", TarBuilder().Add("a", '0', "", 0644, "0 1000").Finish(), Verdict::kFits},
      {"size that runs into the next field", TarBuilder().Add("a", '0', "abc", 0644, "000000000003").Finish(),
       Verdict::kUnreadable},
      {"size of blanks only", TarBuilder().Add("a", '0', "", 0644, "            ").Finish(),
       Verdict::kUnreadable},
      {"size not octal", TarBuilder().Add("a", '0', "abc", 0644, "0000000009").Finish(),
       Verdict::kUnreadable},
      // Read as no size at all, its contents would pass for the next entry.
      {"signed size", TarBuilder().Add("a", '0', TarBuilder().File("h").Unfinished(), 0644, "+1000").Finish(),
       Verdict::kUnreadable},
      {"binary size", binarySize, Verdict::kUnreadable},
      {"size filling its field", fullField, Verdict::kUnreadable},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(updatepackage::Check(dir.Write("p.tar", c.tar), updatepackage::Limits()), c.verdict);
  }
  // An entry the extraction counts in a signed int cannot be written whole,
  // however high the cap: refused before its contents are looked for.
  updatepackage::Limits unbounded;
  unbounded.bytes = UINT64_MAX;
  EXPECT_EQ(updatepackage::Check(
                dir.Write("p.tar", TarBuilder().Add("a", '0', "", 0644, "17777777777").Finish()), unbounded),
            Verdict::kUnreadable);
  EXPECT_EQ(updatepackage::Check(
                dir.Write("p.tar", TarBuilder().Add("a", '0', "", 0644, "20000000000").Finish()), unbounded),
            Verdict::kTooLarge);
}

TEST(UpdatePackageTest, EntriesAndDirectoriesStopAtTheirLimits) {
  zttest::TempDir dir("ztpkg");
  using updatepackage::Verdict;
  updatepackage::Limits limits;
  limits.entries = 3;
  limits.directories = 2;
  const struct {
    const char* what;
    std::string tar;
    Verdict verdict;
  } kCases[] = {
      {"as many entries as allowed", TarBuilder().File("a").File("b").File("c").Finish(), Verdict::kFits},
      {"one entry more", TarBuilder().File("a").File("b").File("c").File("d").Finish(),
       Verdict::kTooManyEntries},
      {"one entry more, its contents never sent",
       TarBuilder().File("a").File("b").File("c").Add("d", '0', "", 0644, "1000").Unfinished(),
       Verdict::kTooManyEntries},
      {"directory entries count as entries",
       TarBuilder().Add("d/", '5').File("d/a").File("d/b").File("d/c").Finish(), Verdict::kTooManyEntries},
      {"as many directories as allowed", TarBuilder().File("x/a").File("y/b").File("x/c").Finish(),
       Verdict::kFits},
      {"one directory more", TarBuilder().File("x/a").File("y/b").File("z/c").Finish(),
       Verdict::kTooManyDirectories},
      {"one directory more, its file's contents never sent",
       TarBuilder().File("x/a").File("y/b").Add("z/c", '0', "", 0644, "1000").Unfinished(),
       Verdict::kTooManyDirectories},
      {"directories a path makes on its way", TarBuilder().File("x/y/z/a").Finish(),
       Verdict::kTooManyDirectories},
      {"a directory entry beside the others", TarBuilder().File("x/a").File("y/b").Add("z", '5').Finish(),
       Verdict::kTooManyDirectories},
      {"the destination itself is no directory of the package",
       TarBuilder().Add("./", '5').File("./x/a").File("y//b").Finish(), Verdict::kFits},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(updatepackage::Check(dir.Write("p.tar", c.tar), limits), c.verdict);
  }
  // The service's own limits take a package of many small modules.
  TarBuilder manyFiles;
  for (std::uint32_t i = 0; i < updatepackage::kMaxEntries; ++i) manyFiles.File("m/" + std::to_string(i));
  EXPECT_EQ(updatepackage::Check(dir.Write("p.tar", manyFiles.Finish()), updatepackage::Limits()),
            Verdict::kFits);
  manyFiles.File("m/last");
  EXPECT_EQ(updatepackage::Check(dir.Write("p.tar", manyFiles.Finish()), updatepackage::Limits()),
            Verdict::kTooManyEntries);
}

}  // namespace
