// AxisTypesTest.cpp: axis limits and axis parameters: unset values, scoped XML form, merging and text forms.
#include "System/AxisLimits.h"
#include "System/AxisParameters.h"

#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using vttest::New;
using vttest::SlotOf;

namespace {

// The marker for a value that isn't set. It is itself an int, so this number can't be stored as a
// real limit or position.
const int kNotSet = 0x7FFFFFFF;

// Gives the twelve limits the values base + 1 to base + 12 in the order they are written, so a
// setter or getter that uses a neighbour's field shows up in the outline.
void Fill(AxisLimits& limits, int base) {
  limits.SetXTranslationMin(base + 1);
  limits.SetXTranslationMax(base + 2);
  limits.SetYTranslationMin(base + 3);
  limits.SetYTranslationMax(base + 4);
  limits.SetZTranslationMin(base + 5);
  limits.SetZTranslationMax(base + 6);
  limits.SetXRotationMin(base + 7);
  limits.SetXRotationMax(base + 8);
  limits.SetYRotationMin(base + 9);
  limits.SetYRotationMax(base + 10);
  limits.SetZRotationMin(base + 11);
  limits.SetZRotationMax(base + 12);
}

// Counts the reader's reset, which must go through the virtual table.
class CountingParameters : public AxisParameters {
 public:
  // Counts first and then does the base class's reset, so the object behaves like a plain
  // AxisParameters while it is being read.
  void Initialize() override {
    ++resets;
    AxisParameters::Initialize();
  }
  int resets = 0;
};

}  // namespace

TEST(AxisTypesTest, OperationsKeepTheirDeclaredOrder) {
  using L = AxisLimits;
  // The last entry needs the cast: it names the assignment that takes a non-const reference, as
  // the address of an operator that may be overloaded has to be given a type.
  vttest::ExpectOwnSlots({SlotOf(&L::SetXTranslationMin),
                          SlotOf(&L::GetXTranslationMin),
                          SlotOf(&L::SetXTranslationMax),
                          SlotOf(&L::GetXTranslationMax),
                          SlotOf(&L::SetYTranslationMin),
                          SlotOf(&L::GetYTranslationMin),
                          SlotOf(&L::SetYTranslationMax),
                          SlotOf(&L::GetYTranslationMax),
                          SlotOf(&L::SetZTranslationMin),
                          SlotOf(&L::GetZTranslationMin),
                          SlotOf(&L::SetZTranslationMax),
                          SlotOf(&L::GetZTranslationMax),
                          SlotOf(&L::SetXRotationMin),
                          SlotOf(&L::GetXRotationMin),
                          SlotOf(&L::SetXRotationMax),
                          SlotOf(&L::GetXRotationMax),
                          SlotOf(&L::SetYRotationMin),
                          SlotOf(&L::GetYRotationMin),
                          SlotOf(&L::SetYRotationMax),
                          SlotOf(&L::GetYRotationMax),
                          SlotOf(&L::SetZRotationMin),
                          SlotOf(&L::GetZRotationMin),
                          SlotOf(&L::SetZRotationMax),
                          SlotOf(&L::GetZRotationMax),
                          SlotOf(&L::Initialize),
                          SlotOf(&L::ToXML),
                          SlotOf(&L::FromXML),
                          SlotOf(&L::CopyValidLimits),
                          SlotOf(static_cast<L& (L::*)(L&)>(&L::operator=))});
  using P = AxisParameters;
  vttest::ExpectOwnSlots({SlotOf(&P::SetXTranslation), SlotOf(&P::GetXTranslation),
                          SlotOf(&P::SetYTranslation), SlotOf(&P::GetYTranslation),
                          SlotOf(&P::SetZTranslation), SlotOf(&P::GetZTranslation), SlotOf(&P::SetXRotation),
                          SlotOf(&P::GetXRotation), SlotOf(&P::SetYRotation), SlotOf(&P::GetYRotation),
                          SlotOf(&P::SetZRotation), SlotOf(&P::GetZRotation), SlotOf(&P::Initialize),
                          SlotOf(&P::CopyValidParameters), SlotOf(&P::ToXML), SlotOf(&P::FromXML),
                          SlotOf(static_cast<P& (P::*)(P&)>(&P::operator=))});
}

TEST(AxisTypesTest, UnsetValuesAreNotWrittenButContainersAlways) {
  New<AxisLimits> limits;
  EXPECT_EQ(limits->GetZRotationMax(), kNotSet);
  // Nothing is set, yet both containers are written, empty.
  EXPECT_EQ(vttest::Outline(*limits), "translation rotation");
  Fill(*limits, 0);
  EXPECT_EQ(vttest::Outline(*limits),
            "translation(xMin=1 xMax=2 yMin=3 yMax=4 zMin=5 zMax=6) "
            "rotation(xMin=7 xMax=8 yMin=9 yMax=10 zMin=11 zMax=12)");
  // Setting the marker takes a value back: yMax disappears from the XML. INT_MIN has no such
  // meaning and is written like any other number.
  limits->SetYTranslationMax(kNotSet);
  limits->SetXRotationMin(INT_MIN);
  EXPECT_EQ(vttest::Outline(*limits),
            "translation(xMin=1 xMax=2 yMin=3 zMin=5 zMax=6) "
            "rotation(xMin=-2147483648 xMax=8 yMin=9 yMax=10 zMin=11 zMax=12)");

  New<AxisParameters> parameters;
  EXPECT_EQ(vttest::Outline(*parameters), "translation rotation");
  parameters->SetXTranslation(-1);
  // 0 and -1 are real values here; only the marker keeps an element out.
  parameters->SetZRotation(0);
  EXPECT_EQ(vttest::Outline(*parameters), "translation(x=-1) rotation(z=0)");
}

// Both containers use the same child names: each value comes from its own
// container, and one outside any container is not read.
TEST(AxisTypesTest, ReaderLooksInsideEachContainerOnly) {
  // form is the outline expected after reading xml. A container, or a value inside it, may lie
  // deeper in the tree, but a value outside both is ignored. Empty text and "abc" read as 0 and
  // not as unset, while 2147483647 equals the marker and so isn't written again.
  const struct {
    const char* xml;
    const char* form;
  } kCases[] = {
      {"<translation><x>1</x></translation><rotation><x>2</x><y>3</y></rotation>",
       "translation(x=1) rotation(x=2 y=3)"},
      {"<rotation><z>4</z></rotation><x>5</x><translation/>", "translation rotation(z=4)"},
      {"<translation><x></x><y>abc</y><z>12 </z></translation>", "translation(x=0 y=0 z=0) rotation"},
      {"<translation><x>-2147483648</x><y>2147483647</y></translation>",
       "translation(x=-2147483648) rotation"},
      {"<a><translation><g><x>6</x></g></translation></a>", "translation(x=6) rotation"},
      {"", "translation rotation"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    CountingParameters parameters;
    // No row gives this value, so a 9 left in the outline would mean that the read hadn't reset
    // the object.
    parameters.SetYRotation(9);
    EXPECT_EQ(vttest::Read(parameters, c.xml), 1);
    // Exactly one reset for each read, made through the override: a reader that called the base
    // version directly would leave the count at 0.
    EXPECT_EQ(parameters.resets, 1);
    EXPECT_EQ(vttest::Outline(parameters), c.form);
  }
  // The limits read the same way, min above max included.
  New<AxisLimits> limits;
  // No order is enforced between a minimum and its maximum: 5 and -5 are both kept.
  EXPECT_EQ(vttest::Read(*limits,
                         "<translation><xMin>5</xMin><xMax>-5</xMax></translation><rotation><xMin>1"
                         "</xMin></rotation>"),
            1);
  EXPECT_EQ(vttest::Outline(*limits), "translation(xMin=5 xMax=-5) rotation(xMin=1)");
}

TEST(AxisTypesTest, MergeTakesOnlySetValues) {
  New<AxisLimits> full;
  Fill(*full, 0);
  New<AxisLimits> partial;
  Fill(*partial, 100);
  // The read resets the twelve values from Fill and sets one, which leaves an object with only
  // zMax for the merge.
  ASSERT_EQ(vttest::Read(*partial, "<rotation><zMax>-7</zMax></rotation>"), 1);
  EXPECT_EQ(vttest::Outline(*partial), "translation rotation(zMax=-7)");
  // Only zMax changes, from 12 to -7; the eleven unset values leave the target's own in place.
  full->CopyValidLimits(*partial);
  EXPECT_EQ(vttest::Outline(*full),
            "translation(xMin=1 xMax=2 yMin=3 yMax=4 zMin=5 zMax=6) "
            "rotation(xMin=7 xMax=8 yMin=9 yMax=10 zMin=11 zMax=-7)");
  New<AxisLimits> empty;
  // Merging an object with nothing set changes nothing, whereas the assignment after it copies the
  // unset values too and so empties the target.
  full->CopyValidLimits(*empty);
  EXPECT_EQ(full->GetXTranslationMin(), 1);
  *full = *empty;
  EXPECT_EQ(vttest::Outline(*full), "translation rotation");

  New<AxisParameters> target;
  target->SetXTranslation(1);
  target->SetYTranslation(2);
  New<AxisParameters> source;
  // Setting the marker is the same as never setting the value, so the target keeps its y of 2.
  source->SetYTranslation(kNotSet);
  source->SetZRotation(3);
  target->CopyValidParameters(*source);
  EXPECT_EQ(vttest::Outline(*target), "translation(x=1 y=2) rotation(z=3)");
  *target = *source;
  // Unlike the merge, the assignment also takes over what isn't set, so x and y are gone.
  EXPECT_EQ(vttest::Outline(*target), "translation rotation(z=3)");
  *target = *target;
  EXPECT_EQ(target->GetZRotation(), 3);
}

TEST(AxisTypesTest, TextFormsUseFixedRoots) {
  New<AxisLimits> limits;
  limits->SetZTranslationMin(-3);
  std::string text = "old";
  // The XML goes into the string on the left, and the result of the expression is that same text.
  const std::string copy = text << *limits;
  EXPECT_EQ(copy, text);
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  // The caller passes no root name: the operator supplies axisLimits itself, and axisParameters
  // for the other type.
  EXPECT_EQ(vttest::Outline(root), "axisLimits(translation(zMin=-3) rotation)");

  New<AxisParameters> parameters;
  parameters->SetXRotation(4);
  std::string other;
  other << *parameters;
  XMLDocument doc2;
  doc2.CreateFromString(other.c_str());
  XMLElement root2;
  doc2.GetFirstElement(root2);
  EXPECT_EQ(vttest::Outline(root2), "axisParameters(translation rotation(x=4))");
  New<AxisParameters> back;
  // The reader is given the root element and finds both containers below it.
  ASSERT_EQ(back->FromXML(root2), 1);
  EXPECT_EQ(back->GetXRotation(), 4);
  EXPECT_EQ(back->GetXTranslation(), kNotSet);
}
