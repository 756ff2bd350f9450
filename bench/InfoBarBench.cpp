// InfoBarBench.cpp: the information bar's template of nine hints applied (file read, labels made and
// laid out) against a bare parse of the same file into a QDomDocument.
#include "RatioReporter.h"
#include "System/DUIInformationBar.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Preferences.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char kTemplates[] = "Packages/Resources/DUI/InfoBarTemplates.xml.xml";
CDUIInformationBar* g_bar = nullptr;

void BM_ApplyInfoTemplate(benchmark::State& state) {
  for (auto _ : state) g_bar->ApplyInfoTemplate(QStringLiteral("Nine"));
}

void BM_DomSetContent(benchmark::State& state) {
  for (auto _ : state) {
    QFile file(QString::fromLatin1(kTemplates));
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("no template file");
    QDomDocument doc;
    benchmark::DoNotOptimize(doc.setContent(file.readAll()));
  }
}

BENCHMARK(BM_ApplyInfoTemplate);
BENCHMARK(BM_DomSetContent);

bool WriteFiles() {
  QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
  QDir().mkpath(QStringLiteral("Packages/Resources/DUI"));
  if (!QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/Packages/Views/LMX/DUI_InformationBar.ui"),
                   QStringLiteral("Packages/Views/LMX/DUI_InformationBar.ui")) ||
      !QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/Packages/Resources/arrow_up.png"),
                   QStringLiteral("Packages/Resources/arrow_up.png")))
    return false;
  QByteArray xml =
      "<?xml version=\"1.0\"?>\n<InfoBarTemplates>\n  <Other><Label><Info text=\"x\"/></Label></Other>\n"
      "  <Nine>\n";
  for (int i = 0; i < 9; ++i) {
    xml += "    <Label><Icon bitmap=\"Packages/Resources/arrow_up.png\"/><Info text=\"Hint " +
           QByteArray::number(i) + "\"/></Label>\n";
  }
  xml += "  </Nine>\n</InfoBarTemplates>\n";
  QFile file(QString::fromLatin1(kTemplates));
  return file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !WriteFiles()) {
    std::fprintf(stderr, "the bench's device directory could not be written\n");
    return 1;
  }
  CFactory* f = CFactory::Instance();
  if (!f->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) {
    std::fprintf(stderr, "the GUI catalogue %s could not be read\n", ZT_GUI_CATALOGUE);
    return 1;
  }
  CDataStore::Instance()->GetPreferences()->SetUserLanguage(QString());
  g_bar = static_cast<CDUIInformationBar*>(f->GetPlugin("VSrvDUIInformationBarPlugin"));
  if (g_bar == nullptr) {
    std::fprintf(stderr, "VSrvDUIInformationBarPlugin could not be created\n");
    return 1;
  }
  g_bar->Initialize(nullptr, nullptr);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "^BM_ApplyInfoTemplate", "^BM_DomSetContent", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_ApplyInfoTemplate", "BM_DomSetContent", r); });
  PrintRatioSpread("information bar, nine-hint template applied / bare parse of the file", ratios,
                   " (target: at most 5)");
  g_bar->Release(-1);
  f->UnloadAll();
  benchmark::Shutdown();
  return 0;
}
