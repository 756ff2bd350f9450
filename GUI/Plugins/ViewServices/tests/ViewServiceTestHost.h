// ViewServiceTestHost.h: a device directory of the case's own with the sample forms and templates and
// the view-service catalogue, and the plug-ins got from it by name.
#ifndef ZT_GUI_VIEWSERVICETESTHOST_H
#define ZT_GUI_VIEWSERVICETESTHOST_H

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/MonitorDisplay.h"
#include "System/ZtPlugin.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <functional>

#include <string>

class ViewServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_VIEW_SERVICE_DEVICE_DIR "/Private/GuiCatalogue.xml")));
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    CMonitorDisplay::SetScreenRectsForTest({});
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  // A file of the sample device directory, copied to the same place in the case's directory.
  static void CopySample(const char* relative) {
    const QString to = QString::fromLatin1(relative);
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/") + to, to)) << relative;
  }
  static void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // Runs every kind of event (the window system's too: activation, focus) until `done` holds or
  // `seconds` have passed; its last answer.
  static bool Pump(const std::function<bool()>& done, int seconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (done()) return true;
      QThread::msleep(10);
    }
    return done();
  }
  template <class T>
  static T* Get(const char* name) {
    return static_cast<T*>(CFactory::Instance()->GetPlugin(name));
  }

  zttest::TempDir m_dir;
};

#endif
