// ZtMsgDeprecatedTest.cpp: the older message form: setters, XML form and conversions to and from texts.
#include "System/ZtMsgDeprecated.h"

#include "System/RkText.h"
#include "System/RkTextDb.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

namespace {

// Writes the message under "m" and returns the text of the element.
std::string WriteXml(CZtMsgDeprecated& msg, XMLDocument& document, XMLElement& element) {
  document.Create();
  element.Create(document, "m", nullptr);
  EXPECT_EQ(msg.ToXML(element), 1);
  document.AppendElement(element);
  std::string text;
  text << element;
  return text;
}

}  // namespace

TEST(CZtMsgDeprecatedTest, XmlRoundTripWithParameters) {
  CZtMsgDeprecated msg("System/MsgSystemGen", 0x23007530u, "guidStr", "CRkGuid::CRkGuid");
  XMLDocument document;
  XMLElement element;
  std::string xml = WriteXml(msg, document, element);
  EXPECT_NE(xml.find("<fileId>System/MsgSystemGen</fileId>"), std::string::npos);
  EXPECT_NE(xml.find("<identifier>587232560</identifier>"), std::string::npos);
  EXPECT_NE(xml.find("<param>guidStr</param>"), std::string::npos);

  CZtMsgDeprecated back;
  EXPECT_EQ(back.FromXML(element), 1);
  EXPECT_STREQ(back.GetFileId(), "System/MsgSystemGen");
  EXPECT_EQ(back.GetId(), 0x23007530u);
  EXPECT_STREQ(back.GetParam(1), "CRkGuid::CRkGuid");
  EXPECT_EQ(back.GetParam(2), nullptr);
}

TEST(CZtMsgDeprecatedTest, XmlReadingResults) {
  const struct {
    const char* xml;
    int result;
    unsigned int id;
    unsigned int params;
  } kCases[] = {
      // No file id: the number comes back, the result does not.
      {"<m><identifier>50361650</identifier></m>", 0, 0x03007532u, 0},
      // Bit 31 set: written signed, read back to the same 32 bits.
      {"<m><fileId>F</fileId><identifier>-1879048191</identifier><params><param>1</param>"
       "<param>2</param><param>3</param><param>4</param><param>5</param><param>6</param>"
       "<param>7</param><param>8</param><param>9</param></params></m>",
       1, 0x90000001u, 9},
      // Two announced, one given: kept, but the result is 0.
      {"<m><fileId>F</fileId><identifier>536870913</identifier><params><param>a</param>"
       "</params></m>",
       0, 0x20000001u, 1},
      {"<m><fileId>F</fileId><identifier>0</identifier></m>", 1, 0, 0},
      {"<m><fileId>F</fileId><identifier>abc</identifier></m>", 1, 0, 0},
      {"<m><fileId>F</fileId></m>", 0, 0, 0},
      {"<m><fileId>F</fileId><identifier>268435457</identifier></m>", 0, 0x10000001u, 0},
      // The first element of the name anywhere below counts.
      {"<m><x><fileId>F</fileId></x><identifier>5</identifier></m>", 1, 5, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    CZtMsgDeprecated msg;
    EXPECT_EQ(zttest::ReadXml(c.xml, msg), c.result);
    EXPECT_EQ(msg.GetId(), c.id);
    EXPECT_EQ(msg.GetParamCount(), c.params);
  }
}

TEST(CZtMsgDeprecatedTest, NumberWithoutParametersWritesOnlyIdentifier) {
  CZtMsgDeprecated msg(0x03007532u);
  XMLDocument document;
  XMLElement element;
  std::string xml = WriteXml(msg, document, element);
  EXPECT_EQ(xml.find("fileId"), std::string::npos);
  EXPECT_EQ(xml.find("params"), std::string::npos);
  CZtMsgDeprecated negative(0x90000001u, "1", "2", "3", "4", "5", "6", "7", "8", "9");
  negative.SetFileId("F", 0);
  XMLDocument d2;
  XMLElement e2;
  EXPECT_NE(WriteXml(negative, d2, e2).find("<identifier>-1879048191</identifier>"), std::string::npos);
}

TEST(CZtMsgDeprecatedTest, SettersKeepOrOverwrite) {
  CZtMsgDeprecated msg("Old", 0x10000001u, "p");
  msg.SetId(0x20000002u, 0);
  EXPECT_EQ(msg.GetId(), 0x10000001u);
  EXPECT_STREQ(msg.GetParam(0), "p");
  msg.SetId(0x20000002u, 1);
  EXPECT_EQ(msg.GetId(), 0x20000002u);
  EXPECT_EQ(msg.GetParamCount(), 0u);

  msg.Set("New", 0x20000003u, "a", nullptr);
  EXPECT_STREQ(msg.GetFileId(), "Old");
  EXPECT_EQ(msg.GetId(), 0x20000003u);
  EXPECT_STREQ(msg.GetParam(1), "<NULL>");
  msg.SetFileId("", 1);
  EXPECT_STREQ(msg.GetFileId(), "Old");
  msg.SetFileId("New", 1);
  EXPECT_STREQ(msg.GetFileId(), "New");
}

TEST(CZtMsgDeprecatedTest, ToRkTextNeedsMatchingParameters) {
  CZtMsgDeprecated msg("GUI/MsgGUIGen", 0x13013882u, "abc");
  CZtAutoRef<CRkText> text(msg.ToRkText(), 0);
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_TRUE(text->ObjGuid().IsEqual(CRkTextFm::Guid()));

  CZtMsgDeprecated plain("GUI/MsgGUIGen", 0x03013882u);
  CZtAutoRef<CRkText> mf(plain.ToRkText(), 0);
  ASSERT_FALSE(mf.IsEmpty());
  EXPECT_TRUE(mf->ObjGuid().IsEqual(CRkTextMf::Guid()));

  CZtMsgDeprecated shortOne("F", 0x20000001u, "a", "b");
  shortOne.SetId(0x20000001u, 1);
  shortOne.AddParam("only");
  EXPECT_EQ(shortOne.ToRkText(), nullptr);
  CZtMsgDeprecated noFile(0x03007532u);
  EXPECT_EQ(noFile.ToRkText(), nullptr);
}

TEST(CZtMsgDeprecatedTest, ConvertFromCurrentTexts) {
  CZtAutoRef<CRkTextCs> abc(CRkTextCs::NewInst("abc"), 0);
  CZtAutoRef<CRkTextMf> inner(CRkTextMf::NewInst("System/MsgSystemGen", 0x03007532u), 0);
  CZtAutoRef<CRkTextMf> format(CRkTextMf::NewInst("GUI/MsgGUIGen", 0x23013882u), 0);
  CZtAutoRef<CRkTextFm> composite(CRkTextFm::NewInst(format.Raw(), abc.Raw(), inner.Raw()), 0);
  ASSERT_FALSE(composite.IsEmpty());

  CZtMsgDeprecated msg;
  EXPECT_EQ(msg.Convert(composite.Raw()), 1);
  EXPECT_STREQ(msg.GetFileId(), "GUI/MsgGUIGen");
  EXPECT_EQ(msg.GetId(), 0x23013882u);
  EXPECT_STREQ(msg.GetParam(0), "abc");
  EXPECT_STREQ(msg.GetParam(1), "Mf[mfi(System/MsgSystemGen)msgId(50361650)]");

  EXPECT_EQ(msg.Convert(abc.Raw()), 0);
  EXPECT_EQ(msg.GetId(), 0u);
  EXPECT_EQ(msg.Convert(nullptr), 0);
  EXPECT_EQ(msg.Convert(inner.Raw()), 1);
  EXPECT_EQ(msg.GetId(), 0x03007532u);
}

TEST(CZtMsgDeprecatedTest, ParameterFormsOfEachKind) {
  CZtMsgDeprecated msg;
  EXPECT_EQ(msg.ConvertGetParamText(nullptr), "?[NULL]");

  CZtAutoRef<CRkTextDbKey> key(CRkTextDbKey::NewInst("id", "5"), 0);
  CZtAutoRef<CRkTextDb> db(CRkTextDb::NewInst("Cameras", "Name", key.Raw()), 0);
  ASSERT_FALSE(db.IsEmpty());
  EXPECT_EQ(msg.ConvertGetParamText(db.Raw()), "Db[table(Cameras)field(Name)key0(name(id)value(5))]");

  CZtAutoRef<CRkTextDb> noTable(CRkTextDb::Alloc(), 0);
  ASSERT_FALSE(noTable.IsEmpty());
  EXPECT_EQ(msg.ConvertGetParamText(noTable.Raw()), "Db[table(");

  CZtAutoRef<CRkTextMf> emptyMf(CRkTextMf::Alloc(), 0);
  EXPECT_EQ(msg.ConvertGetParamText(emptyMf.Raw()), "Mf[mfi(");

  CZtAutoRef<CRkTextMf> format(CRkTextMf::NewInst("F", 0x10000001u), 0);
  CZtAutoRef<CRkTextCs> x(CRkTextCs::NewInst("x"), 0);
  CZtAutoRef<CRkTextFm> fm(CRkTextFm::NewInst(format.Raw(), x.Raw()), 0);
  EXPECT_EQ(msg.ConvertGetParamText(fm.Raw()), "Fm[Mf[mfi(F)msgId(268435457)]x]");
}

TEST(CZtMsgDeprecatedTest, QueryInterface) {
  CZtMsgDeprecated msg;
  INTERFACE_ZT out = nullptr;
  EXPECT_EQ(msg.QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(&msg));
  EXPECT_EQ(msg.QueryInterface(CRkGuid(), nullptr), -9);
  EXPECT_EQ(msg.QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(msg.QueryInterface(CRkTextCs::Guid(), &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(msg.AddRef(1), 0);
}
