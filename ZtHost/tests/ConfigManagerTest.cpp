// ConfigManagerTest.cpp: sections kept by key: load, replace, save, locks, listeners, and file names kept
// inside the device directory.
#include "HostTestSupport.h"
#include "System/DmdAttr.h"
#include "System/IConfigUpdate.h"
#include "System/RkConfigManager.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Stores small attribute objects in a configuration manager and checks what comes back from
// memory, from the file and through listeners. A section is addressed by a key made of its file
// name and section name, which Add and Load hand back through their last argument and the other
// calls then take. The tests work on managers of their own, apart from one look at the shared
// instance, so sections kept in memory do not carry over between them. File names are relative to
// the device directory, which is the working directory while a test runs.
constexpr const char* kFile = "Private/Sections.xml";

/// A listener that counts what it is told and can stop answering.
class Listener : public Zentorr<DynamicRef<MultiLock>>, public IConfigUpdate {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  // Hands out the interface without adding a reference. Once `answers` is false the request falls
  // through to the base class, which lets a test turn a registered listener into one that no
  // longer responds.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (answers && out != nullptr && iid.IsEqual(IConfigUpdate::Guid()) != 0) {
      *out = static_cast<IConfigUpdate*>(this);
      return 1;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  void OnConfigUpdate(const char* key) override { keys.push_back(key); }
  bool answers = true;
  // One entry per notification, so the size counts the calls and the contents show which key each
  // was for.
  std::vector<std::string> keys;
};

// The caller owns the returned reference and has to release it. The cast is unchecked, so the
// class id passed to the loader must be the one for CDmdAttr; the tests give the same 530 to Load.
CDmdAttr* NewAttr(const char* value) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(530, &object, 1);
  CDmdAttr* attr = static_cast<CDmdAttr*>(object);
  attr->SetName("n");
  attr->SetValue(value);
  return attr;
}

// Works only for keys that hold a CDmdAttr, since the casts are unchecked, and throws when the key
// is unknown. GetAux returns a counted reference, so the value is copied out before the release.
std::string ValueOf(CRkConfigManager& manager, const std::string& key) {
  IZentorr* object = manager.GetAux(key.c_str());
  std::string value =
      static_cast<CDmdAttr*>(static_cast<Zentorr<DynamicRef<MultiLock>>*>(object))->GetValue();
  object->Release(-1);
  return value;
}

class ConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.Ok()); }
  HostDir dir;
  zttest::LogCapture log;
};

}  // namespace

TEST_F(ConfigManagerTest, KeysJoinFileAndSection) {
  CRkConfigManager manager;
  EXPECT_EQ(manager.GetKey("Camera", "Private/Config.xml"), "Private/Config.xml/Camera");
  EXPECT_EQ(manager.GetKey("", "Private/Config.xml"), "");
  EXPECT_EQ(manager.GetKey("Camera", nullptr), "");
  // The key is set first, also when the operation then fails.
  std::string key = "stale";
  EXPECT_EQ(manager.Add(nullptr, "S", kFile, key), -7);
  EXPECT_EQ(key, std::string(kFile) + "/S");
  key = "stale";
  EXPECT_EQ(manager.Load(0, "S", kFile, key), -7);
  EXPECT_EQ(key, std::string(kFile) + "/S");
  // The process's one instance outlives any counting.
  CRkConfigManager* one = CRkConfigManager::Instance();
  EXPECT_EQ(one, CRkConfigManager::Instance());
  // Two releases without a matching AddRef would bring a counted object to zero. Here both report
  // 1, and the instance still answers afterwards.
  EXPECT_EQ(one->Release(-1), 1);
  EXPECT_EQ(one->Release(-1), 1);
  EXPECT_EQ(one->GetKey("a", "b"), "b/a");
}

TEST_F(ConfigManagerTest, AddReplacesAndTellsListenersSaveWritesLoadReadsBack) {
  std::string key;
  {
    // This manager lives in a block of its own, so that it is gone before the second one loads;
    // the value read later can then only come from the file.
    CRkConfigManager manager;
    Listener* listener = new Listener();
    CDmdAttr* first = NewAttr("one");
    ASSERT_EQ(manager.Add(first, "S", kFile, key), 1);
    manager.RegisterForUpdate(listener, key.c_str());
    EXPECT_TRUE(listener->keys.empty());  // a new key tells nobody
    CDmdAttr* second = NewAttr("two");
    ASSERT_EQ(manager.Add(second, "S", kFile, key), 1);
    // A result of 0 means the test held the last reference, so replacing the section released the
    // old object.
    EXPECT_EQ(first->Release(-1), 0);  // the manager let its reference go
    EXPECT_EQ(listener->keys, (std::vector<std::string>{key}));
    EXPECT_EQ(ValueOf(manager, key), "two");

    // Saving makes the missing file with its root and the one section.
    ASSERT_FALSE(ZtOS::ZtFileExists(kFile));
    ASSERT_EQ(manager.Save(key.c_str()), 1);
    // Saving notifies as well: one call for the replacement and one for the save make 2.
    EXPECT_EQ(listener->keys.size(), 2u);
    XMLDocument doc;
    doc.CreateFromFile(kFile);
    XMLElement root;
    ASSERT_NE(doc.GetElementByNameIdx("configurations", 0, root), 0);
    // A well-formed key that is not stored gives -1, while an empty key is refused as an argument
    // with -7.
    EXPECT_EQ(manager.Save("Private/Sections.xml/None"), -1);
    EXPECT_EQ(manager.Save(""), -7);
    manager.UnregisterForUpdate(listener, key.c_str());
    second->Release(-1);
    EXPECT_EQ(listener->Release(-1), 0);  // the manager let its reference go
  }
  CRkConfigManager manager;
  ASSERT_EQ(manager.Load(530, "S", kFile, key), 1);
  EXPECT_EQ(ValueOf(manager, key), "two");
  // Load never replaces what is stored, and reads nothing then.
  CDmdAttr* other = NewAttr("three");
  // T is added in memory and not saved, so the file has no such section. The Load that follows can
  // succeed with "three" only by leaving the stored object alone.
  ASSERT_EQ(manager.Add(other, "T", kFile, key), 1);
  other->Release(-1);
  ASSERT_EQ(manager.Load(530, "T", kFile, key), 1);
  EXPECT_EQ(ValueOf(manager, key), "three");
  // A missing section stores nothing.
  EXPECT_EQ(manager.Load(530, "Missing", kFile, key), -1);
  // The failed Load still filled in the key, which is why it can be used here to show that nothing
  // was stored under it.
  EXPECT_EQ(zttest::FaultFrom([&] { manager.GetAux(key.c_str()); }).code, -6);
  // LoadXML reads into the caller's object only.
  CDmdAttr* into = NewAttr("");
  // The object starts with an empty value, so "two" shows that it was filled from the file without
  // being added to the manager.
  EXPECT_EQ(manager.LoadXML(into, "S", kFile), 1);
  EXPECT_EQ(into->GetValue(), "two");
  EXPECT_EQ(manager.LoadXML(into, "Missing", kFile), -1);
  into->Release(-1);
}

TEST_F(ConfigManagerTest, ListenersMustAnswerTheUpdateInterfaceToBeTold) {
  CRkConfigManager manager;
  std::string a, b;
  CDmdAttr* object = NewAttr("x");
  ASSERT_EQ(manager.Add(object, "A", kFile, a), 1);
  ASSERT_EQ(manager.Add(object, "B", kFile, b), 1);
  Listener* mute = new Listener();
  mute->answers = false;
  // Registered ahead of the others while not answering, and yet it does not keep them from being
  // told, unlike l2 further down, which falls silent only after it was registered.
  manager.RegisterForUpdate(mute, a.c_str());
  Listener* l1 = new Listener();
  Listener* l2 = new Listener();
  Listener* l3 = new Listener();
  for (Listener* l : {l1, l2, l3}) manager.RegisterForUpdate(l, a.c_str());
  manager.RegisterForUpdate(l1, a.c_str());  // once only
  manager.RegisterForUpdate(l1, b.c_str());
  manager.SignalUpdate(a.c_str());
  EXPECT_TRUE(mute->keys.empty());
  // l1 was registered twice for this key but is told once.
  for (Listener* l : {l1, l2, l3}) EXPECT_EQ(l->keys.size(), 1u);
  // One that stops answering ends the walk.
  l2->answers = false;
  // The walk goes in order of registration: l1 is told and reaches 2, l2 does not answer, and l3
  // behind it stays at 1.
  manager.SignalUpdate(a.c_str());
  EXPECT_EQ(l1->keys.size(), 2u);
  EXPECT_EQ(l3->keys.size(), 1u);
  // Without a key the listener leaves every key.
  manager.UnregisterForUpdate(l1, nullptr);
  // l1 was the listener for B, so its unchanged count of 2 shows that it has left this key as well
  // as A.
  manager.SignalUpdate(b.c_str());
  l2->answers = true;
  // With l2 answering again the walk gets past it, and l3 moves from 1 to 2.
  manager.SignalUpdate(a.c_str());
  EXPECT_EQ(l1->keys.size(), 2u);
  EXPECT_EQ(l3->keys.size(), 2u);
  EXPECT_EQ(l1->Release(-1), 0);
  // These were not unregistered, so the manager still holds references and no final count is
  // checked.
  for (Listener* l : {mute, l2, l3}) l->Release(-1);
  object->Release(-1);
}

TEST_F(ConfigManagerTest, GetLockErrorsNameTheKey) {
  CRkConfigManager manager;
  const zttest::Fault empty = zttest::FaultFrom([&] { manager.GetLock(""); });
  EXPECT_EQ(empty.code, -1);
  EXPECT_EQ(empty.msg, 0x130075CEu);
  // An empty key has no name to report, so the error text gets a placeholder for it.
  EXPECT_EQ(empty.params, (std::vector<std::string>{"Unknown"}));
  const zttest::Fault unknown = zttest::FaultFrom([&] { manager.GetLock("Private/x.xml/None"); });
  EXPECT_EQ(unknown.code, -1);
  EXPECT_EQ(unknown.params, (std::vector<std::string>{"Private/x.xml/None"}));
  // The lookup failure, -6 as GetAux gives it, is kept as the cause beneath the -1 that GetLock
  // throws.
  ASSERT_NE(unknown.cause, nullptr);
  EXPECT_EQ(unknown.cause->code, -6);
  std::string key;
  CDmdAttr* object = NewAttr("x");
  ASSERT_EQ(manager.Add(object, "L", kFile, key), 1);
  object->Release(-1);
  CMrSwLock* lock = manager.GetLock(key.c_str());
  ASSERT_NE(lock, nullptr);
  // The lock belongs to the stored section and is not made per call; otherwise two users of one
  // key would not exclude each other.
  EXPECT_EQ(lock, manager.GetLock(key.c_str()));
  const zttest::Fault noKey = zttest::FaultFrom([&] { manager.GetAux(nullptr); });
  EXPECT_EQ(noKey.code, -7);
  EXPECT_EQ(noKey.params, (std::vector<std::string>{"p_key", "CRkConfigManager::GetAux"}));
}

TEST_F(ConfigManagerTest, FileNamesStayInsideTheDeviceDirectory) {
  CRkConfigManager manager;
  ASSERT_EQ(symlink("/tmp", "Private/out"), 0);
  // The target of this link does not exist, so the check has to follow the link itself and cannot
  // rely on finding a file at its end.
  ASSERT_EQ(symlink("/tmp/zt-config-nowhere.xml", "Private/dangling.xml"), 0);
  CDmdAttr* object = NewAttr("x");
  // Covers an absolute name, steps upwards, links that lead out and names of a directory. In the
  // third name the first ".." only cancels Private and the second one leaves the device directory.
  for (const char* file : {"/tmp/zt-config.xml", "../zt-config.xml", "Private/../../zt-config.xml",
                           "Private/out/zt-config.xml", "Private/dangling.xml", "Private", "Private/"}) {
    SCOPED_TRACE(file);
    std::string key;
    EXPECT_EQ(manager.Add(object, "S", file, key), -7);
    EXPECT_EQ(manager.Load(530, "S", file, key), -7);
    EXPECT_EQ(manager.LoadXML(object, "S", file), -7);
  }
  std::string key;
  // Parent steps are not refused as such: this name goes up once, comes back down and ends inside,
  // so it is accepted and saved under its plain path.
  EXPECT_EQ(manager.Add(object, "S", "./Private/../Private/in.xml", key), 1);
  EXPECT_EQ(manager.Save(key.c_str()), 1);
  EXPECT_TRUE(ZtOS::ZtFileExists("Private/in.xml"));
  object->Release(-1);
}

// A directory beside the device directory whose name starts with the device
// directory's name is outside it: the check compares whole path components.
TEST_F(ConfigManagerTest, SiblingDirectorySharingTheNameIsOutside) {
  char cwd[PATH_MAX];
  ASSERT_NE(realpath(".", cwd), nullptr);
  const std::string device(cwd);
  const std::string name = device.substr(device.find_last_of('/') + 1);
  for (const char* suffix : {"X", "2", "-old"}) {
    // With a device directory /tmp/dev the sibling is /tmp/devX. A plain comparison of leading
    // characters would take it for something inside /tmp/dev.
    const std::string sibling = device + suffix;
    ASSERT_EQ(mkdir(sibling.c_str(), 0700), 0) << sibling;
    { std::ofstream(sibling + "/in.xml") << "<x/>"; }
    ASSERT_EQ(symlink(sibling.c_str(), "Private/sibling"), 0);
    CRkConfigManager manager;
    CDmdAttr* object = NewAttr("x");
    const std::string up = "../" + name + suffix;
    // Both routes, the parent step and the link, are tried with a file that exists and with one
    // that does not, since a name that cannot be resolved completely must be refused too.
    for (const std::string& file : {up + "/in.xml", up + "/new.xml", std::string("Private/sibling/in.xml"),
                                    std::string("Private/sibling/new.xml")}) {
      SCOPED_TRACE(file);
      std::string key;
      EXPECT_EQ(manager.Add(object, "S", file.c_str(), key), -7);
      EXPECT_EQ(manager.Load(530, "S", file.c_str(), key), -7);
      EXPECT_EQ(manager.LoadXML(object, "S", file.c_str()), -7);
    }
    object->Release(-1);
    // The next round makes a link of the same name, which would fail if this one were still there.
    EXPECT_EQ(unlink("Private/sibling"), 0);
    std::error_code ignored;
    // The sibling lies outside the device directory and has to be removed here; the error code
    // overload keeps a failed removal from throwing.
    std::filesystem::remove_all(sibling, ignored);
  }
}
