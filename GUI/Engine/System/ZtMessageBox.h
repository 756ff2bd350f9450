// ZtMessageBox.h: static message-box calls that show the console message box. The box belongs to
// the administration's library, which the engine must not link: it is got from the factory as the
// plug-in "LMXMessageBox", so the engine depends only on the interface below.
#ifndef ZT_GUIENGINE_ZTMESSAGEBOX_H
#define ZT_GUIENGINE_ZTMESSAGEBOX_H

#include "GuiEngineExport.h"
#include "System/ZtPlugin.h"

#include <QString>

class QWidget;

/// The console message box as a plug-in: modal, the caption and the text, no icon difference
/// between the four kinds. Each call returns the code of the button that closed the box.
class ILMXMessageBox : public IZtPlugin {
 public:
  enum Kind { Information = 0, Critical = 1, Warning = 2, Question = 3 };
  /// One button per non-zero standard-button code.
  virtual int ShowButtons(Kind kind, QWidget* parent, const QString& caption, const QString& text,
                          int button0, int button1, int button2) = 0;
  /// One button per non-empty text (Ok, Cancel, Ok); a single Ok button when all three are empty.
  virtual int ShowTexts(Kind kind, QWidget* parent, const QString& caption, const QString& text,
                        const QString& button0Text, const QString& button1Text, const QString& button2Text,
                        int defaultButtonNumber, int escapeButtonNumber) = 0;
  /// The box with standard-button codes; -1 for all three shows it without any button, as a notice
  /// that stays while the console goes down. A box that cannot show one answers 0.
  virtual int ShowTextBox(QWidget* /*parent*/, const QString& /*caption*/, const QString& /*text*/,
                          int /*button0*/, int /*button1*/, int /*button2*/) {
    return 0;
  }
};

/// The engine's message boxes. Without the plug-in nothing is shown and the answer is 0 (no
/// button), which no caller takes for an accepted box.
class GUIENGINE_EXPORT ZtMessageBox {
 public:
  ZtMessageBox() = delete;

  static int information(QWidget* parent, const QString& caption, const QString& text, int button0,
                         int button1 = 0, int button2 = 0);
  static int critical(QWidget* parent, const QString& caption, const QString& text, int button0,
                      int button1 = 0, int button2 = 0);
  static int warning(QWidget* parent, const QString& caption, const QString& text, int button0,
                     int button1 = 0, int button2 = 0);
  static int question(QWidget* parent, const QString& caption, const QString& text, int button0,
                      int button1 = 0, int button2 = 0);

  static int information(QWidget* parent, const QString& caption, const QString& text,
                         const QString& button0Text, const QString& button1Text = QString(),
                         const QString& button2Text = QString(), int defaultButtonNumber = 0,
                         int escapeButtonNumber = -1);
  static int critical(QWidget* parent, const QString& caption, const QString& text,
                      const QString& button0Text, const QString& button1Text = QString(),
                      const QString& button2Text = QString(), int defaultButtonNumber = 0,
                      int escapeButtonNumber = -1);
  static int warning(QWidget* parent, const QString& caption, const QString& text, const QString& button0Text,
                     const QString& button1Text = QString(), const QString& button2Text = QString(),
                     int defaultButtonNumber = 0, int escapeButtonNumber = -1);
  static int question(QWidget* parent, const QString& caption, const QString& text,
                      const QString& button0Text, const QString& button1Text = QString(),
                      const QString& button2Text = QString(), int defaultButtonNumber = 0,
                      int escapeButtonNumber = -1);
  /// The box with standard-button codes as the plug-in's textBox shows it (-1, -1, -1: no button).
  static int textBox(QWidget* parent, const QString& caption, const QString& text, int button0, int button1,
                     int button2);
};

#endif
