// AdminUserTab.cpp: the users page's plug-in side: its life cycle, its event filter, the events it
// posts to itself, the progress dialog of a list load and the lookup of a user's preferences.
#include "AdminUserTab.h"

#include "AdminUserNeighbours.h"
#include "AdminUserSysTab.h"
#include "ListViewItem.h"
#include "UserAutoLogin.h"

#include "System/GuiEvents.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtDlgBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

CAdminUserTab::CAdminUserTab() { setObjectName(QStringLiteral("CAdminUserTab")); }

CAdminUserTab::~CAdminUserTab() { delete m_model; }

QString CAdminUserTab::Text(const char* key) {
  return SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

void CAdminUserTab::FilterOn(QObject* widget) {
  if (widget != nullptr) widget->installEventFilter(this);
}

bool CAdminUserTab::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  switch (event->type()) {
    case QEvent::Show:
      // Several watched widgets may be shown before the first set-up runs: each posts, and the
      // handler runs the set-up once.
      if (!m_bInit) {
        QCoreApplication::postEvent(this, new CInitAdminTab());
      } else if (!m_pApplyBtn.isNull() && m_pCurUser != nullptr && m_pCurUser->GetUserUID() == -1) {
        m_pApplyBtn->setEnabled(true);
      }
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // The shell would close the dialog on Escape; on this page it does nothing.
      if (key == Qt::Key_Escape) return true;
      if (key == Qt::Key_Space && watched == m_pUserListView && m_pUserListView != nullptr)
        UserListViewCurrentChgd(m_pUserListView->currentItem());
      break;
    }
    case QEvent::ContextMenu:
      if (watched == m_pUserListView && m_pUserListView != nullptr) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // The event is in the list's own coordinates; rows are found in its viewport's, which
        // lie below the header (when shown) and inside the frame.
        const QPoint at = m_pUserListView->viewport()->mapFrom(m_pUserListView, menu->pos());
        UserListViewRClicked(m_pUserListView->itemAt(at), menu->globalPos(), 0);
      }
      break;
    default:
      break;
  }
  return false;
}

void CAdminUserTab::customEvent(QEvent* event) {
  if (!CUtility::IsRunning()) return;
  const int type = static_cast<int>(event->type());
  if (type == ZtGuiEvent::kAdminUpdateListViewItem) {
    // The event's own row is not used: the form still holds the current user, and the list must
    // show that one.
    if (m_pCurUser != nullptr && m_pUserListView != nullptr) {
      if (m_pCurUser->treeWidget() != nullptr) m_pCurUser->setSelected(true);
      m_pUserListView->setCurrentItem(m_pCurUser);
    }
  } else if (type == ZtGuiEvent::kAdminInitTab) {
    if (!m_bInit) {
      // Set before the pending events run: a further init event among them must find it set.
      m_bInit = true;
      QCoreApplication::processEvents();
      InitUserTab();
      LoadUsersSlot();
      m_reloadOnNextShow = false;
    } else if (m_reloadOnNextShow) {
      LoadUsersSlot();
      m_reloadOnNextShow = false;
    }
  }
}

void CAdminUserTab::InitProgressBar(int total) {
  if (total < 2) return;
  if (m_pProgressDlg.isNull() && !m_pUserDlg.isNull()) {
    QWidget* loaded =
        SlotLoadDialog(QStringLiteral("fDVRProgressDlgLocal.ui"), m_pUserDlg,
                       QStringLiteral("DVRProgressDlg"), QStringLiteral("admin"), QString(), QString());
    auto* dialog = qobject_cast<QDialog*>(loaded);
    if (dialog == nullptr) {
      delete loaded;  // NOLINT(cppcoreguidelines-owning-memory): not a dialog, of no use
      return;
    }
    ZtDlgBase binder(m_pUserDlg);
    if (binder.Initialize(dialog, ZTDLGINIT_MapWidgets) != 0) {
      resize(dialog);
      binder.updateChildPalettes(QColor(30, 95, 191));
      if (auto* frame = dialog->findChild<QFrame*>(QStringLiteral("dialogFrame"))) {
        LMXStyle::setColor(frame, QPalette::WindowText, QColor(255, 255, 0));
        frame->setFrameShape(QFrame::Box);
      }
    }
    m_pProgressDlg = dialog;
    m_pProgressBar = dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("userMsg")))
      message->setText(Text("LOADING_USERS_WAIT"));
    if (m_pProgressBar != nullptr) LMXStyle::setColor(m_pProgressBar, QPalette::Highlight, QColor(0, 255, 0));
  }
  if (m_pProgressDlg.isNull()) return;
  m_pProgressDlg->setModal(true);
  if (m_pProgressBar != nullptr) {
    m_pProgressBar->setRange(0, total);
    m_pProgressBar->setValue(1);
  }
  m_pProgressDlg->show();
  QCoreApplication::processEvents();
  m_barEventsRun.start();
}

void CAdminUserTab::UpdateProgressBar(int done) {
  if (m_pProgressDlg.isNull() || m_pProgressDlg->isHidden()) return;
  bool last = true;
  if (m_pProgressBar != nullptr) {
    // A step paints the bar and runs the events: at every user, a large site's load spent more on
    // the bar than on its users. It steps when its shown twenty-fifth moves, a few
    // pixels of the bar, and at the last user.
    constexpr qint64 kSteps = 25;
    const qint64 total = m_pProgressBar->maximum();
    if (total > 0 && done < total &&
        qint64{done} * kSteps / total == qint64{m_pProgressBar->value()} * kSteps / total)
      return;
    last = done >= total;
    // The bar's own step repaints it at once, under the load. As Qt's ordinary update the value is
    // painted at the next run of the events, and those come at most once a screen frame but at the
    // last step: a value the next one replaced within the frame was never on the screen.
    m_pProgressBar->setUpdatesEnabled(false);
    m_pProgressBar->setValue(done);
    m_pProgressBar->setUpdatesEnabled(true);
  }
  constexpr qint64 kFrameMs = 16;
  if (!last && m_barEventsRun.isValid() && m_barEventsRun.elapsed() < kFrameMs) return;
  QCoreApplication::processEvents();
  m_barEventsRun.start();
  // The load set one wait cursor; pushing one per user would leave all but one behind.
  if (QApplication::overrideCursor() != nullptr) {
    QApplication::changeOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
}

void CAdminUserTab::HideProgressBar() {
  if (!m_pProgressDlg.isNull() && !m_pProgressDlg->isHidden()) m_pProgressDlg->hide();
}

void CAdminUserTab::UpdateSysTabUserList() { NotifySysTabUserList(); }

void CAdminUserTab::UpdateAutoLoginUser(CUserTreeItem* user, const QString& newName) {
  if (m_model == nullptr || user == nullptr) return;
  int enabled = 0;
  QString userName;
  int timeout = 0;
  m_model->CurrentAutologinInfor(enabled, userName, timeout);
  if (user->GetUserName() == userName) m_model->SaveAutoLoginInfo(newName, enabled != 0, timeout);
}

bool CAdminUserTab::FindUserNameTag(QDomElement* elem, const QString& name) {
  if (elem == nullptr) return false;
  bool found = false;
  CHeldPlugin<IZtXmlParser> parser("XMLParser");
  try {
    // The parser's find matches the start element itself, so each sibling is tried in turn.
    QDomElement working = *elem;
    while (parser && !working.isNull()) {
      QDomElement user;
      if (parser->FindElement(QStringLiteral("User"), working, user, 1, 0) == 0 || user.isNull()) break;
      if (parser->GetAttribute(user, QStringLiteral("name")) == name) {
        *elem = user;
        found = true;
        break;
      }
      const QDomNode next = user.nextSibling();
      if (next.isNull() || !next.isElement()) break;
      working = next.toElement();
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return found;
}

ZT_GUI_PLUGIN_ENTRY(CAdminUserTab)
