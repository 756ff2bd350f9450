// PreferencesDialog.h: the preferences dialog: the console's automatic login (on or off, the user,
// the timeout), kept in "autologin.xml" in the device directory. GUI thread.
#ifndef ZT_CONSOLEOPTIONS_PREFERENCESDIALOG_H
#define ZT_CONSOLEOPTIONS_PREFERENCESDIALOG_H

#include "System/LMXEventFilter.h"
#include "System/WidgetMap.h"
#include "System/ZtDlgBase.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

class LMXPreferencesDlg : public ZtDlgBase, public LMXEventFilter {
 public:
  static constexpr const char* kAutoLoginFile = "autologin.xml";
  static constexpr int kMinimumTimeout = 10;

  LMXPreferencesDlg();
  ~LMXPreferencesDlg() override;
  LMXPreferencesDlg(const LMXPreferencesDlg&) = delete;
  LMXPreferencesDlg& operator=(const LMXPreferencesDlg&) = delete;
  using ZtDlgBase::Initialize;

  /// Loads the form once; true when it is loaded.
  RK_BOOL Initialize();
  void handleOkButton();
  void handleCancelButton();

  /// The users of the device manager, sorted by character code.
  QStringList GetUserList();
  void FillUserComboBox(QComboBox* box);
  /// False, the outputs untouched, when the file cannot be read.
  static bool CurrentAutoLoginInfo(bool& enabled, QString& userName, int& timeout);
  void SaveAutoLoginInfo(const QString& userName, bool enabled, int timeout);
  void hideDlg();

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool handleF3Key(QObject* object) override;
  bool handleF4Key(QObject* object) override;

 private:
  void selectUser(const QString& userName);
  void showStored();

  WidgetMap m_pMap;
  QCheckBox* m_pEnableAutoLogin = nullptr;
  QComboBox* m_pComboAutoLoginUser = nullptr;
  QSpinBox* m_pAutoLoginTimeout = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  bool m_mayChange = false;
};

#endif
