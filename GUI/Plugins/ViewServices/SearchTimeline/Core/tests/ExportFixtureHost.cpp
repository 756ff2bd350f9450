// ExportFixtureHost.cpp: the host side of the export tests' fixture message box.
#include "ExportFixtureHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_mutex;
QList<exportfixture::Box> g_boxes;
QList<int> g_answers;

}  // namespace

extern "C" __attribute__((visibility("default"))) int ExportFixtureBox(const char* caption, const char* text,
                                                                      const char* buttons) {
  QMutexLocker lock(&g_mutex);
  g_boxes.append({QString::fromUtf8(caption), QString::fromUtf8(text), QString::fromUtf8(buttons)});
  return g_answers.isEmpty() ? 0 : g_answers.takeFirst();
}

namespace exportfixture {

bool Start() {
  if (!GuiTestHost::EnsureApp()) return false;
  static const bool started = CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_EXPORT_TEST_CATALOGUE));
  return started;
}

void Answer(const QList<int>& codes) {
  QMutexLocker lock(&g_mutex);
  g_answers = codes;
}

QList<Box> TakeBoxes() {
  QMutexLocker lock(&g_mutex);
  QList<Box> boxes;
  boxes.swap(g_boxes);
  g_answers.clear();
  return boxes;
}

}  // namespace exportfixture
