// CameraNumberDialog.h: the keypad dialogs of "DisplayCameraNumDlg": a camera number, or a camera
// number with a start date and time.
#ifndef ZT_GUIENGINE_CAMERANUMBERDIALOG_H
#define ZT_GUIENGINE_CAMERANUMBERDIALOG_H

#include "System/CameraNumberDlgPlugin.h"
#include "System/ZtDlgBase.h"

#include <QDateTime>
#include <QStringList>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

/// One dialog, built in code on the dialog base (keypad navigation, plus and minus, jog): the
/// number field "number" filled by the digit keys "key0" to "key9" and emptied from the end by
/// "clear", with the start editor "start" when asked for, and "ok" and "cancel". OK takes only a
/// number of at least 1; otherwise the dialog says so in "message" and stays open. The engine's
/// test script can answer it in place of the operator:
/// "answer <dialog name> [<number>] [<yyyy-MM-ddTHH:mm:ss>] OK|Cancel", the number typed on the
/// digit keys and the time set in the editor before the button is pressed. GUI thread.
class CCameraNumberDialog : public ZtDlgBase {
 public:
  /// The dialogs' object names, which the script's answers name.
  static constexpr const char* kNumberDialogName = "CameraNumberDlg";
  static constexpr const char* kNumberStartDialogName = "CameraNumberStartDlg";
  /// The digits the field takes: every such number fits an int.
  static constexpr int kMaxDigits = 9;

  /// A dialog over `parent` proposing `number` (none below 1) and, `withStart`, `start`.
  CCameraNumberDialog(QWidget* parent, bool withStart, int number, const QDateTime& start);
  ~CCameraNumberDialog() override;
  CCameraNumberDialog(const CCameraNumberDialog&) = delete;
  CCameraNumberDialog& operator=(const CCameraNumberDialog&) = delete;

  /// Modal, unless the script has an answer for this dialog; whether a number was confirmed.
  bool Run();
  /// Plays the words of a scripted answer on the open dialog (opening it when needed); an answer
  /// that leaves it open cancels it. Whether a number was confirmed.
  bool Answer(const QStringList& words);
  /// The confirmed values; the proposals until then.
  int Number() const { return m_number; }
  QDateTime Start() const { return m_start; }

 protected:
  /// Plus and minus on the start editor step the part of the time it shows selected.
  bool handlePlus(QObject* object) override;
  bool handleMinus(QObject* object) override;

 private:
  bool IsStartEditor(QObject* object) const;
  void TypeDigit(int digit);
  void Confirm();

  QLineEdit* m_numberEdit = nullptr;
  QDateTimeEdit* m_startEdit = nullptr;
  QLabel* m_message = nullptr;
  QPushButton* m_digitKeys[10] = {};
  QPushButton* m_clear = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  int m_number;
  QDateTime m_start;
  bool m_accepted = false;
};

/// The plug-in "DisplayCameraNumDlg": one dialog per question.
class CCameraNumberDialogPlugin : public ZtProcessWidePlugin<CCameraNumberDialogPlugin, IZtCameraNumberDlg> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_CAMERA_NUMBER_DLG); }
  QString GetPluginType() override { return QStringLiteral("Dialog"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool AskCameraNumber(QWidget* parent, int& number) override;
  bool AskCameraNumberAndStart(QWidget* parent, int& number, QDateTime& start) override;
};

#endif
