// CamCtrlView.h: the camera control "VSrvDUICamCtrlPlugin": the focus and iris dialogs, whose plus and
// minus buttons move the lens while held, and the feedback panel of the keyboard's lens keys.
#ifndef ZT_CAMERACONTROL_CAMCTRLVIEW_H
#define ZT_CAMERACONTROL_CAMCTRLVIEW_H

#include "System/DUICamCtrlPlugin.h"
#include "System/ZtPtrList.h"

#include <QMutex>
#include <QObject>
#include <QString>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;

/// The feedback panel's filter: the keyboard's plus, minus and close keys and the shuttle.
class CDUICamCtrlFeedbackFilter : public QObject {
 public:
  void PlusButton();
  void MinusButton();
  void ZeroButton();
  void HideFeedback();
  bool eventFilter(QObject* object, QEvent* event) override;
};

class CCamCtrlView;
using CCamCtrlViewBase = ZtProcessWidePlugin<CCamCtrlView, CDUICamCtrlPlugin, ZtTearDown::AtZero>;

class CCamCtrlView : public CCamCtrlViewBase {
  Q_OBJECT

 public:
  static const char* const m_strDUIFocusCtrlUI;
  static const char* const m_strDUIFocusCtrlName;
  static const char* const m_strAutoFocusList;
  static const char* const m_strOkBtn;
  static const char* const m_strDUIIrisCtrlUI;
  static const char* const m_strDUIIrisCtrlName;
  static const char* const m_strAutoIrisList;
  static const char* const m_strOkIrisBtn;
  static const char* const m_strDUIFeedbackUI;
  static const char* const m_strDUIFeedbackName;
  static const char* const m_strDUIFeedbackPixmap;
  static const char* const m_strDUIFeedbackPlus;
  static const char* const m_strDUIFeedbackMinus;
  static const char* const m_strAutoFocusOn;
  static const char* const m_strAutoFocusOff;
  static const char* const m_strAutoIrisOn;
  static const char* const m_strAutoIrisOff;

  CCamCtrlView() = default;
  ~CCamCtrlView() override;
  CCamCtrlView(const CCamCtrlView&) = delete;
  CCamCtrlView& operator=(const CCamCtrlView&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvDUICamCtrlPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Loads the focus, the feedback and the iris dialog, each left hidden.
  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void UpdateKeyBoardBtns() override;
  void ShowFocusDlg() override;
  void ShowIrisDlg() override;
  void HideFocusDlg() override;
  void HideIrisDlg() override;
  bool eventFilter(QObject* object, QEvent* event) override;
  void Focus(int iNearFarStop) override;
  void Iris(int iOpenCloseStop) override;
  void ShowFeedbackDlg(bool bFocusFeedback) override;
  void HideFeedbackDlg() override;
  void ShowFeedbackDirection(bool bPlus) override;
  void ShowFeedbackControl(bool bFocusFeedback) override;
  void ShowFocusDirection(int direction) override;
  void ShowIrisDirection(int direction) override;
  bool FeedbackFocusShown() override { return m_bFocusPressed; }

  void FocusAuto(bool bOn);
  void IrisAuto(bool bOn);
  void LoadFocusDlg();
  void LoadIrisDlg();
  void LoadFeedbackDlg();

  /// For the tests: the dialogs as loaded (none before Initialize or without their forms).
  QDialog* FocusDialog() const { return m_pFocusDlg; }
  QDialog* IrisDialog() const { return m_pIrisDlg; }
  QDialog* FeedbackDialog() const { return m_pFeedbackDlg; }

 public slots:
  void PlusButtonSlot();
  void MinusButtonSlot();
  void ZeroButtonSlot();
  void OKFocusBtnSlot();
  void OKIrisBtnSlot();

 private:
  bool FocusDlgShowing() const;
  QDialog* LoadLensDlg(const char* form, const char* name);
  /// What the focus and the iris dialog have alike: the names of their auto list and OK button, the
  /// OK button's slot, the auto list's two labels, their pictures, and the members each fills.
  struct LensParts {
    const char* list;
    const char* ok;
    const char* okSlot;
    const char* on;
    const char* off;
    const char* plusIcon;
    const char* minusIcon;
    const char* picture;
    QComboBox** autoList;
    QPushButton** okButton;
    QLabel** pixmap;
    QPushButton** plus;
    QPushButton** minus;
    QString* onTr;
    QString* offTr;
    ZtPtrList<QWidget>* children;
  };
  /// Finds, filters and connects a lens dialog's parts and fills its auto list.
  void WireLensDlg(QDialog* dialog, const LensParts& parts);

  QDialog* m_pFocusDlg = nullptr;
  QComboBox* m_pAutoFocusList = nullptr;
  QLabel* m_pFocusPixmap = nullptr;
  QPushButton* m_pFocusPlus = nullptr;
  QPushButton* m_pFocusMinus = nullptr;
  QPushButton* m_pOkButton = nullptr;
  QDialog* m_pIrisDlg = nullptr;
  QComboBox* m_pAutoIrisList = nullptr;
  QLabel* m_pIrisPixmap = nullptr;
  QPushButton* m_pIrisPlus = nullptr;
  QPushButton* m_pIrisMinus = nullptr;
  QPushButton* m_pOkIrisButton = nullptr;
  QString m_strAutoFocusOnTr;
  QString m_strAutoFocusOffTr;
  QString m_strAutoIrisOnTr;
  QString m_strAutoIrisOffTr;
  QDialog* m_pFeedbackDlg = nullptr;
  QLabel* m_pFeedbackPixmap = nullptr;
  QLabel* m_pFeedbackPlus = nullptr;
  QLabel* m_pFeedbackMinus = nullptr;
  bool m_bFocusPressed = false;
  bool m_bIrisPressed = false;
  bool m_bFocusActive = false;
  bool m_bIrisActive = false;
  bool m_bFeedbackActive = false;
  QMutex m_lock;
  ZtPtrList<QWidget> m_pFocusDialogChildren;
  ZtPtrList<QWidget> m_pIrisDialogChildren;
  CDUICamCtrlFeedbackFilter* m_pFeedbackFilter = nullptr;
};

#endif
