// LMXTabBase.cpp: building a console tab's page, its change flag and its keypad focus highlight.
#include "LMXTabBase.h"

#include <QColor>
#include <QDialog>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <cstring>

namespace {

const QColor kFocusYellow(255, 255, 0);
const QColor kFrameAtRest(255, 250, 250);

bool IsExactly(const QObject* object, const char* className) {
  return object != nullptr && std::strcmp(object->metaObject()->className(), className) == 0;
}

// The frame the widget sits in directly, when that is a plain frame.
QWidget* ParentFrame(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  QWidget* parent = widget->parentWidget();
  return IsExactly(parent, "QFrame") ? parent : nullptr;
}

void SetForeground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::All, widget->foregroundRole(), QBrush(colour));
  widget->setPalette(palette);
}

// The button's bevel roles and its own background in `colour`, for all groups.
void PaintButton(QPushButton* button, const QColor& colour) {
  QPalette palette = button->palette();
  const QBrush brush(colour);
  for (QPalette::ColorRole role : {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Shadow})
    palette.setBrush(QPalette::All, role, brush);
  palette.setBrush(QPalette::All, button->backgroundRole(), brush);
  button->setPalette(palette);
}

}  // namespace

const char* LMXTabBase::m_strUIFileExtension = ".ui";

LMXTabBase::LMXTabBase(QWidget* parent) : ZtDlgBase(parent) {}

LMXTabBase::~LMXTabBase() {
  // The dialog bases would delete a page whose parent they do not know.
  m_pDlg = nullptr;
}

void LMXTabBase::initializeUIFileName(RK_BUFFER base) {
  if (base == nullptr) return;
  m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(base)) + QLatin1String(m_strUIFileExtension);
}

void LMXTabBase::initializeLMXUIFileName(RK_BUFFER base) { initializeUIFileName(base); }

QWidget* LMXTabBase::InitializeTab(QTabWidget* tabWidget, QPushButton* applyButton,
                                   QString strBaseTransFileName, QString userLanguage) {
  m_ApplyButton = applyButton;
  return InitializeTab(tabWidget, strBaseTransFileName, userLanguage);
}

QWidget* LMXTabBase::InitializeTab(QTabWidget* tabWidget, QString strBaseTransFileName,
                                   QString userLanguage) {
  if (m_pDlg != nullptr) {
    // The dialog bases bind one page: the tab lets go of the earlier one, which stays with the tab
    // widget that took it (or went with it); one no tab widget took is the tab's to delete.
    if (m_page != nullptr && m_page->parentWidget() == nullptr) delete m_page.data();
    m_pDlg = nullptr;
    m_pParent = nullptr;
  }
  // The dialog base only reads these names.
  auto* uiName = reinterpret_cast<RK_BUFFER>(const_cast<char*>(m_strUIFileName));
  auto* tabName = reinterpret_cast<RK_BUFFER>(const_cast<char*>(m_strTabName));
  Initialize(uiName, tabName, strBaseTransFileName, userLanguage, 1);
  QDialog* page = dialogPtr();
  if (page == nullptr) return nullptr;
  m_page = page;
  InitializeControls();
  Load();
  if (tabWidget != nullptr) tabWidget->addTab(page, page->windowIcon(), page->windowTitle());
  m_pParent = tabWidget;
  return page;
}

QString LMXTabBase::GetTabName() { return QString::fromLatin1(m_strTabName); }

void LMXTabBase::Load() {}

bool LMXTabBase::Save() { return true; }

WidgetMap* LMXTabBase::GetWidgetMap() { return m_pMap; }

bool LMXTabBase::InitializeControls() { return true; }

void LMXTabBase::DirtySlot() {
  m_Dirty = true;
  if (m_ApplyButton != nullptr) m_ApplyButton->setEnabled(true);
}

bool LMXTabBase::handleNavFocusIn(QObject* object) {
  if (m_pDlg != nullptr) {
    m_pDlg->raise();
    m_pDlg->activateWindow();
  }
  if (QWidget* frame = ParentFrame(object)) {
    SetForeground(frame, kFocusYellow);
  } else if (IsExactly(object, "QPushButton")) {
    PaintButton(static_cast<QPushButton*>(object), kFocusYellow);
  }
  return false;
}

bool LMXTabBase::handleNavFocusOut(QObject* object) {
  if (QWidget* frame = ParentFrame(object)) {
    SetForeground(frame, kFrameAtRest);
  } else if (IsExactly(object, "QPushButton")) {
    auto* button = static_cast<QPushButton*>(object);
    if (QWidget* parent = button->parentWidget()) {
      PaintButton(button, parent->palette().color(QPalette::Current, parent->backgroundRole()));
    }
  }
  return false;
}
