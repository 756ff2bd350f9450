// ZtMessageBox.cpp: the static message boxes, forwarded to the console message box plug-in.
#include "System/ZtMessageBox.h"

#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtAutoRef.h"

namespace {

// The box for one call, released when the call returns; empty when the catalogue has none.
CZtAutoRef<ILMXMessageBox> Box() {
  // Stays null on each failing path, so callers have a single test to make, IsEmpty(), whether the
  // factory refused or threw.
  IZtPlugin* plugin = nullptr;
  try {
    // Built inside the try, so a CRkException from the record itself is logged like one from the
    // factory.
    GenericPluginParams params("LMXMessageBox", nullptr);
    if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1) plugin = nullptr;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // The factory may have written the pointer before it threw; it is not used after a failure.
    plugin = nullptr;
  }
  // The cast is unchecked and relies on the "LMXMessageBox" plug-in implementing ILMXMessageBox. A
  // null pointer is wrapped as well and makes the empty reference.
  return CZtAutoRef<ILMXMessageBox>(static_cast<ILMXMessageBox*>(plugin), 0);
}

// The shared path of the overloads that name their buttons by number. It returns what the plug-in
// answers, or 0 without showing anything when there is no box.
int Buttons(ILMXMessageBox::Kind kind, QWidget* parent, const QString& caption, const QString& text, int b0,
            int b1, int b2) {
  // The reference has to stay in a local: it keeps the box alive until ShowButtons has returned
  // its answer.
  CZtAutoRef<ILMXMessageBox> box = Box();
  if (box.IsEmpty() != 0) return 0;
  return box->ShowButtons(kind, parent, caption, text, b0, b1, b2);
}

// The same path for buttons given by their texts. The default and escape numbers go to the plug-in
// unchecked, and 0 again stands for no box.
int Texts(ILMXMessageBox::Kind kind, QWidget* parent, const QString& caption, const QString& text,
          const QString& t0, const QString& t1, const QString& t2, int def, int esc) {
  CZtAutoRef<ILMXMessageBox> box = Box();
  if (box.IsEmpty() != 0) return 0;
  return box->ShowTexts(kind, parent, caption, text, t0, t1, t2, def, esc);
}

}  // namespace

// This and the next three differ just in the kind they pass on. The parent, the texts and the
// button numbers go through unchanged, so a change in handling belongs in Buttons.
int ZtMessageBox::information(QWidget* parent, const QString& caption, const QString& text, int button0,
                              int button1, int button2) {
  return Buttons(ILMXMessageBox::Information, parent, caption, text, button0, button1, button2);
}
int ZtMessageBox::critical(QWidget* parent, const QString& caption, const QString& text, int button0,
                           int button1, int button2) {
  return Buttons(ILMXMessageBox::Critical, parent, caption, text, button0, button1, button2);
}
int ZtMessageBox::warning(QWidget* parent, const QString& caption, const QString& text, int button0,
                          int button1, int button2) {
  return Buttons(ILMXMessageBox::Warning, parent, caption, text, button0, button1, button2);
}
int ZtMessageBox::question(QWidget* parent, const QString& caption, const QString& text, int button0,
                           int button1, int button2) {
  return Buttons(ILMXMessageBox::Question, parent, caption, text, button0, button1, button2);
}

// The overloads with button texts follow the same pattern through Texts. Overload resolution picks
// them when the fourth argument is a string instead of a number.
int ZtMessageBox::information(QWidget* parent, const QString& caption, const QString& text,
                              const QString& button0Text, const QString& button1Text,
                              const QString& button2Text, int defaultButtonNumber, int escapeButtonNumber) {
  return Texts(ILMXMessageBox::Information, parent, caption, text, button0Text, button1Text, button2Text,
               defaultButtonNumber, escapeButtonNumber);
}
int ZtMessageBox::critical(QWidget* parent, const QString& caption, const QString& text,
                           const QString& button0Text, const QString& button1Text, const QString& button2Text,
                           int defaultButtonNumber, int escapeButtonNumber) {
  return Texts(ILMXMessageBox::Critical, parent, caption, text, button0Text, button1Text, button2Text,
               defaultButtonNumber, escapeButtonNumber);
}
int ZtMessageBox::warning(QWidget* parent, const QString& caption, const QString& text,
                          const QString& button0Text, const QString& button1Text, const QString& button2Text,
                          int defaultButtonNumber, int escapeButtonNumber) {
  return Texts(ILMXMessageBox::Warning, parent, caption, text, button0Text, button1Text, button2Text,
               defaultButtonNumber, escapeButtonNumber);
}
int ZtMessageBox::question(QWidget* parent, const QString& caption, const QString& text,
                           const QString& button0Text, const QString& button1Text, const QString& button2Text,
                           int defaultButtonNumber, int escapeButtonNumber) {
  return Texts(ILMXMessageBox::Question, parent, caption, text, button0Text, button1Text, button2Text,
               defaultButtonNumber, escapeButtonNumber);
}

// Does not go through Buttons because ShowTextBox takes no kind. It therefore repeats the check
// for a missing box and gives 0 in that case too.
int ZtMessageBox::textBox(QWidget* parent, const QString& caption, const QString& text, int button0,
                          int button1, int button2) {
  CZtAutoRef<ILMXMessageBox> box = Box();
  if (box.IsEmpty() != 0) return 0;
  return box->ShowTextBox(parent, caption, text, button0, button1, button2);
}
