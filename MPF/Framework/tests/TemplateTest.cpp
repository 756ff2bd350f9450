// TemplateTest.cpp: template definition files as the template factory reads them, and template objects filled
// by the caller and built into pipelines.
#include "TemplateFactory.h"

#include "FrameworkTestSupport.h"
#include "LogSrvSyslog.h"
#include "FrameworkStub.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ITemplate.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/ObjectInfo.h"
#include "ObjectFactory.h"
#include "PipelineTestSupport.h"
#include "SyslogCapture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using FrameworkTest::Raised;
using namespace PipelineTest;  // NOLINT(google-build-using-namespace): the doubles shared with the pipeline
                               // tests

namespace {

// kThreePositions spells these ids out again, so a change here must be made there too.
const char kSourceId[] = "0C4B3A29-1D2E-4F30-8A41-000000000001";
const char kTransformId[] = "0C4B3A29-1D2E-4F30-8A41-000000000002";
const char kRendererId[] = "0C4B3A29-1D2E-4F30-8A41-000000000003";
const char kTemplateId[] = "0C4B3A29-1D2E-4F30-8A41-0000000000AA";

// Returns the parsed id by value for use inside expressions. The outcome of the parse is not
// checked, so callers pass well-formed text.
_RK_UUID Id(const char* text) {
  _RK_UUID id{};
  RkUuidFromString(text, &id);
  return id;
}

// The framework as templates see it: its factory makes real clocks and pipelines and
// recording test objects with one link each.
class TestFramework : public mpftest::FrameworkStub {
 public:
  explicit TestFramework(CallLog& log) : m_log(log) {}
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    // The real factory is asked first, so clocks and pipelines are genuine and just the two
    // classes below are doubles.
    if (m_objects.CanCreateObject(classId)) return m_objects.CreateObject(classId);
    const RK_CORE::RkUuid id(classId);
    int subclass = -1;
    std::string name;
    if (id == Id(kSourceId)) {
      subclass = MPF::OBJSUBCLS_INPUT_SOURCE;
      name = "src";
    } else if (id == Id(kTransformId)) {
      subclass = MPF::OBJSUBCLS_TRANSFORM;
      name = "xf";
    } else {
      // The renderer's class ends here too. The framework cannot make it, so a test has to bring
      // it through AddObject or a device.
      MPF_SDK::ThrowError(__FILE__, __LINE__, "test", MPF::F_UNKNOWN_CLASS_ID);
    }
    RkAutoRef<TestObject> object(new TestObject(m_log, name, subclass, false, classId), 0);
    // One link at index 0 for either class. The transform's serves as the receiving end of the
    // first connection and the initiating end of the second, and an index above 0 does not exist.
    object->AddLink(MPF::LINKTYPE_OUTPUT, nullptr);
    // Keeps a reference of its own, so a test can inspect the object after the pipeline has taken
    // it.
    made.push_back(object);
    return object->GetIRkUnknown();
  }

  // In order of creation: for kThreePositions the source is at 0 and the transform at 1. Objects
  // of every template built with this framework are added to the same list.
  std::vector<RkAutoRef<TestObject>> made;

 private:
  CallLog& m_log;
  MPF::ObjectFactory m_objects;
};

// The three parameters of the source cover the `required` attribute. `url` has none and is handed
// on as required, `extra` with "FALSE" as not required, and `kept` with lower-case "false" still
// as required: the case of the value matters. The renderer's position has the name "render" and
// index 0, which AddObject must both match.
const char kThreePositions[] = R"(<?xml version="1.0"?>
<!-- a source and a transform the framework makes, a renderer the caller brings -->
<templates>
<template>
<name>Live</name>
<uuid>0C4B3A29-1D2E-4F30-8A41-0000000000AA</uuid>
<object object_id="1"><auto_create>1</auto_create><name>src</name><uuid>0C4B3A29-1D2E-4F30-8A41-000000000001</uuid>
<params><url>rtsp://camera</url><extra required="FALSE">x</extra><kept required="false">y</kept></params></object>
<object object_id="2"><auto_create>1</auto_create><name>xf</name><uuid>0C4B3A29-1D2E-4F30-8A41-000000000002</uuid></object>
<object object_id="3"><auto_create>0</auto_create><name>render</name><uuid>0C4B3A29-1D2E-4F30-8A41-000000000003</uuid><index>0</index></object>
<connect><init_link><object_id>1</object_id><index>0</index></init_link><recv_link><object_id>2</object_id><index>0</index></recv_link></connect>
<connect><init_link><object_id>2</object_id><index>0</index></init_link><recv_link><object_id>3</object_id><index>0</index></recv_link></connect>
<params><latency>200</latency></params>
</template>
</templates>
)";

// A device whose factory makes the renderer the template leaves open; `withFactory`
// false gives a device without one.
class TestDevice : public MPF_SDK::BaseObject, public MPF::IDevice, public MPF::IFactory {
 public:
  TestDevice(CallLog& log, bool withFactory) : m_log(log), m_withFactory(withFactory) {}
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  // Without a factory, a request for IFactory falls through to BaseObject like any unknown
  // interface, and so does a null `out`. The casts matter because each interface is a separate
  // base with its own address, and the reference is added for the caller.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    const RK_CORE::RkUuid id(iid);
    if (out && id == MPF::IDevice::Uuid()) {
      *out = static_cast<MPF::IDevice*>(this);
    } else if (out && id == MPF::IFactory::Uuid() && m_withFactory) {
      *out = static_cast<MPF::IFactory*>(this);
    } else {
      return BaseObject::QueryInterface(iid, out);
    }
    AddRef();
    return 1;
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  MPF::_DEVICE_TYPE GetType() override { return {MPF::DEVCLS_VIDEO_RENDER, MPF::DEVSUBCLS_NONE, _RK_UUID{}}; }
  std::string GetName() override { return "screen"; }
  unsigned GetInstanceId() override { return 0; }
  MPF::IPlugin* GetPlugin() override { return nullptr; }
  void StartUp() override {}
  void ShutDown() override {}
  // Both entries carry the same class id and "render" comes second, so a lookup that went by class
  // or took the first entry would not be told apart from a right one by the id; the name has to
  // decide.
  MPF::ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override {
    RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> infos(new MPF_SDK::Collection<RK_BASE::IRkUnknown>(),
                                                              0);
    for (const char* name : {"other", "render"}) {
      RkAutoRef<MPF::IObjectInfo> info(
          MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, Id(kRendererId)},
                                        name),
          0);
      infos->Add(info.RawPtr());
    }
    // QueryInterface gives the caller a reference of its own, which keeps the collection alive
    // when `infos` goes out of scope.
    void* out = nullptr;
    infos->QueryInterface(MPF::ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
    return static_cast<MPF::ICollection<RK_BASE::IRkUnknown>*>(out);
  }
  // Accepts every id; the id that arrives in these tests is the one from the object information
  // above.
  int CanCreateObject(const _RK_UUID&) override { return 1; }
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    RkAutoRef<TestObject> object(
        new TestObject(m_log, "render", MPF::OBJSUBCLS_OUTPUT_TARGET, false, classId), 0);
    // The template's second connection receives at index 0 of the renderer, so the object needs
    // this link before the build.
    object->AddLink(MPF::LINKTYPE_INPUT, nullptr);
    // `object` drops its reference on return, so the one that comes from GetIRkUnknown is what
    // keeps the new object alive for the caller.
    return object->GetIRkUnknown();
  }

 private:
  CallLog& m_log;
  bool m_withFactory;
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp overwrites the X characters in
    // place with the name it chose.
    char dir[] = "/tmp/mpf-templates-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    // Routes the framework's log through the syslog service to SyslogCapture, where the duplicate
    // warning is looked for. The service list is shared by the whole process, so TearDown has to
    // empty it again.
    MPF_SDK::Log::AddLoggingService("default", m_service.RawPtr());
    MPF_SDK::Log::SetLogState(1);
    MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
  }
  void TearDown() override {
    m_factory.Reset();
    MPF_SDK::Log::RemoveAllServices();
    std::filesystem::remove_all(m_dir);
  }
  std::string Write(const std::string& file, const std::string& text) {
    std::string path = m_dir + "/" + file;
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before its path is returned.
    std::ofstream(path) << text;
    return path;
  }
  RkAutoRef<MPF::ITemplate> Create(const char* id) {
    // Owns the reference CreateObject returned; Query then takes a second one for the ITemplate
    // face, and this one is dropped on return.
    RkAutoRef<RK_BASE::IRkUnknown> made(m_factory.CreateObject(Id(id)), 0);
    RkAutoRef<MPF::ITemplate> made_template;
    made_template.Query(made.RawPtr());
    return made_template;
  }
  // Stands for the object a caller brings. Its input link at index 0 is the end the template's
  // last connection looks for.
  RkAutoRef<TestObject> Renderer(const char* classId = kRendererId) {
    RkAutoRef<TestObject> renderer(
        new TestObject(m_log, "render", MPF::OBJSUBCLS_OUTPUT_TARGET, false, Id(classId)), 0);
    renderer->AddLink(MPF::LINKTYPE_INPUT, nullptr);
    return renderer;
  }

  std::string m_dir;
  // Declared before m_framework, which keeps a reference to it: members are destroyed in reverse
  // order, so the log outlives the framework that writes to it.
  CallLog m_log;
  RkAutoRef<TestFramework> m_framework{new TestFramework(m_log), 0};
  RkAutoRef<MPF::LogSrvSyslog> m_service{new MPF::LogSrvSyslog(), 0};
  MPF::TemplateFactory m_factory;
};

TEST_F(TemplateTest, AnInstallationWithoutADefinitionFileHasNoTemplates) {
  m_factory.Initialize(m_framework.RawPtr(), m_dir);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> infos(m_factory.GetObjectInfo(), 0);
  ASSERT_EQ(infos->Count(), 1);
  RkAutoRef<MPF::IObjectInfo> info;
  // Item's reference is owned by a temporary that lives to the end of the full expression, which
  // is long enough for Query to take its own.
  info.Query(RkAutoRef<RK_BASE::IRkUnknown>(infos->Item(0), 0).RawPtr());
  // The generic template class is listed even when no definition was read.
  EXPECT_EQ(info->GetName(), "MPF::Template");
  EXPECT_EQ(m_factory.CanCreateObject(Id(kTemplateId)), 0);
  // Initialize succeeded without a definition file, so a second call is refused all the same.
  EXPECT_EQ(Raised([&] { m_factory.Initialize(m_framework.RawPtr(), m_dir); }).GetErrorId(),
            MPF::F_ALREADY_INITIALIZED);
}

TEST_F(TemplateTest, TheDirectorysFileMustReadWhenItExists) {
  // A directory without this file is accepted, as the test above shows, but a file that is there
  // and cannot be parsed fails Initialize.
  Write("template_definition.xml", "no element at all");
  EXPECT_EQ(Raised([&] { m_factory.Initialize(m_framework.RawPtr(), m_dir); }).GetErrorId(),
            MPF::F_XML_PARSING_ERROR);
  // Returns the factory to a state in which Initialize may be called again.
  m_factory.Reset();
  Write("template_definition.xml", kThreePositions);
  // A trailing slash gives two before the file name, which the file system takes.
  m_factory.Initialize(m_framework.RawPtr(), m_dir + "/");
  EXPECT_EQ(m_factory.CanCreateObject(Id(kTemplateId)), 1);
}

TEST_F(TemplateTest, RegistrationFollowsTheReadersRules) {
  m_factory.Initialize(m_framework.RawPtr(), m_dir);
  // Not named template_definition.xml and written after Initialize, so it is read just by the
  // explicit load below.
  const std::string path = Write("t.xml", R"(<root>
<template><name>first</name><uuid>11111111-0000-4000-8000-000000000001</uuid></template>
<deep><deeper><template><uuid>11111111-0000-4000-8000-000000000002</uuid>
<template><uuid>11111111-0000-4000-8000-000000000003</uuid></template></template></deeper></deep>
<TEMPLATE><uuid>11111111-0000-4000-8000-000000000004</uuid></TEMPLATE>
<template><uuid>not-a-uuid</uuid><uuid>11111111-0000-4000-8000-000000000005</uuid></template>
<template><uuid>11111111-0000-4000-8000-000000000006
</uuid></template>
<template><uuid>11111111-0000-4000-8000-000000000007</uuid></template>
</root>)");
  // The sixth template's uuid is followed by a line break and does not count as valid. With no
  // other uuid to fall back on, it ends the reading with this error.
  const RK_BASE::RkException e = Raised([&] { m_factory.LoadTemplateDefinition(path); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_STREQ(e.GetMsg(), "Failed to find a valid UUID in the given template.");
  // Templates ahead of the failing one stay registered. 1 is a plain entry, 2 lies deeper in the
  // tree and 3 inside another template. 4 is skipped because its element name is in capitals, and
  // 5 is found by its second uuid. 7 comes after the failure and is never reached.
  const struct {
    const char* id;
    int registered;
  } kCases[] = {{"11111111-0000-4000-8000-000000000001", 1}, {"11111111-0000-4000-8000-000000000002", 1},
                {"11111111-0000-4000-8000-000000000003", 1}, {"11111111-0000-4000-8000-000000000004", 0},
                {"11111111-0000-4000-8000-000000000005", 1}, {"11111111-0000-4000-8000-000000000007", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(m_factory.CanCreateObject(Id(c.id)), c.registered);
  }
  // Found under its valid uuid, but its invalid one fails the creation.
  const RK_BASE::RkException invalid = Raised([&] { Create("11111111-0000-4000-8000-000000000005"); });
  EXPECT_EQ(invalid.GetErrorId(), MPF::F_INVALID_VALUE);
  EXPECT_STREQ(invalid.GetMsg(),
               "The format of the UUID specified for template  in the template file is invalid.");
}

TEST_F(TemplateTest, ASecondReadingOfAFileRegistersNothingNew) {
  const std::string path = Write("t.xml", kThreePositions);
  m_factory.Initialize(m_framework.RawPtr(), m_dir);
  m_factory.LoadTemplateDefinition(path);
  // Clears after the first load, so the line counted below can only come from the second.
  SyslogCapture::Clear();
  m_factory.LoadTemplateDefinition(path);
  // The file defines one template, so exactly one warning is due. The duplicate is logged and not
  // raised, or the load above would have failed the test.
  EXPECT_EQ(SyslogCapture::Count("MPF: [WARNING] Duplicate template definition found. File: " + path +
                                 ", Template UUID: " + kTemplateId + "\n"),
            1);
  // A file named explicitly has to exist, unlike the definition file Initialize looks for in its
  // directory.
  EXPECT_EQ(Raised([&] { m_factory.LoadTemplateDefinition(m_dir + "/missing.xml"); }).GetErrorId(),
            MPF::F_FILE_NOT_FOUND);
}

TEST_F(TemplateTest, BuildingFillsConnectsAndParameterisesAPipelineOnTheTemplatesClock) {
  Write("template_definition.xml", kThreePositions);
  m_factory.Initialize(m_framework.RawPtr(), m_dir);
  RkAutoRef<MPF::ITemplate> first = Create(kTemplateId);
  RkAutoRef<MPF::ITemplate> second = Create(kTemplateId);
  EXPECT_NE(first.RawPtr(), second.RawPtr());
  RkAutoRef<TestObject> renderer = Renderer();
  const std::string name = "render";
  // The name matches, but the template declares "render" at index 0 alone, so index 1 has no
  // position.
  EXPECT_EQ(Raised([&] { first->AddObject(renderer.RawPtr(), &name, 1); }).GetErrorId(),
            MPF::F_NO_POSITION_AVAILABLE);
  // A null name is reported as "<null>" and matches no position.
  const RK_BASE::RkException unnamed = Raised([&] { first->AddObject(renderer.RawPtr(), nullptr, 0); });
  EXPECT_STREQ(unnamed.GetMsg(),
               "There is no position available for media object \"<null>\" in the pipeline at index 0.");
  first->AddObject(renderer.RawPtr(), &name, 0);
  // Discards what was recorded so far, so the list taken after Build holds the build's own calls.
  m_log.Take();

  RkAutoRef<MPF::IPipeline> pipeline(first->Build(), 0);
  // Objects are handled one at a time in template order: parameters between BeginParams and
  // EndParams, then Join. The figure after the slash is the required flag, 1 or 0, so `kept` shows
  // 1 and `extra` 0. The pipeline's own parameter goes to all three objects, including those
  // without parameters of their own.
  const std::vector<std::string> expected = {
      "src.BeginParams", "src.Param url=rtsp://camera/1", "src.Param extra=x/0", "src.Param kept=y/1",
      "src.EndParams", "src.Join src", "xf.BeginParams", "xf.EndParams", "xf.Join xf", "render.BeginParams",
      "render.EndParams", "render.Join render",
      // Pipeline parameters last, handed on as not required.
      "src.BeginParams", "xf.BeginParams", "render.BeginParams", "src.Param latency=200/0",
      "xf.Param latency=200/0", "render.Param latency=200/0", "src.EndParams", "xf.EndParams",
      "render.EndParams"};
  std::vector<std::string> calls = m_log.Take();
  // The clock reaches each object as it joins.
  calls.erase(std::remove(calls.begin(), calls.end(), "src.SetSyncSource"), calls.end());
  calls.erase(std::remove(calls.begin(), calls.end(), "xf.SetSyncSource"), calls.end());
  calls.erase(std::remove(calls.begin(), calls.end(), "render.SetSyncSource"), calls.end());
  EXPECT_EQ(calls, expected);
  // Two templates exist by now but one has been built, so a count of 2 also shows that automatic
  // objects are made by Build and not when the template is created.
  ASSERT_EQ(m_framework->made.size(), 2u);
  EXPECT_TRUE(m_framework->made[0]->Link(0)->connected);
  // The renderer's link belongs to the second connection, the source's link above to the first.
  EXPECT_TRUE(renderer->Link(0)->connected);

  RkAutoRef<MPF::IMediaConfig> config;
  config.Query(pipeline.RawPtr());
  RkAutoRef<MPF::IReferenceClock> clock(config->GetSyncSource(), 0);
  // The class id is that of the default system clock, which the real factory inside TestFramework
  // provides.
  EXPECT_TRUE(RK_CORE::RkUuid(clock->GetClassId()) == MPF::kClsIdDefaultSystemClock);
  // A built template is closed: neither another object nor a second Build is taken.
  EXPECT_EQ(Raised([&] { first->AddObject(renderer.RawPtr(), &name, 0); }).GetErrorId(),
            MPF::F_CHANGE_NOT_ALLOWED);
  EXPECT_EQ(Raised([&] { first->Build(); }).GetErrorId(), MPF::F_CHANGE_NOT_ALLOWED);

  // The other template object is independent: unfilled, it builds without the renderer
  // and without the connection that names it.
  RkAutoRef<MPF::IPipeline> partial(second->Build(), 0);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> objects(partial->GetObjects(), 0);
  // The source and the transform; the open renderer position is left out and does not fail the
  // build.
  EXPECT_EQ(objects->Count(), 2);
  RkAutoRef<MPF::IMediaControl> control;
  control.Query(pipeline.RawPtr());
  control->Stop();
}

TEST_F(TemplateTest, ALinkIndexPastTheLinksFailsTheBuildWhichStillCounts) {
  std::string text = kThreePositions;
  const std::string from = "<recv_link><object_id>2</object_id><index>0</index>";
  // Points the first connection at link 5 of the transform, which has link 0 alone. If
  // kThreePositions changed so that `from` was no longer found, replace would throw out_of_range
  // and fail the test here.
  text.replace(text.find(from), from.size(), "<recv_link><object_id>2</object_id><index>5</index>");
  Write("template_definition.xml", text);
  m_factory.Initialize(m_framework.RawPtr(), m_dir);
  // Creation succeeds, because the link index is not checked until the connections are made in
  // Build.
  RkAutoRef<MPF::ITemplate> made = Create(kTemplateId);
  EXPECT_EQ(Raised([&] { made->Build(); }).GetErrorId(), MPF::F_INDEX_OUT_OF_RANGE);
  RkAutoRef<TestObject> renderer = Renderer();
  const std::string name = "render";
  // The renderer and its position would match; the refusal comes from the failed Build, which
  // closes the template as a successful one does.
  EXPECT_EQ(Raised([&] { made->AddObject(renderer.RawPtr(), &name, 0); }).GetErrorId(),
            MPF::F_CHANGE_NOT_ALLOWED);
}

TEST_F(TemplateTest, ADeviceFillsAPositionWithAnObjectOfItsOwn) {
  Write("template_definition.xml", kThreePositions);
  m_factory.Initialize(m_framework.RawPtr(), m_dir);
  RkAutoRef<MPF::ITemplate> made = Create(kTemplateId);
  RkAutoRef<TestDevice> device(new TestDevice(m_log, true), 0);
  RkAutoRef<TestDevice> bare(new TestDevice(m_log, false), 0);
  const std::string name = "render";
  const std::string unknown = "nope";
  MPF::IMediaObject* out = nullptr;
  // This device does not answer for IFactory, so it cannot make an object, even though it lists
  // one of the right name.
  EXPECT_EQ(Raised([&] { made->AddObjectFromDevice(bare.RawPtr(), &name, 0, &out); }).GetErrorId(),
            MPF::F_MISSING_INTERFACE);
  // Here the device has a factory but lists no object called "nope", which is a different error
  // from a template without a position.
  const RK_BASE::RkException missing =
      Raised([&] { made->AddObjectFromDevice(device.RawPtr(), &unknown, 0, &out); });
  EXPECT_EQ(missing.GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_STREQ(missing.GetMsg(), "Failed to find media object of name \"nope\" on the device.");
  // The device does offer "render", but the template has it at index 0, so index 3 finds no
  // position.
  EXPECT_EQ(Raised([&] { made->AddObjectFromDevice(device.RawPtr(), &name, 3, &out); }).GetErrorId(),
            MPF::F_NO_POSITION_AVAILABLE);
  // None of the three failures may have written to `out`.
  EXPECT_EQ(out, nullptr);
  made->AddObjectFromDevice(device.RawPtr(), &name, 0, &out);
  ASSERT_NE(out, nullptr);
  // The object comes back with a reference for the caller, taken over here.
  RkAutoRef<MPF::IMediaObject> renderer(out, 0);
  RkAutoRef<MPF::IPipeline> pipeline(made->Build(), 0);
  RkAutoRef<MPF::IMediaObject> found(pipeline->FindObjectByName("render"), 0);
  // The same pointer shows that the object handed out is the one placed in the pipeline, not a
  // second one from the device.
  EXPECT_EQ(found.RawPtr(), renderer.RawPtr());
}

TEST_F(TemplateTest, TemplatesOutliveTheFactorysReset) {
  Write("template_definition.xml", kThreePositions);
  m_factory.Initialize(m_framework.RawPtr(), m_dir);
  RkAutoRef<MPF::ITemplate> made = Create(kTemplateId);
  // Reset forgets the definitions, so the id can no longer be created, while the template already
  // handed out still builds from what it holds.
  m_factory.Reset();
  EXPECT_EQ(m_factory.CanCreateObject(Id(kTemplateId)), 0);
  RkAutoRef<MPF::IPipeline> pipeline(made->Build(), 0);
  EXPECT_TRUE(pipeline);
}

}  // namespace
