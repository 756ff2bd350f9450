// MotionConfirmView.h: the motion confirmation "DUIMotionConfirm": two check boxes (motion, analytics)
// with OK and Cancel, written to the tile that is active when the operator confirms.
#ifndef ZT_MOTIONCONFIRM_MOTIONCONFIRMVIEW_H
#define ZT_MOTIONCONFIRM_MOTIONCONFIRMVIEW_H

#include "System/DUIMotionConfirm.h"

#include <memory>

class QCheckBox;
class QDialog;
class QPushButton;
class WidgetMap;

class CMotionConfirmView;
using CMotionConfirmViewBase = ZtProcessWidePlugin<CMotionConfirmView, CDUIMotionConfirm, ZtTearDown::AtZero>;

class CMotionConfirmView : public CMotionConfirmViewBase {
  Q_OBJECT

 public:
  static const char* const m_strDUIMotionConfirmUI;
  static const char* const m_strDUIMotionConfirmName;
  static const char* const m_strOkButton;
  static const char* const m_strCancelButton;
  static const char* const m_strMotionCheckBx;
  static const char* const m_strAnalyticsCheckBx;

  CMotionConfirmView();
  ~CMotionConfirmView() override;
  CMotionConfirmView(const CMotionConfirmView&) = delete;
  CMotionConfirmView& operator=(const CMotionConfirmView&) = delete;

  QString GetPluginName() override { return QStringLiteral("DUIMotionConfirm"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Builds the dialog from its form, hidden.
  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  bool eventFilter(QObject* object, QEvent* event) override;
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void ShowDlg() override;
  void HideDlg() override;

  void UpdateKeyBoardBtns();

  /// For the tests: the dialog as loaded (none before Initialize or without its form).
  QDialog* Dialog() const { return m_pMotionConfirmDlg; }

 public slots:
  void MsgOkButton();
  void MsgCancelButton();

 private:
  std::unique_ptr<WidgetMap> m_pMap;
  QDialog* m_pMotionConfirmDlg = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QCheckBox* m_pMotionCheckBx = nullptr;
  QCheckBox* m_pAnalyticsCheckBx = nullptr;
};

#endif
