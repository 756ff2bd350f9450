// TextsFixture.h: a test's own resource texts for the translation service, and the fixture
// catalogue's plug-ins, for the utility tests that show texts or ask plug-ins.
#ifndef ZT_GUIENGINE_TESTS_TEXTSFIXTURE_H
#define ZT_GUIENGINE_TESTS_TEXTSFIXTURE_H

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <string>

class TextsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GuiTestHost::EnsureApp()) GTEST_SKIP() << GuiTestHost::SkipReason().toStdString();
    ASSERT_FALSE(m_texts.Path().empty());
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
    CZtTrans::Instance()->SetDirectory(QString::fromStdString(m_texts.Path()));
    CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
    Labels("");
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    CZtTrans::Instance()->SetDirectory(QStringLiteral("./Translations"));
    CZtTrans::Instance()->Flush();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  // Replaces the entries under "Labels" and lets the service read them anew.
  void Labels(const std::string& entries) {
    m_texts.Write("Resources_en.xml",
                  "<?xml version=\"1.0\"?><Resources><Labels>" + entries + "</Labels></Resources>");
    CZtTrans::Instance()->Flush();
  }
  zttest::TempDir m_texts{"zt-utility-texts"};
};

#endif
