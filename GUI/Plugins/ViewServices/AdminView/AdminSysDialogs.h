// AdminSysDialogs.h: the dialogs of the system configuration tab: the register-devices dialog
// (the system manager's key registration window and the keys of devices it has not registered),
// the recorder association view (the online cameras grouped by the recorder that records them),
// the advanced options (sound on device notifications, splash screen, use of the system manager)
// and the list of renderer plug-ins. Each is built on first use and kept. GUI thread.
#ifndef ZT_ADMINVIEW_ADMINSYSDIALOGS_H
#define ZT_ADMINVIEW_ADMINSYSDIALOGS_H

#include "System/ZtUIBase.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class CRegisterDeviceDlg : public QObject, public IZtUIBase {
 public:
  /// The rights of the registration window and of accepting keys, besides the right to read them.
  static constexpr const char* kKeyWindowRight =
      "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetKeyRegWinState";
  static constexpr const char* kKeyAcceptRight =
      "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetKeyAcceptState";

  CRegisterDeviceDlg() = default;
  ~CRegisterDeviceDlg() override;
  CRegisterDeviceDlg(const CRegisterDeviceDlg&) = delete;
  CRegisterDeviceDlg& operator=(const CRegisterDeviceDlg&) = delete;

  /// Builds the dialog on first use, fills it and runs it modally.
  void Initialize(QWidget* parent);
  void InitControls();
  void DevListViewCurChgd();
  void RegStateSlot(int index);
  void RegButtonSlot();
  void OKButtonSlot();

  QDialog* Dialog() const { return m_pDlg; }

 private:
  bool build(QWidget* parent);

  bool m_bInit = false;
  // The dialog is a window of its parent, which may take it first.
  QPointer<QDialog> m_pDlg;
  QTreeWidget* m_pDevList = nullptr;
  QComboBox* m_pStateCB = nullptr;
  QPushButton* m_pRegBtn = nullptr;
  QGroupBox* m_pDevBox = nullptr;
  QPushButton* m_pOkBtn = nullptr;
  QString m_strOpenQuestion;
  QString m_strCloseQuestion;
};

class CNVRAssocDlg : public QObject, public IZtUIBase {
 public:
  CNVRAssocDlg() = default;
  ~CNVRAssocDlg() override;
  CNVRAssocDlg(const CNVRAssocDlg&) = delete;
  CNVRAssocDlg& operator=(const CNVRAssocDlg&) = delete;

  /// Builds the dialog on first use, fills it and shows it without blocking.
  void Initialize(QWidget* parent);
  void InitControls();
  /// The recorder row of `udn`, or null.
  QTreeWidgetItem* FindNVRFolder(const QString& udn) const;
  void RefreshButtonSlot() { InitControls(); }
  void OKButtonSlot();

  QDialog* Dialog() const { return m_pDlg; }
  QTreeWidget* List() const { return m_pList; }

 private:
  // The dialog is a window of its parent, which may take it first.
  QPointer<QDialog> m_pDlg;
  QTreeWidget* m_pList = nullptr;
  QPushButton* m_pRefreshBtn = nullptr;
  QPushButton* m_pOkBtn = nullptr;
};

/// The renderer plug-ins by name and display text, built once.
class CRendererSelection : public QObject, public IZtUIBase {
 public:
  CRendererSelection() = default;
  ~CRendererSelection() override = default;
  CRendererSelection(const CRendererSelection&) = delete;
  CRendererSelection& operator=(const CRendererSelection&) = delete;

  void CreateRendererList();
  /// Finds the combo `comboName` under `dialog` once and fills it; its choice goes to `receiver`'s
  /// slot "RendererComboBoxChged(int)".
  void InitComboBox(QWidget* dialog, QObject* receiver, const QString& comboName);
  int SetRendererEntry(const QString& name);
  void SetCurrentRenderer(const QString& name);
  QString GetRendererEntry(int index);
  QString GetCurrentRenderer() const;
  QStringList Names() const { return m_rendererArray; }
  QStringList Texts() const { return m_rendererTrArray; }

 private:
  QComboBox* m_pComboBox = nullptr;
  bool m_bCreatedRendererList = false;
  QStringList m_rendererArray;
  QStringList m_rendererTrArray;
};

class CSysAdvancedDlg : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  CSysAdvancedDlg() = default;
  ~CSysAdvancedDlg() override;
  CSysAdvancedDlg(const CSysAdvancedDlg&) = delete;
  CSysAdvancedDlg& operator=(const CSysAdvancedDlg&) = delete;

  /// Builds the dialog on first use, loads the stored values and shows it without blocking.
  void Initialize(QWidget* parent);
  void OKButtonSlot();
  void CancelButtonSlot();

  QDialog* Dialog() const { return m_pDlg; }
  CRendererSelection& Renderers() { return m_RenderSelection; }

 public slots:
  /// Nothing stores a renderer choice.
  void RendererComboBoxChged(int /*index*/) {}

 private:
  // The dialog is a window of its parent, which may take it first.
  QPointer<QDialog> m_pDlg;
  QPushButton* m_pOkBtn = nullptr;
  QPushButton* m_pCancelBtn = nullptr;
  QCheckBox* m_pDeviceNotification = nullptr;
  QCheckBox* m_pSplashScreen = nullptr;
  QComboBox* m_pUseDM = nullptr;
  QComboBox* m_pStyle = nullptr;
  CRendererSelection m_RenderSelection;
};

#endif
