// LMXMessageBox.h: the operator console's message box: a modal dialog with a title line, a message
// and at most two answer keys, OK (F3) and Cancel (F4), each an icon button with its text beside
// it, the keys lit for the answers offered. The four kinds of box look the same.
#ifndef ZT_GUI_LMXMESSAGEBOX_H
#define ZT_GUI_LMXMESSAGEBOX_H

#include "System/ZtDlgBase.h"

#include <QString>

class QEvent;
class QFrame;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

class LMXMessageBox : public ZtDlgBase {
  Q_OBJECT

 public:
  /// Standard-button codes, as Qt's message box numbers them.
  static constexpr int kOk = 0x400;
  static constexpr int kYes = 0x4000;
  static constexpr int kNo = 0x10000;
  static constexpr int kRetry = 0x80000;
  static constexpr int kCancel = 0x400000;

  explicit LMXMessageBox(QWidget* parent);
  ~LMXMessageBox() override;
  LMXMessageBox(const LMXMessageBox&) = delete;
  LMXMessageBox& operator=(const LMXMessageBox&) = delete;

  /// One box for the call, one button per known standard-button code; the code of the button
  /// that closed it, 0 when none did or the box could not be shown.
  static int textBox(QWidget* parent, const QString& caption, const QString& text, int button0, int button1,
                     int button2);
  /// One button per non-empty text: the first answers Ok, the second Cancel, the third is never
  /// offered; three empty texts give the single Ok box. The default and escape numbers change
  /// nothing.
  static int textBox(QWidget* parent, const QString& caption, const QString& text, const QString& button0Text,
                     const QString& button1Text, const QString& button2Text, int defaultButtonNumber,
                     int escapeButtonNumber);
  static int information(QWidget* parent, const QString& caption, const QString& text, int button0,
                         int button1, int button2);
  static int information(QWidget* parent, const QString& caption, const QString& text,
                         const QString& button0Text, const QString& button1Text, const QString& button2Text,
                         int defaultButtonNumber, int escapeButtonNumber);
  static int critical(QWidget* parent, const QString& caption, const QString& text, int button0, int button1,
                      int button2);
  static int critical(QWidget* parent, const QString& caption, const QString& text,
                      const QString& button0Text, const QString& button1Text, const QString& button2Text,
                      int defaultButtonNumber, int escapeButtonNumber);
  static int warning(QWidget* parent, const QString& caption, const QString& text, int button0, int button1,
                     int button2);
  static int warning(QWidget* parent, const QString& caption, const QString& text, const QString& button0Text,
                     const QString& button1Text, const QString& button2Text, int defaultButtonNumber,
                     int escapeButtonNumber);
  static int question(QWidget* parent, const QString& caption, const QString& text, int button0, int button1,
                      int button2);
  static int question(QWidget* parent, const QString& caption, const QString& text,
                      const QString& button0Text, const QString& button1Text, const QString& button2Text,
                      int defaultButtonNumber, int escapeButtonNumber);

  using ZtDlgBase::Show;
  /// Loads the dialog on the first call, runs it modally and answers the code of the button that
  /// closed it (0 when none did, or when the form cannot be loaded). A test script's answer for the
  /// box is taken before the modal run.
  virtual int Show();
  virtual int Show(QString button0String, QString button1String, QString button2String, int button0Return,
                   int button1Return, int button2Return, bool floatDisplay);
  /// The window title, the title line and the message, applied by initializeControls.
  virtual void setCaption(QString caption);
  virtual void setTitle(QString title);
  virtual void setMessage(QString message);
  virtual bool initializeControls();

  bool eventFilter(QObject* object, QEvent* event) override;
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void handleOkButton();
  void handleCancelButton();

 private:
  // An "answer LMXMessageBox <OK|Cancel|button text>" line of the engine's test script answers the
  // box in place of the operator; whether there was one.
  bool AnswerFromScript();

  const char* _dialogName = "LMXMessageBox";
  int _resultCode = 0;
  bool _floatDisplay = true;
  QLabel* _titleLabel = nullptr;
  QLabel* _messageLabel = nullptr;
  QLabel* _okLabel = nullptr;
  QLabel* _cancelLabel = nullptr;
  QFrame* _dialogFrame = nullptr;
  QFrame* _okFrame = nullptr;
  QFrame* _cancelFrame = nullptr;
  QString _button0String;
  QString _button1String;
  QString _button2String;
  QString _titleString;
  QString _messageString;
  QString _captionString;
  int _button0Return = 0;
  int _button1Return = 0;
  int _button2Return = 0;
  QPushButton* _okButton = nullptr;
  QPushButton* _cancelButton = nullptr;
};

#endif
