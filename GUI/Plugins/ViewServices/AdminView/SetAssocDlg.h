// SetAssocDlg.h: the administration's device association dialog: every camera (or every audio
// device) of the session store's list in a tree of location folders with a check box each, the
// current association ticked; OK hands the ticked devices' UDNs back to the opener.
#ifndef ZT_ADMINVIEW_SETASSOCDLG_H
#define ZT_ADMINVIEW_SETASSOCDLG_H

#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class CListViewPairHndlr;
class COnlineDeviceObj;
class QDialog;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class CSetAssocDlg : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strSetAssocUI;
  static const char* const m_strSetAssocDlg;
  static const char* const m_strListView;
  static const char* const m_strOKButton;
  static const char* const m_strCancelButton;
  static const char* const m_strDevicesHeader;

  CSetAssocDlg();
  ~CSetAssocDlg() override;
  CSetAssocDlg(const CSetAssocDlg&) = delete;
  CSetAssocDlg& operator=(const CSetAssocDlg&) = delete;

  /// Runs the dialog modally for `deviceTab`, `assoc` ticked; OK hands the ticked devices to it when
  /// it is an IDeviceAssocReceiver, and to nobody otherwise. `*init` true asks for the tree to be
  /// rebuilt; it is set to false whenever the tree was rebuilt.
  void Initialize(QObject* deviceTab, QWidget* parent, QStringList assoc, bool audioDevice, bool* init);
  /// True when the dialog was loaded and is not hidden.
  bool IsAssocDlgShown() const;
  /// Rebuilds the tree from the session store's list, taking the list's mutex for each device only.
  /// `longestHold`, when given, receives the longest time the mutex was held at once.
  void InitListView(std::chrono::nanoseconds* longestHold = nullptr);
  /// The item of `device` under its folder (none when `pairs` is null): what the walk does for each
  /// device, with the list's mutex held. False when the device is not listed in this tree.
  static bool AddDeviceItem(QTreeWidget* tree, CListViewPairHndlr* pairs, COnlineDeviceObj* device,
                            bool audioDevice);
  QTreeWidget* ListView() const { return m_pListView; }
  QDialog* Dialog() const { return m_pSetAssocDlg; }
  void SetAudioDevice(bool audio) { m_bAudioDevice = audio; }

 public slots:
  void OKButtonSlot();
  void CancelButtonSlot();

 private:
  /// Ticks the leaves of `item` and its following siblings whose key is in `assoc`.
  void SetCurrentItem(QTreeWidgetItem* item, const QStringList& assoc);
  /// Appends the keys of the ticked leaves, in tree order.
  void RecurseLVForSel(QTreeWidgetItem* item, QStringList& list);

  CZtAutoRef<IZtPlugin> m_pTreeViewWidget;
  bool m_bAudioDevice = false;
  QObject* m_pDeviceTab = nullptr;
  QDialog* m_pSetAssocDlg = nullptr;
  QTreeWidget* m_pListView = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
};

#endif
