// PageTextFit.h: the console's look for a test's application, and the check that an absolutely
// placed page's group boxes show every text whole in it.
#ifndef ZT_ADMINVIEW_TESTS_PAGETEXTFIT_H
#define ZT_ADMINVIEW_TESTS_PAGETEXTFIT_H

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace pagetextfit {

/// The console's style sheet and font on the whole application, as the console sets them before
/// any page is built; the plain look back at its end.
class ConsoleLook {
 public:
  ConsoleLook() : m_plain(QApplication::font()) {
    QFile sheet(QStringLiteral(ZT_CONSOLE_STYLE_SHEET));
    m_loaded = sheet.open(QIODevice::ReadOnly);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
      app->setStyleSheet(m_loaded ? QString::fromUtf8(sheet.readAll()) : QString());
    QApplication::setFont(QFont(QStringLiteral("Univers Condensed"), 12));
  }
  ~ConsoleLook() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(QString());
    QApplication::setFont(m_plain);
  }
  ConsoleLook(const ConsoleLook&) = delete;
  ConsoleLook& operator=(const ConsoleLook&) = delete;
  bool Loaded() const { return m_loaded; }

 private:
  QFont m_plain;
  bool m_loaded = false;
};

/// Every label and check box of the group boxes of `page` at least as wide as it asks to be, no
/// two widgets of a box on each other, each inside its box and each box inside its parent.
inline void ExpectTextsFit(QWidget* page) {
  const QList<QGroupBox*> boxes = page->findChildren<QGroupBox*>();
  ASSERT_FALSE(boxes.isEmpty());
  for (QGroupBox* box : boxes) {
    SCOPED_TRACE(box->objectName().toStdString());
    QList<QWidget*> items;
    for (QObject* child : box->children()) {
      if (auto* widget = qobject_cast<QWidget*>(child)) items.append(widget);
    }
    for (QWidget* widget : items) {
      SCOPED_TRACE(widget->objectName().toStdString());
      if (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QCheckBox*>(widget) != nullptr ||
          qobject_cast<QComboBox*>(widget) != nullptr) {
        widget->ensurePolished();
        EXPECT_GE(widget->width(), widget->sizeHint().width());
      }
      EXPECT_TRUE(box->rect().contains(widget->geometry())) << "inside its box";
      for (QWidget* other : items) {
        if (other != widget) {
          EXPECT_FALSE(widget->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        }
      }
    }
    EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry())) << "inside its parent";
  }
}

}  // namespace pagetextfit

#endif
