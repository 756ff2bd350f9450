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

#include <chrono>
#include <cstdlib>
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
  web->Put("Manifest.xml", Manifest(1, updatepackage::Sha256OfFile(web->Path("good.tar"))));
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
  EXPECT_TRUE(hosttest::ReadFile(dir.Path("Update/update.ppm")) == hosttest::ReadFile(web->Path("good.tar")));
}

TEST_F(SoftwareUpdateTest, ARefusedPackageIsDeletedAndNeverSignalled) {
  ASSERT_FALSE(MakeTar(*web, "escape.tar", "'../outside.txt','inside.txt'").empty());
  ASSERT_FALSE(MakeTar(*web, "good.tar", "'inside.txt'").empty());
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
  EXPECT_EQ(updatepackage::Sha256OfFile(dir.Path("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(updatepackage::Sha256OfFile(dir.Path("none")), "");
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
}

}  // namespace
