// WorkDir.h: a test that works in a fresh directory of its own, as the device directory.
#ifndef ZT_DMABSTRACT_TESTS_WORKDIR_H
#define ZT_DMABSTRACT_TESTS_WORKDIR_H

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

/// Files of the device manager are relative to the working directory: each case moves into a
/// temporary directory (each case is a process of its own) and has the factory's plug-ins.
class WorkDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DM_CATALOGUE)));
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
  }
  void TearDown() override {
    QDir::setCurrent(m_previous);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  void Write(const char* relative, const QByteArray& bytes) { m_dir.Write(relative, bytes.toStdString()); }
  static QByteArray Read(const QString& relative) {
    QFile file(relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  zttest::TempDir m_dir;
  QString m_previous;
};

#endif
