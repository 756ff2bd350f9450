// VkpDlg.h: the numeric keypad: digit buttons that type into a line edit of another dialog, with
// OK keeping what was typed and Cancel clearing it.
#ifndef ZT_VKP_VKPDLG_H
#define ZT_VKP_VKPDLG_H

#include "System/ZtDlgBase.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

/// One keypad per call. GUI thread.
class VkpDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  static constexpr const char* VkpDlgUI = "LMXVirtualKeypad";
  static constexpr const char* DlgDlg = "virtualKeypad";
  static constexpr const char* stc_baseButtonName = "button";

  VkpDlg(QWidget* parent, QLineEdit* receiver);
  ~VkpDlg() override;
  VkpDlg(const VkpDlg&) = delete;
  VkpDlg& operator=(const VkpDlg&) = delete;

  bool eventFilter(QObject* object, QEvent* event) override;
  /// The keypad's form has no NTSC or PAL variant.
  void initializeUIFileName(RK_BUFFER uiFileNameBase) override;
  RK_BOOL setKeyboardLightsOnEnter() override;

  using ZtDlgBase::Show;
  /// Runs modally: the run's result, 0 when the form does not load.
  virtual RK_INT32 Show();

  /// Types `text` at the receiver's cursor, through its mask and validator.
  void forwardButtonClick(const QString& text);
  void forwardButtonClick(int n);

 public slots:
  void handleNumberButtonClick();
  void handleOkButton();
  void handleCancelButton();

 private:
  bool initializeControls();
  bool setWindowPosition();
  void activateDialog();

  QLineEdit* m_receiver = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QPushButton* button1 = nullptr;
  QPushButton* button2 = nullptr;
  QPushButton* button3 = nullptr;
  QPushButton* button4 = nullptr;
  QPushButton* button5 = nullptr;
  QPushButton* button6 = nullptr;
  QPushButton* button7 = nullptr;
  QPushButton* button8 = nullptr;
  QPushButton* button9 = nullptr;
  QPushButton* button0 = nullptr;
  bool m_activating = false;
};

#endif
