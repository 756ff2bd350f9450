// ModuleCatalogTest.cpp: modules and module catalogs: update decisions, shared modules, XML, text and file
// forms, and the loader's module query.
#include "System/ModuleCatalog.h"
#include "System/ModuleInfo.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vttest::New;
using vttest::SlotOf;

namespace {

// A module of `name` at major.minor with build `build`.
CZtAutoRef<ModuleInfo> Module(const char* name, unsigned int major, unsigned int minor,
                              unsigned int build = 0, int force = 0) {
  // The 0 makes the holder take over the reference that new gives without adding another, so the
  // count starts at 1; the counts checked below rely on that.
  CZtAutoRef<ModuleInfo> module(new ModuleInfo(), 0);
  module->SetName(name);
  module->SetMajorVersion(major).SetMinorVersion(minor).SetBuildNumber(build);
  module->SetForceUpdate(force);
  return module;
}

std::vector<std::string> Names(ModuleCatalog& catalog) {
  std::vector<std::string> out;
  for (unsigned int i = 0; i < catalog.GetNumberOfModules(); ++i) {
    // GetModule gives the caller a reference even when the out-pointer is null; the holder takes
    // it over and releases it at the end of each pass.
    CZtAutoRef<ModuleInfo> module(catalog.GetModule(i, nullptr), 0);
    out.push_back(module->GetName());
  }
  return out;
}

std::string Form(IXMLSerializable& object) { return vttest::Outline(object, {"force"}); }

// A module writes an attribute on the element it is given: the whole
// element "module[force=..](...)".
std::string ModuleForm(ModuleInfo& module) {
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, "module", nullptr);
  doc.AppendElement(element);
  module.ToXML(element);
  return vttest::Outline(element, {"force"});
}

}  // namespace

TEST(ModuleCatalogTest, OperationsKeepTheirDeclaredOrder) {
  using M = ModuleInfo;
  // The patch-number methods stand last, after the assignment, and must stay there: moved up
  // beside the other version methods they would shift the slots behind them, and callers already
  // compiled would reach the wrong method.
  vttest::ExpectOwnSlots(
      {SlotOf(&M::SetName),         SlotOf(&M::GetName),         SlotOf(&M::SetForceUpdate),
       SlotOf(&M::GetForceUpdate),  SlotOf(&M::SetMajorVersion), SlotOf(&M::GetMajorVersion),
       SlotOf(&M::SetMinorVersion), SlotOf(&M::GetMinorVersion), SlotOf(&M::SetBuildNumber),
       SlotOf(&M::GetBuildNumber),  SlotOf(&M::SetTag),          SlotOf(&M::GetTag),
       SlotOf(&M::SetPath),         SlotOf(&M::GetPath),         SlotOf(&M::NeedsUpdate),
       SlotOf(&M::Clear),           SlotOf(&M::ToStr),           SlotOf(&M::ToXML),
       SlotOf(&M::FromXML),         SlotOf(&M::operator=),       SlotOf(&M::SetPatchNumber),
       SlotOf(&M::GetPatchNumber)});
  using C = ModuleCatalog;
  vttest::ExpectOwnSlots({SlotOf(&C::SetModelName),
                          SlotOf(&C::GetModelName),
                          SlotOf(&C::SetFailInterval),
                          SlotOf(&C::GetFailInterval),
                          SlotOf(&C::SetForceUpdate),
                          SlotOf(&C::GetForceUpdate),
                          SlotOf(&C::SetPlatform),
                          SlotOf(&C::GetPlatform),
                          SlotOf(&C::SetOS),
                          SlotOf(&C::GetOS),
                          SlotOf(&C::SetPackageVersion),
                          SlotOf(&C::GetPackageVersion),
                          SlotOf(&C::ClearModules),
                          SlotOf(&C::SetResultURL),
                          SlotOf(&C::GetResultURL),
                          SlotOf(&C::AddModule),
                          SlotOf(&C::GetModule),
                          SlotOf(&C::GetModuleByName),
                          SlotOf(&C::GetNumberOfModules),
                          SlotOf(&C::GetHigherModules),
                          SlotOf(&C::NeedsUpdate),
                          SlotOf(&C::Clear),
                          SlotOf(&C::ToStr),
                          SlotOf(&C::FromStr),
                          SlotOf(&C::ToFile),
                          SlotOf(&C::FromFile),
                          SlotOf(&C::ToXML),
                          SlotOf(&C::FromXML)});
}

// Major and minor versions decide an update of one module; the build
// number only makes a module higher; the name must match.
TEST(ModuleCatalogTest, ModuleUpdateDecisions) {
  // needsUpdate is one module's answer: the names must match, and then a force flag, a higher
  // major, or a higher minor under the same major decides. `higher` says whether GetHigherModules
  // lists the module: it also compares builds and lists names the installation lacks, but ignores
  // the force flag. So 1.2.3 to 1.2.4 gives 0 and true, while a forced 3.0 to 1.0 gives 1 and
  // false.
  const struct {
    const char* what;
    unsigned int installedMajor, installedMinor, installedBuild;
    const char* name;
    // In the last case the major is 0x80000000, which a signed comparison would take for negative
    // and so for lower than 0x7FFFFFFF.
    unsigned int major, minor, build;
    int force;
    int needsUpdate;
    bool higher;
  } kCases[] = {
      {"higher major", 1, 9, 0, "lib", 2, 0, 0, 0, 1, true},
      {"lower major", 2, 0, 0, "lib", 1, 9, 0, 0, 0, false},
      {"higher minor", 1, 2, 0, "lib", 1, 3, 0, 0, 1, true},
      {"higher build only", 1, 2, 3, "lib", 1, 2, 4, 0, 0, true},
      {"same version", 1, 2, 3, "lib", 1, 2, 3, 0, 0, false},
      {"forced lower", 3, 0, 0, "lib", 1, 0, 0, 1, 1, false},
      {"forced other name", 3, 0, 0, "other", 1, 0, 0, 1, 0, true},
      {"name differs in case", 1, 0, 0, "LIB", 2, 0, 0, 0, 0, true},
      {"unsigned versions", 0x7FFFFFFF, 0, 0, "lib", 0x80000000u, 0, 0, 0, 1, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CZtAutoRef<ModuleInfo> installed = Module("lib", c.installedMajor, c.installedMinor, c.installedBuild);
    CZtAutoRef<ModuleInfo> offered = Module(c.name, c.major, c.minor, c.build, c.force);
    EXPECT_EQ(installed->NeedsUpdate(offered.Raw()), c.needsUpdate);
    New<ModuleCatalog> current;
    current->AddModule(installed.Raw());
    New<ModuleCatalog> candidate;
    candidate->AddModule(offered.Raw());
    New<ModuleCatalog> result;
    // This leftover name must vanish, because GetHigherModules clears the result before filling
    // it.
    result->SetModelName("stale");
    ASSERT_EQ(current->GetHigherModules(candidate.p, result.p), 1);
    EXPECT_EQ(result->GetModelName(), "");
    // Next, the whole catalogs are compared, which adds a rule to the module's own: LIB and other
    // are missing from the installation, so the catalog reports an update although the module
    // answered 0.
    EXPECT_EQ(result->GetNumberOfModules(), c.higher ? 1u : 0u);
    // A module the installation lacks is an update.
    EXPECT_EQ(current->NeedsUpdate(candidate.p), c.needsUpdate != 0 || std::string(c.name) != "lib" ? 1 : 0);
  }
  CZtAutoRef<ModuleInfo> module = Module("lib", 1, 0);
  // A null candidate is no update and no error.
  EXPECT_EQ(module->NeedsUpdate(nullptr), 0);
}

TEST(ModuleCatalogTest, CatalogDecisionsAndSharedModules) {
  New<ModuleCatalog> current;
  New<ModuleCatalog> candidate;
  EXPECT_EQ(current->NeedsUpdate(candidate.p), 0);
  // The candidate's flag alone is enough, even with no modules in either catalog.
  candidate->SetForceUpdate(1);
  EXPECT_EQ(current->NeedsUpdate(candidate.p), 1);
  candidate->SetForceUpdate(0);

  CZtAutoRef<ModuleInfo> a = Module("a", 1, 0, 7);
  CZtAutoRef<ModuleInfo> b = Module("b", 1, 0);
  current->AddModule(a.Raw());
  candidate->AddModule(b.Raw());
  // One reference belongs to `b` and one to the catalog, which keeps the object itself and not a
  // copy.
  EXPECT_EQ(b->AddRef(0), 2);
  // Installed modules the candidate lacks play no part.
  New<ModuleCatalog> onlyA;
  // Build 9 stands against the installed 7 at the same 1.0: no update for NeedsUpdate, but a
  // higher module for GetHigherModules further down.
  CZtAutoRef<ModuleInfo> a2 = Module("a", 1, 0, 9);
  onlyA->AddModule(a2.Raw());
  EXPECT_EQ(current->NeedsUpdate(onlyA.p), 0);
  // Without b the installation would need an update from `candidate`; once it holds the same
  // module, it does not.
  current->AddModule(b.Raw());
  EXPECT_EQ(current->NeedsUpdate(candidate.p), 0);

  // Higher modules are the candidate's objects, shared with the result.
  New<ModuleCatalog> result;
  ASSERT_EQ(current->GetHigherModules(onlyA.p, result.p), 1);
  ModuleInfo* shared = nullptr;
  ASSERT_EQ(result->GetModuleByName("a", &shared), 1);
  EXPECT_EQ(shared, a2.Raw());
  shared->SetPath("/opt/a");
  EXPECT_EQ(a2->GetPath(), "/opt/a");
  shared->Release(-1);
  EXPECT_EQ(current->GetHigherModules(nullptr, result.p), 0);

  ModuleInfo* found = nullptr;
  // Lookup respects case: A does not find a, and the out-pointer stays null.
  EXPECT_EQ(current->GetModuleByName("A", &found), 0);
  EXPECT_EQ(found, nullptr);
  ModuleInfo* second = nullptr;
  EXPECT_EQ(current->GetModule(1, &second), b.Raw());
  EXPECT_EQ(second, b.Raw());
  // One reference for the caller, whether it reads the pointer or the answer.
  EXPECT_EQ(b->AddRef(0), 4);
  // The four references were `b` itself, both catalogs and the caller's one. A single Release
  // settles the last, even though the pointer was received twice.
  second->Release(-1);
  // With 2 modules held, index 2 is the first past the end. The error names GetEntry, not the
  // GetModule that was called.
  const zttest::Fault f = zttest::FaultFrom([&] { current->GetModule(2, nullptr); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.params, (std::vector<std::string>{"i", "ModuleCatalog::GetEntry"}));
  EXPECT_EQ(f.throwFile, "ModuleCatalog");

  current->SetModelName("m");
  // Just the modules go: the catalog's reference to b is dropped, leaving 2, and the model name
  // stays.
  current->ClearModules();
  EXPECT_EQ(b->AddRef(0), 2);
  EXPECT_EQ(current->GetModelName(), "m");
}

TEST(ModuleCatalogTest, TextSettersRefuseNull) {
  New<ModuleInfo> module;
  New<ModuleCatalog> catalog;
  // The lambdas run in the loop, not here, so the name set after the table is already in place
  // when the null is tried. Each setter has to report its own argument, operation and class.
  const struct {
    std::function<void()> call;
    const char* arg;
    const char* op;
    const char* src;
  } kCases[] = {
      {[&] { module->SetName(nullptr); }, "name", "ModuleInfo::SetName", "ModuleInfo"},
      {[&] { module->SetTag(nullptr); }, "tag", "ModuleInfo::SetTag", "ModuleInfo"},
      {[&] { module->SetPath(nullptr); }, "path", "ModuleInfo::SetPath", "ModuleInfo"},
      {[&] { catalog->SetModelName(nullptr); }, "modelName", "ModuleCatalog::SetModelName", "ModuleCatalog"},
      {[&] { catalog->SetPlatform(nullptr); }, "platform", "ModuleCatalog::SetPlatform", "ModuleCatalog"},
      {[&] { catalog->SetOS(nullptr); }, "os", "ModuleCatalog::SetOS", "ModuleCatalog"},
      {[&] { catalog->SetPackageVersion(nullptr); }, "packageVersion", "ModuleCatalog::SetPackageVersion",
       "ModuleCatalog"},
      {[&] { catalog->SetResultURL(nullptr); }, "resultURL", "ModuleCatalog::SetResultURL", "ModuleCatalog"},
  };
  module->SetName("kept");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.op);
    vttest::ExpectInvalidArg(c.call, c.arg, c.op, c.src);
  }
  EXPECT_EQ(module->GetName(), "kept");
  // AddModule reports null with code -9 and is therefore checked outside the table.
  EXPECT_EQ(zttest::FaultFrom([&] { catalog->AddModule(nullptr); }).code, -9);
}

// The name survives Clear, the reader and assignment; the force flag is an
// attribute.
TEST(ModuleCatalogTest, ModuleFormKeepsTheName) {
  New<ModuleInfo> module;
  // The patch number starts at -1, unlike the other numbers, which start at 0; Clear goes back to
  // the same values.
  EXPECT_EQ(ModuleForm(*module), "module[force=0](name major=0 minor=0 patch=-1 build=0 tag path)");
  EXPECT_EQ(vttest::Written(*module).size(), 7u);
  module->SetName("libZtCore.so");
  module->SetMajorVersion(2).SetMinorVersion(3).SetBuildNumber(4);
  module->SetPatchNumber(1);
  module->SetTag("rel");
  module->SetPath("/opt/lib");
  module->SetForceUpdate(1);
  EXPECT_EQ(ModuleForm(*module),
            "module[force=1](name=libZtCore.so major=2 minor=3 patch=1 build=4 tag=rel path=/opt/lib)");
  std::string text;
  ASSERT_EQ(module->ToStr("module", text), 1);

  New<ModuleInfo> back;
  back->SetName("mine");
  back->SetTag("old");
  // The reader clears the module but spares the name: the missing tag turns from old to empty,
  // while the missing name stays mine. A patch that is not a number becomes 0, not the -1 of a
  // cleared module.
  ASSERT_EQ(vttest::Read(*back, "<major>5</major><patch>x</patch>"), 1);
  EXPECT_EQ(back->GetName(), "mine");
  EXPECT_EQ(back->GetTag(), "");
  EXPECT_EQ(back->GetMajorVersion(), 5u);
  EXPECT_EQ(back->GetPatchNumber(), 0);
  // A name in the XML does replace the one held, so the two forms agree in full.
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  EXPECT_EQ(ModuleForm(*back), ModuleForm(*module));
  // The read before left the flag at 1; yes does not count as set, so it falls to 0.
  ASSERT_EQ(zttest::ReadXml("<module force=\"yes\"/>", *back), 1);
  EXPECT_EQ(back->GetForceUpdate(), 0);

  New<ModuleInfo> target;
  target->SetName("target");
  target->SetBuildNumber(99);
  *target = *module;
  // Since assignment skips the name, a copy needs a SetName of its own to be matched like its
  // source.
  EXPECT_EQ(target->GetName(), "target");
  EXPECT_EQ(target->GetBuildNumber(), 4u);
  EXPECT_EQ(target->GetForceUpdate(), 1);
  target->Clear();
  EXPECT_EQ(ModuleForm(*target), "module[force=0](name=target major=0 minor=0 patch=-1 build=0 tag path)");
}

TEST(ModuleCatalogTest, CatalogFormsAndModulesFoundAnywhere) {
  New<ModuleCatalog> catalog;
  // Empty texts and a fail interval of 0 are left out of the form, while the module list and the
  // force flag are written regardless.
  EXPECT_EQ(Form(*catalog), "modules forceUpdate=0");
  catalog->SetPackageVersion("4.1");
  catalog->SetResultURL("http://h/Manifest.xml");
  catalog->SetFailInterval(30);
  CZtAutoRef<ModuleInfo> a = Module("a", 1, 2);
  catalog->AddModule(a.Raw());
  EXPECT_EQ(Form(*catalog),
            "modules(module[force=0](name=a major=1 minor=2 patch=-1 build=0 tag path)) failInterval=30 "
            "forceUpdate=0 packageVersion=4.1 resultURL=http://h/Manifest.xml");

  std::string text;
  ASSERT_EQ(catalog->ToStr("moduleCatalog", text), 1);
  New<ModuleCatalog> back;
  back->SetOS("stale");
  std::string wrapped = "<envelope>" + text + "</envelope>";
  // FromStr looks for the named element below the document's root, so the envelope is no obstacle.
  // It also clears first, or the stale value from SetOS would remain.
  ASSERT_EQ(back->FromStr("moduleCatalog", wrapped), 1);
  EXPECT_EQ(Form(*back), Form(*catalog));
  // A name that does not occur and text that does not parse both answer 0 without throwing, and
  // the catalog keeps what it held.
  EXPECT_EQ(back->FromStr("other", wrapped), 0);
  std::string broken = "<moduleCatalog>";
  EXPECT_EQ(back->FromStr("moduleCatalog", broken), 0);
  EXPECT_EQ(Form(*back), Form(*catalog));

  // Modules directly under the root count, and the reader clears first.
  ASSERT_EQ(vttest::Read(*back,
                         "<module><name>x</name></module><modules><module><name>y</name></module></modules>"
                         "<forceUpdate>2</forceUpdate>"),
            1);
  EXPECT_EQ(Names(*back), (std::vector<std::string>{"x", "y"}));
  // A flag of 2 is read as 0.
  EXPECT_EQ(back->GetForceUpdate(), 0);
  EXPECT_EQ(back->GetPackageVersion(), "");

  zttest::TempDir dir("ztmanifest");
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Path("Manifest.xml");
  ASSERT_EQ(catalog->ToFile(path.c_str(), "moduleCatalog"), 1);
  New<ModuleCatalog> fromFile;
  // Reading must drop this module: its count of 1 after FromFile shows that the catalog gave its
  // reference back.
  CZtAutoRef<ModuleInfo> old = Module("old", 1, 0);
  fromFile->AddModule(old.Raw());
  ASSERT_EQ(fromFile->FromFile(path.c_str(), "moduleCatalog"), 1);
  EXPECT_EQ(Form(*fromFile), Form(*catalog));
  EXPECT_EQ(old->AddRef(0), 1);
  // A missing file is answered with 0, not with an exception.
  EXPECT_EQ(fromFile->FromFile(dir.Path("none.xml").c_str(), "moduleCatalog"), 0);
}

// The loader's module query fills a module description through its version
// setters, from a fixture library with known version entries.
TEST(ModuleCatalogTest, LoaderFillsAModuleFromItsLibrary) {
#ifdef ZT_MODULE_FIXTURE
  New<ModuleInfo> module;
  module->SetName("fixture");
  // The name and patch number are set beforehand to show that the query leaves them alone while it
  // fills major, minor, build and tag.
  module->SetPatchNumber(8);
  ZentorrLoader::GetModuleInfo(ZT_MODULE_FIXTURE, module.p);
  EXPECT_EQ(module->GetMajorVersion(), 1u);
  EXPECT_EQ(module->GetMinorVersion(), 2u);
  EXPECT_EQ(module->GetBuildNumber(), 4u);
  EXPECT_EQ(module->GetTag(), "fixture-tag");
  EXPECT_EQ(module->GetName(), "fixture");
  EXPECT_EQ(module->GetPatchNumber(), 8);
#else
  GTEST_SKIP() << "the loader's module fixture is not built";
#endif
}
