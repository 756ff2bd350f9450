// PageTextFit.h: the console's look for a test's application, and the check that a laid-out page's
// group boxes show every text whole in it.
#ifndef ZT_ADMINVIEW_TESTS_PAGETEXTFIT_H
#define ZT_ADMINVIEW_TESTS_PAGETEXTFIT_H

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QStyle>
#include <QStyleOptionGroupBox>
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

/// Every shown group box of the laid-out `page`, nested ones among them: each shown widget in it
/// as large as it asks to be when it shows a text, inside the box's frame below its title, clear of
/// the title and of its shown siblings; each box inside its parent.
inline void ExpectBoxesClear(QWidget* page) {
  const QList<QGroupBox*> boxes = page->findChildren<QGroupBox*>();
  ASSERT_FALSE(boxes.isEmpty());
  for (QGroupBox* box : boxes) {
    if (!box->isVisibleTo(page)) continue;
    SCOPED_TRACE(box->objectName().toStdString());
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title = box->title().isEmpty() ? QRect()
                                               : box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                              QStyle::SC_GroupBoxLabel, box);
    QList<QWidget*> items;
    for (QObject* child : box->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget != nullptr && !widget->isWindow() && widget->isVisibleTo(page)) items.append(widget);
    }
    for (QWidget* widget : items) {
      SCOPED_TRACE(widget->objectName().toStdString());
      widget->ensurePolished();
      if (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QAbstractButton*>(widget) != nullptr ||
          qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) != nullptr) {
        EXPECT_GE(widget->width(), widget->sizeHint().width());
        EXPECT_GE(widget->height(), widget->sizeHint().height());
      }
      EXPECT_TRUE(box->contentsRect().contains(widget->geometry())) << "inside the frame";
      EXPECT_FALSE(widget->geometry().intersects(title)) << "clear of the title";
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
