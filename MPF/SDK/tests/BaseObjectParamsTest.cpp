// BaseObjectParamsTest.cpp: parameter batches, the change hook, typed conversions and parameter lists.
#include "MPF/SDK/BaseObjectParams.h"
#include "MPF/SDK/IObjectParam.h"
#include "MPF/SDK/RkThrow.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MPF_SDK::BaseObjectParams;
using RK_BASE::IRkUnknown;
using RK_BASE::RkException;
using SdkTest::Raised;

namespace {

// Checks how a parameter set stores values, reports changes and converts between types. The Params
// subclass records each hook call, so the tests can compare what was stored with what was
// announced. Setters work only between BeginParams and EndParams, while getters and GetParameters
// need no open batch. Values are kept as text, which explains the numeric results expected below.
const char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Test";

struct Change {
  MPF::IObjectParams* params;
  std::string name;
  int strict;
};

// Records the hook's arguments and raises for the name "rejected", which lets a test see what a
// throwing hook leaves behind.
class Params : public BaseObjectParams {
 public:
  Params() : BaseObjectParams("Params", kModuleId) {}
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override {
    // The record is made before the throw, so a rejected change is listed too.
    changes.push_back({params, name, strict});
    if (name == "rejected") MPF_THROW(kModuleId, MPF::F_UNKNOWN_PARAMETER);
  }
  std::vector<Change> changes;
};

}  // namespace

TEST(BaseObjectParamsTest, SettersNeedAnOpenBatch) {
  RkAutoRef<Params> params(new Params, 0);
  const RkException e = Raised([&] { params->SetInt("width", 5); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_CHANGE_NOT_ALLOWED);
  EXPECT_STREQ(e.GetMsg(), "BeginParams must be called before setting parameters.");
  EXPECT_STREQ(e.GetModuleId(), kModuleId);
  // Lambdas without captures convert to plain function pointers, so the remaining setters share
  // one loop and one expectation.
  for (auto set : std::vector<void (*)(Params*)>{[](Params* p) { p->SetString("width", "5", 0); },
                                                 [](Params* p) { p->SetUInt("width", 5); },
                                                 [](Params* p) { p->SetDouble("width", 5.0); }}) {
    EXPECT_EQ(Raised([&] { set(params.RawPtr()); }).GetErrorId(), MPF::F_CHANGE_NOT_ALLOWED);
  }
  EXPECT_TRUE(params->changes.empty());
  // The refused setters must not have stored anything, so the lookup fails as for a name never
  // used.
  EXPECT_EQ(Raised([&] { params->GetString("width"); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);

  // Batches do not nest: one EndParams closes two BeginParams.
  params->BeginParams();
  params->BeginParams();
  params->SetInt("width", -5);
  EXPECT_EQ(params->GetString("width"), "-5");
  params->EndParams();
  EXPECT_EQ(Raised([&] { params->SetInt("width", 6); }).GetErrorId(), MPF::F_CHANGE_NOT_ALLOWED);
}

TEST(BaseObjectParamsTest, EveryStoreCallsTheHookAfterStoring) {
  RkAutoRef<Params> params(new Params, 0);
  params->BeginParams();
  params->SetString("name", "same", 0);
  // Storing an equal value still calls the hook, which is why three changes are expected and not
  // two.
  params->SetString("name", "same", 0);
  params->SetUInt("Name", 1);
  ASSERT_EQ(params->changes.size(), 3u);
  // The cast compares addresses of the same interface part, as the hook receives the interface and
  // not the whole object.
  EXPECT_EQ(params->changes[0].params, static_cast<MPF::IObjectParams*>(params.RawPtr()));
  EXPECT_EQ(params->changes[0].strict, 0);
  EXPECT_EQ(params->changes[2].name, "Name");
  EXPECT_EQ(params->changes[2].strict, 1);  // typed setters are strict

  const RkException e = Raised([&] { params->SetDouble("rejected", 1.5); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_UNKNOWN_PARAMETER);
  // The value is stored before the hook runs and is not rolled back when the hook raises. The text
  // has the six decimals of "%f".
  EXPECT_EQ(params->GetString("rejected"), "1.500000");

  RkAutoRef<MPF::ICollection<IRkUnknown>> list(params->GetParameters(), 0);
  EXPECT_EQ(list->Count(), 3);  // "Name", "name" and "rejected": case counts
}

TEST(BaseObjectParamsTest, NumbersKeepTheir32BitMeanings) {
  RkAutoRef<Params> params(new Params, 0);
  params->BeginParams();
  params->SetInt("int", -5);
  params->SetUInt("uint", 4294967295u);
  params->SetDouble("double", 2.5);
  params->SetDouble("tiny", 0.0000001);
  // Each row reads one stored text as every type. Out-of-range integers clamp: 99999999999 reads
  // as 2147483647 signed and 4294967295 unsigned. A negative text read as unsigned wraps when its
  // magnitude fits 32 bits: -5 gives 4294967296 - 5 = 4294967291, and -4294967295 gives 1, while
  // -99999999999 does not fit and gives the maximum. The "tiny" row loses its value on storing,
  // since six decimals leave only zeros.
  const struct {
    const char* text;  // stored with SetString when not null
    const char* name;
    const char* asString;
    int asInt;
    unsigned asUInt;
    double asDouble;
  } kCases[] = {
      {nullptr, "int", "-5", -5, 4294967291u, -5.0},
      {nullptr, "uint", "4294967295", 2147483647, 4294967295u, 4294967295.0},
      {nullptr, "double", "2.500000", 2, 2u, 2.5},
      {nullptr, "tiny", "0.000000", 0, 0u, 0.0},
      {"12abc", "leading", "12abc", 12, 12u, 12.0},
      {" 7", "blank", " 7", 7, 7u, 7.0},
      {"0x10", "hex", "0x10", 0, 0u, 16.0},  // "%lf" reads hexadecimal floating point
      {"abc", "letters", "abc", 0, 0u, 0.0},
      {"-1", "minus", "-1", -1, 4294967295u, -1.0},
      {"99999999999", "big", "99999999999", 2147483647, 4294967295u, 99999999999.0},
      {"-99999999999", "small", "-99999999999", -2147483647 - 1, 4294967295u, -99999999999.0},
      {"-4294967295", "wraps", "-4294967295", -2147483647 - 1, 1u, -4294967295.0},
      {"2147483648", "edge", "2147483648", 2147483647, 2147483648u, 2147483648.0},
      {"-2147483648", "low", "-2147483648", -2147483647 - 1, 2147483648u, -2147483648.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Rows without a text were stored by the typed setters above; the batch is still open here, so
    // SetString is allowed.
    if (c.text) params->SetString(c.name, c.text, 0);
    EXPECT_EQ(params->GetString(c.name), c.asString);
    EXPECT_EQ(params->GetInt(c.name), c.asInt);
    EXPECT_EQ(params->GetUInt(c.name), c.asUInt);
    EXPECT_DOUBLE_EQ(params->GetDouble(c.name), c.asDouble);
  }
}

TEST(BaseObjectParamsTest, UnknownNameIsAnSdkFailure) {
  RkAutoRef<Params> params(new Params, 0);
  // The typed getters must fail exactly as GetString does: same id, empty message and the SDK's
  // module id, not the one given to the constructor.
  for (auto get : std::vector<void (*)(Params*)>{
           [](Params* p) { p->GetString("none"); }, [](Params* p) { p->GetInt("none"); },
           [](Params* p) { p->GetUInt("none"); }, [](Params* p) { p->GetDouble("none"); }}) {
    const RkException e = Raised([&] { get(params.RawPtr()); });
    EXPECT_EQ(e.GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
    EXPECT_STREQ(e.GetMsg(), "");
    EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  }
  // A null output pointer is reported under the framework's module id, unlike the failed lookups
  // above.
  const RkException e = Raised([&] { params->QueryInterface(MPF::IObjectParams::Uuid(), nullptr); });
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/Framework"));
}

TEST(BaseObjectParamsTest, ParameterListIsAnOrderedSnapshot) {
  RkAutoRef<Params> params(new Params, 0);
  RkAutoRef<MPF::ICollection<IRkUnknown>> empty(params->GetParameters(), 0);
  EXPECT_EQ(empty->Count(), 0);

  params->BeginParams();
  params->SetString("b", "2", 0);
  params->SetString("a", "1", 0);
  RkAutoRef<MPF::ICollection<IRkUnknown>> list(params->GetParameters(), 0);
  // Added after the list was taken, so it must not show up there; the count stays 2.
  params->SetString("c", "3", 0);
  ASSERT_EQ(list->Count(), 2);
  // Sorted by name, although "b" was stored before "a".
  const char* kExpected[][2] = {{"a", "1"}, {"b", "2"}};
  for (unsigned i = 0; i < 2; ++i) {
    RkAutoRef<IRkUnknown> item(list->Item(i), 0);
    // GetInterface returns a counted pointer, and the 0 makes the holder adopt that reference
    // instead of adding one.
    RkAutoRef<MPF::IObjectParam> param(item->GetInterface<MPF::IObjectParam>(), 0);
    EXPECT_EQ(param->GetName(), kExpected[i][0]);
    EXPECT_EQ(param->GetValue(), kExpected[i][1]);
    EXPECT_EQ(SdkTest::RefCount(param.RawPtr()), 3);  // the list's, the item's and this one
  }
}
