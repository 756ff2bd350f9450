// KeypadTestHost.h: what the keypad and keyboard cases share: console input as the HID bridge posts
// it, waiting inside a modal run, and the device directory with its recording input-device manager.
#ifndef ZT_VKP_TESTS_KEYPADTESTHOST_H
#define ZT_VKP_TESTS_KEYPADTESTHOST_H

#include "ZtTesting/TempDir.h"

#include <QDateEdit>
#include <QRegularExpressionValidator>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

class QDialog;
class QWidget;

namespace keypadtest {

/// Classes of their own, each with its meta-object: the keyboard decides some kinds by exact class.
class DerivedValidator : public QRegularExpressionValidator {
  Q_OBJECT

 public:
  using QRegularExpressionValidator::QRegularExpressionValidator;
};
class DerivedDateEdit : public QDateEdit {
  Q_OBJECT

 public:
  using QDateEdit::QDateEdit;
};

/// The visible top-level dialog named `name`, or none.
QDialog* OpenDialog(const char* name);
/// Runs the event loop for `ms` (inside a modal run too).
void Wait(int ms);
/// A console key as the HID bridge posts it: to the focus widget (`fallback` without one), then
/// delivered.
void PostKey(int key, QWidget* fallback = nullptr);
/// A jog (or shuttle) step as the HID bridge posts it, then delivered.
void PostAxis(int axis, int value, QWidget* fallback = nullptr);
/// Runs `inside` once the dialog named `name` is open (closing it when a case fails to), then runs
/// `show`; its result.
int RunWhileOpen(const char* name, const std::function<void(QDialog*)>& inside,
                 const std::function<int()>& show);
/// The key-light requests since the last call.
QStringList TakeLights();
/// The light record of `key` with `colour` as the recording manager writes it.
QString Light(int key, int colour);

/// Loads the device directory's catalogue and leaves the running flag set.
class KeypadTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// The working directory becomes a device directory of its own; `file` under Packages/Views/LMX
  /// holds `form`, or is missing for an empty `form`.
  void UseForm(const char* file, const std::string& form);
  /// The catalogue without the input-device manager.
  void LoadWithoutInputDevices();
  void Load(const QString& catalogue);

  QString m_oldDir;
  zttest::TempDir m_dir{"keypad"};
};

}  // namespace keypadtest

#endif
