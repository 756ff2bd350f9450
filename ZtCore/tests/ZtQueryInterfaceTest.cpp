// ZtQueryInterfaceTest.cpp: the shared GUID query of objects with an XML face, counted and uncounted.
#include "System/ZtQueryInterface.h"

#include <gtest/gtest.h>

namespace {

// IXMLSerializable is the second base, so a face handed out at the object's
// own address would show.
template <class R>
class XmlObj : public Zentorr<R>, public IXMLSerializable {
 public:
  explicit XmlObj(E_RESULT unknown) : m_unknown(unknown) {}
  using Zentorr<R>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    return ZENTORR::QueryXmlInterface(*this, iid, out, m_unknown);
  }
  RK_BOOL ToXML(XMLElement&) override { return 1; }
  RK_BOOL FromXML(XMLElement&) override { return 1; }

 private:
  E_RESULT m_unknown;
};

template <class Obj>
void ExpectAnswers(Obj& obj, E_RESULT unknown) {
  IZentorr* face = &obj;
  int sentinel = 0;
  const CRkGuid foreign(1, 2, 3, 4);
  const struct {
    CRkGuid iid;
    E_RESULT result;
    INTERFACE_ZT out;
  } kCases[] = {
      {IXMLSerializable::Guid(), 1, static_cast<IXMLSerializable*>(&obj)},
      {CRkGuid(), -7, &sentinel},  // left untouched
      {IZentorr::Guid(), 1, static_cast<IZentorr*>(&obj)},
      {foreign, unknown, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    INTERFACE_ZT out = &sentinel;
    EXPECT_EQ(face->QueryInterface(c.iid, &out), c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(face->QueryInterface(c.iid, nullptr), -9);
  }
  // The integer form reaches the XML face through its GUID.
  INTERFACE_ZT out = nullptr;
  EXPECT_EQ(face->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(&obj));
}

}  // namespace

TEST(ZtQueryInterfaceTest, AnswersTheXmlFaceThenTheObjectBase) {
  for (E_RESULT unknown : {-2, -20}) {
    SCOPED_TRACE(unknown);
    XmlObj<StaticRef<MultiLock>> uncounted(unknown);
    ExpectAnswers(uncounted, unknown);

    auto* counted = new XmlObj<DynamicRef<MultiLock>>(unknown);
    ExpectAnswers(*counted, unknown);
    // Queries take no reference: one release still destroys the object.
    EXPECT_EQ(counted->AddRef(0), 1);
    EXPECT_EQ(counted->Release(-1), 0);
  }
}
