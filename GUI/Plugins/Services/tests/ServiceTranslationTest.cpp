// ServiceTranslationTest.cpp: the German translations of the properties and camera settings
// services cover every text of their forms, each in its form's own context.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTranslator>
#include <QXmlStreamReader>

#include <vector>

namespace {

TEST(ServiceTranslationTest, EveryFormTextHasAGermanText) {
  // Each row pairs a translation file with its forms, the context they share and one known text
  // with its German form.
  const struct {
    const char* qm;
    std::vector<const char*> forms;
    const char* context;
    const char* source;
    const char* german;
  } cases[] = {
      {ZT_PROPERTIES_QM,
       {"fpropertiestab.ui", "fDUI_PropertiesDlg.ui", "fDUI_NTSC_PropertiesDlg.ui",
        "fDUI_PAL_PropertiesDlg.ui"},
       "propertiesTab",
       "Serial number:",
       "Seriennummer:"},
      {ZT_CAMERA_SETTINGS_QM, {"fCameraSettingsDlg.ui"}, "CameraSettingsDlg", "Frame rate:", "Bildrate:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qm);
    QTranslator german;
    ASSERT_TRUE(german.load(QString::fromUtf8(c.qm)));
    int texts = 0;
    for (const char* form : c.forms) {
      SCOPED_TRACE(form);
      QFile file(QStringLiteral(ZT_CONSOLE_DEVICE_DIR "/Packages/Views/LMX/") + QLatin1String(form));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      QXmlStreamReader ui(&file);
      QString context;
      while (!ui.atEnd()) {
        // The loop also ends at a malformed spot in the XML; the hasError check after it keeps a
        // half-read form from passing.
        if (ui.readNext() != QXmlStreamReader::StartElement) continue;
        // The first class element names the form and so the translation context. Later ones, such
        // as those of custom widgets, must not replace it.
        if (ui.name() == QLatin1String("class") && context.isEmpty()) {
          context = ui.readElementText();
        } else if (ui.name() == QLatin1String("string")) {
          const QByteArray context8 = context.toUtf8();
          const QByteArray text8 = ui.readElementText().toUtf8();
          // QTranslator returns an empty string for a text it lacks in that context.
          EXPECT_FALSE(german.translate(context8.constData(), text8.constData()).isEmpty())
              << context.toStdString() << ": " << text8.toStdString();
          ++texts;
        }
      }
      EXPECT_FALSE(ui.hasError()) << ui.errorString().toStdString();
      EXPECT_EQ(context, QLatin1String(c.context));
    }
    // Guards against a pass in which no text was compared.
    EXPECT_GT(texts, 0);
    // The loop accepts any non-empty text, so one known pair checks that the language is right.
    EXPECT_EQ(german.translate(c.context, c.source), QString::fromUtf8(c.german));
  }
}

}  // namespace
