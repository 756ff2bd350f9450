// OptionsCommon.cpp: what the option dialogs share.
#include "OptionsCommon.h"

#include "System/DataStore.h"
#include "System/GuiMessages.h"
#include "System/LMXStyle.h"
#include "System/LMXEventFilter.h"
#include "System/MsgLogger.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ZtMessageBox.h"
#include "System/ZtDlgBase.h"
#include "System/ZtTrans.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace OptionsCommon {

// The key doubles as the fallback: a failed lookup and a lookup that yields an empty text both
// give `key` back, so a missing translation shows as its key and not as a blank label.
QString Tr(const QString& key) {
  QString text;
  return CZtTrans::Instance()->GetText(key, &text) && !text.isEmpty() ? text : key;
}

namespace {

// An event filter that rounds its window's corners again after a resize. It is a child of the
// window and goes with it. The class has no Q_OBJECT, so findChild tells it from other QObjects by
// its object name alone; that name must stay unique among the window's direct children.
class CornerMask : public QObject {
 public:
  explicit CornerMask(QWidget* window) : QObject(window) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    // The cast holds because the constructor installs the filter on a widget and on nothing else.
    // Returning false lets the resize go on to the window.
    if (event->type() == QEvent::Resize) LMXStyle::roundCorners(static_cast<QWidget*>(object));
    return false;
  }
  static constexpr const char* kName = "optionsCornerMask";
};

}  // namespace

// The search stops at direct children so that the mask of a nested widget does not count as this
// window's own.
void KeepCornersRound(QWidget* window) {
  if (window == nullptr) return;
  LMXStyle::roundCorners(window);
  // Once per window, however often its dialog binds it.
  if (window->findChild<CornerMask*>(QLatin1String(CornerMask::kName), Qt::FindDirectChildrenOnly) == nullptr)
    new CornerMask(window);  // NOLINT(cppcoreguidelines-owning-memory): a child of the window
}

bool MayChangeSettings() {
  return CDataStore::Instance()->CheckAccess(QLatin1String(kSysCfgSetRight), QString(), QString());
}

namespace {

// `utf8` is a named local so that the pointer given to MfiMsg stays valid until this function
// returns. No message object gives an empty string.
QString MessageText(RK_UINT32 id, const QString& arg) {
  const QByteArray utf8 = arg.toUtf8();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, utf8.constData());
  if (text == nullptr) return QString();
  std::string words;
  {
    // The block ends the evaluator's life before the text is released below.
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

}  // namespace

bool AskReboot(const QString& textKey) {
  // Only the first button's code, 1024, counts as a yes; any other answer returns false with
  // nothing logged and the exit code untouched.
  const int answer = ZtMessageBox::information(nullptr, Tr(QStringLiteral("ADMIN_REBOOT_TITLE")), Tr(textKey),
                                               Tr(QStringLiteral("DLG_REBOOT")),
                                               Tr(QStringLiteral("DLG_UNDO")), QString(), 0, -1);
  if (answer != kFirstButton) return false;
  LogRebootAndExit();
  return true;
}

// Asks nothing itself: a caller other than AskReboot must already have the operator's consent. The
// message carries the user name from the store's preferences and is logged before the exit code is
// set.
void LogRebootAndExit() {
  CDataStore* store = CDataStore::Instance();
  CMsgLogger::Instance()->LogText(MessageText(MSG_INFO_USER_LOGOFF_1, store->GetPreferences()->GetUserName()),
                                  0);
  store->SetExitCode(kRebootExitCode);
}

// Unlike Tr, this falls back to a ready sentence and not to the key, since the same text goes to
// both the log and the operator.
void ShowChangeFailed(const QString& textKey, const QString& fallback) {
  QString text;
  if (!CZtTrans::Instance()->GetText(textKey, &text) || text.isEmpty()) text = fallback;
  CMsgLogger::Instance()->LogText(text, 1);
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), text, QStringLiteral("OK"));
}

bool ClickButton(QAbstractButton* button) {
  if (button == nullptr) return true;
  button->setFocus(Qt::OtherFocusReason);
  // animateClick releases the button from a timer, so the clicked handler runs after this function
  // has returned.
  button->animateClick();
  return true;
}

bool StepComboList(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || watched == nullptr) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  // QComboBoxListView is a private class of Qt, so it can be recognised only by its class name.
  if (qstrcmp(watched->metaObject()->className(), "QComboBoxListView") != 0) return false;
  auto* view = qobject_cast<QAbstractItemView*>(watched);
  if (view == nullptr) return true;
  const QModelIndex current = view->currentIndex();
  // Up on row 0 asks for row -1, which is an invalid index: the selection stays, yet the key is
  // consumed. Without a current row the sibling is invalid too.
  const QModelIndex next = current.sibling(current.row() + (key == Qt::Key_Up ? -1 : 1), 0);
  if (next.isValid() && next.row() >= 0 && next.column() >= 0 && next.model() != nullptr)
    view->setCurrentIndex(next);
  return true;
}

bool FilterOkCancelDialog(ZtDlgBase& dialog, LMXEventFilter& keys, QWidget* form, QWidget* cancelButton,
                          QObject* watched, QEvent* event) {
  // Moving the focus does not consume the activation; the event still runs through the steps
  // below.
  if (event->type() == QEvent::WindowActivate && cancelButton != nullptr) cancelButton->setFocus();
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F3) return dialog.handleF3Key(watched);
    if (key == Qt::Key_F4) return dialog.handleF4Key(watched);
  }
  if (StepComboList(watched, event)) return true;
  // The qualified call is essential: a plain dialog.eventFilter would reach the dialog's override,
  // which calls this function, and recurse without end. The base sees the event only if `keys`
  // leaves it.
  const bool consumed = keys.filter(watched, event, true) || dialog.ZtDlgBase::eventFilter(watched, event);
  if (consumed && form != nullptr) form->update();
  return consumed;
}

// A function key whose handler returns false falls through to `keys` and the base here, whereas
// FilterOkCancelDialog returns the handler's answer at once.
bool FilterApplyOkCancelDialog(ZtDlgBase& dialog, LMXEventFilter& keys, QWidget* form, QObject* watched,
                               QEvent* event) {
  if (StepComboList(watched, event)) return true;
  bool consumed = false;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F2) consumed = dialog.handleF2Key(watched);
    if (key == Qt::Key_F3) consumed = dialog.handleF3Key(watched);
    if (key == Qt::Key_F4) consumed = dialog.handleF4Key(watched);
  }
  if (!consumed) {
    consumed = keys.filter(watched, event, true) || dialog.ZtDlgBase::eventFilter(watched, event) != 0;
    if (consumed && form != nullptr) form->update();
  }
  return consumed;
}

}  // namespace OptionsCommon
