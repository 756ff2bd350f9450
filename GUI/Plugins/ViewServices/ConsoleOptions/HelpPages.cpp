// HelpPages.cpp: the help index page and the front-panel help.
#include "HelpPages.h"

#include "OptionsCommon.h"
#include "OptionsSystem.h"
#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/OstrelKeys.h"
#include "System/Utility.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Shows two help dialogs that answer to the front-panel keys: an index and a viewer for help
// pictures. DVRHelpHelp turns F1, F2 and F4 into clicks on its buttons, so keys and mouse both
// arrive in handleButtonClick, which closes the index and hands a choice to the options plug-in.
// DVRFpHelp loads its form once in initialize; showPage keeps the chosen picture in
// m_currentPixmap, and the event filter paints it over the whole dialog. Both load their form at
// the first Show and set the key lights at every showing.
constexpr const char* kIndexButtons[] = {"BtnShowHelp", "BtnSystemInfo", "BtnCancel"};

}  // namespace

DVRHelpHelp::DVRHelpHelp(QWidget* parent) : ZtDlgBase(parent) {}

DVRHelpHelp::~DVRHelpHelp() {
  if (m_pDlg != nullptr) m_pDlg->close();
}

int DVRHelpHelp::Show() {
  if (isSet() == 0) {
    QByteArray form("LMXDvr1HelpHelper");
    QByteArray name("DVRHelpHelp");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    if (isSet() == 0) return 0;
  }
  LMXStyle::setChildColorPalettes(m_pDlg, 1);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  // The form outlives a showing, and a second connect would run the handler twice for one click.
  if (!m_bound) {
    m_bound = true;
    for (const char* buttonName : kIndexButtons) {
      QPushButton* button = getButtonPtr(buttonName);
      if (button == nullptr) break;
      const QString name = QLatin1String(buttonName);
      QObject::connect(button, &QPushButton::clicked, this, [this, name] { handleButtonClick(name); });
      button->installEventFilter(this);
    }
    m_pDlg->installEventFilter(this);
  }
  setKeyboardLightsOnEnter();
  CUtility::ResizeDlg(m_pDlg);
  m_pDlg->setVisible(true);
  m_pDlg->raise();
  m_pDlg->activateWindow();
  return m_InternalResult;
}

RK_BOOL DVRHelpHelp::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  // Clears every light first, so that exactly the three keys handled in eventFilter are lit.
  hid->ApplyLightTemplate(Ostrel::AllOff);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F1), 6, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F2), 3, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
  hid->Apply();
  return 1;
}

void DVRHelpHelp::handleButtonClick(const QString& buttonName) {
  // The cancel button matches neither name and passes 0, so the options plug-in hears of that
  // choice too.
  int choice = 0;
  if (buttonName == QLatin1String("BtnShowHelp")) choice = 10;
  if (buttonName == QLatin1String("BtnSystemInfo")) choice = 12;
  if (m_pDlg != nullptr) m_pDlg->close();
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("LMXOptions");
  if (plugin == nullptr) return;
  static_cast<LMXOptionsPI*>(plugin)->ShowDVRHelpDlgs(choice);
  // Gives back the reference that came with GetPlugin.
  plugin->Release(-1);
}

bool DVRHelpHelp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const char* target = key == Qt::Key_F1   ? "BtnShowHelp"
                         : key == Qt::Key_F2 ? "BtnSystemInfo"
                         : key == Qt::Key_F4 ? "BtnCancel"
                                             : nullptr;
    QPushButton* button = target != nullptr ? getButtonPtr(target) : nullptr;
    // The key takes the button's own click path instead of calling the handler, so the connection
    // made in Show serves both. If the form lacks the button, the key goes on to the dialog base.
    if (button != nullptr) return fireButtonClickEvent(button) != 0;
  } else if (event->type() == QEvent::WindowActivate) {
    QPushButton* first = getButtonPtr("BtnShowHelp");
    if (first != nullptr) first->setFocus();
  }
  return ZtDlgBase::eventFilter(watched, event);
}

DVRFpHelp::DVRFpHelp(QWidget* parent) : ZtDlgBase(parent) {}

DVRFpHelp::~DVRFpHelp() {
  if (m_pHelpDlg != nullptr) m_pHelpDlg->close();
}

// Page 2 in language "en" gives a file name ending in lmxHelpScreen2_en.png. The path is relative;
// showPage passes it through DeviceFile.
QString DVRFpHelp::PicturePath(int page, const QString& language) {
  return QStringLiteral("Packages/Resources/DUI/Help_Images/lmxHelpScreen%1_%2.png").arg(page).arg(language);
}

// A set m_pHelpDlg marks the work as done, so Show can call this each time.
bool DVRFpHelp::initialize() {
  if (m_pHelpDlg != nullptr) return true;
  QWidget* loaded = SlotLoadDialog(QLatin1String(m_strHelpDlgUI), m_pParent, QLatin1String(m_strHelpDlg),
                                   QStringLiteral("lmx_opts"), QString(), QString());
  m_pHelpDlg = qobject_cast<QDialog*>(loaded);
  if (m_pHelpDlg == nullptr) {
    // A form whose top widget is not a QDialog is of no use here and is freed. The member is null
    // then, so the next Show loads again.
    delete loaded;
    return false;
  }
  m_pHelpDlg->setLayoutDirection(Qt::LeftToRight);
  // Loads the picture before the dialog is first made visible, so the first paint already has it.
  showPage(m_page);
  // The dialog base answers false without an input-device manager; the page works without one.
  ZtDlgBase::Initialize(m_pHelpDlg, ZTDLGINIT_Default);
  m_pHelpDlg->installEventFilter(this);
  // Ties each button name to the member that holds it and the method it runs, so that a single
  // loop finds, connects and filters them all. A button missing from the form leaves its member
  // null.
  const struct {
    const char* name;
    QPushButton** member;
    void (DVRFpHelp::*slot)();
  } buttons[] = {{"closeBtn", &m_pCloseBtn, &DVRFpHelp::CloseBtnSlot},
                 {"page1", &m_pPage1Btn, &DVRFpHelp::ChangeToPage1Slot},
                 {"page2", &m_pPage2Btn, &DVRFpHelp::ChangeToPage2Slot},
                 {"page3", &m_pPage3Btn, &DVRFpHelp::ChangeToPage3Slot}};
  for (const auto& b : buttons) {
    if (*b.member != nullptr) continue;
    *b.member = qobject_cast<QPushButton*>(SlotGetChildObject(m_pHelpDlg, QLatin1String(b.name)));
    if (*b.member == nullptr) continue;
    // Copied because the table is local to this call while the lambda lives on with the
    // connection.
    auto slot = b.slot;
    QObject::connect(*b.member, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    (*b.member)->installEventFilter(this);
  }
  setKeyboardLightsOnEnter();
  OptionsCommon::KeepCornersRound(m_pHelpDlg);
  // The form's empty label holds the buttons at the foot; the console's sheet would fill it black over
  // the picture.
  m_pHelpDlg->setStyleSheet(QStringLiteral(
      "QPushButton { border:1px solid Blue; color:White;background:#364F93; background-color:#364F93; }"
      " QLabel { background: transparent; }"));
  return true;
}

int DVRFpHelp::Show() {
  if (!initialize()) return 0;
  setKeyboardLightsOnEnter();
  CUtility::ResizeDlg(m_pHelpDlg);
  m_pHelpDlg->setVisible(true);
  m_pHelpDlg->raise();
  m_pHelpDlg->activateWindow();
  return 0;
}

RK_BOOL DVRFpHelp::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(Ostrel::AllOff);
  hid->ApplyLightTemplate(Ostrel::F1toF4On);
  hid->Apply();
  return 1;
}

void DVRFpHelp::showPage(int page) {
  if (m_pHelpDlg == nullptr) return;
  // Stored before the picture is loaded, so the page number follows the request even when the old
  // picture stays on show.
  m_page = page;
  const QPixmap picture(OptionsSystem::DeviceFile(PicturePath(page, CUtility::GetValidUserLanguage())));
  // A missing picture leaves the page before it in place.
  if (picture.isNull()) return;
  m_currentPixmap = picture;
  // The page is drawn for its picture's size: the buttons alone would shrink the dialog until the
  // picture cannot be read.
  m_pHelpDlg->setMinimumSize(m_currentPixmap.size());
  QPalette palette = m_pHelpDlg->palette();
  palette.setBrush(QPalette::All, m_pHelpDlg->backgroundRole(), QBrush(m_currentPixmap));
  m_pHelpDlg->setPalette(palette);
  m_pHelpDlg->update();
}

void DVRFpHelp::CloseBtnSlot() {
  if (m_pHelpDlg != nullptr) m_pHelpDlg->close();
}

bool DVRFpHelp::eventFilter(QObject* watched, QEvent* event) {
  // Draws the picture stretched to the dialog's present size, without keeping its proportions.
  // Returning true ends the event here; otherwise the dialog's own painting would follow and cover
  // the picture.
  if (watched == m_pHelpDlg && m_pHelpDlg != nullptr && event->type() == QEvent::Paint) {
    QPainter painter(m_pHelpDlg);
    painter.drawPixmap(
        0, 0, m_currentPixmap.scaled(m_pHelpDlg->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      // The page keys call showPage directly and so work even if the form lacks the page buttons.
      case Qt::Key_F1:
        showPage(1);
        return true;
      case Qt::Key_F2:
        showPage(2);
        return true;
      case Qt::Key_F3:
        showPage(3);
        return true;
      case Qt::Key_F4:
        CloseBtnSlot();
        return true;
      default:
        break;
    }
  } else if (event->type() == QEvent::WindowActivate && m_pCloseBtn != nullptr) {
    m_pCloseBtn->setFocus();
  }
  // Whatever was not handled above is offered to this filter first, and reaches the dialog base
  // only when it is declined.
  if (filter(watched, event, true)) return true;
  return ZtDlgBase::eventFilter(watched, event);
}
