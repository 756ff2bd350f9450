// SimpleListViewItem.h: a tree row that carries a device or a UID with a priority text; used by
// the camera-group dialog and by user administration. It holds no class-wide data, so each
// plug-in that uses it compiles its own copy.
#ifndef ZT_ADMINDEVICES_SIMPLELISTVIEWITEM_H
#define ZT_ADMINDEVICES_SIMPLELISTVIEWITEM_H

#include "System/RkTypes.h"

#include <QString>
#include <QTreeWidgetItem>

class COnlineDeviceObj;

/// Hidden also where a module's classes are otherwise shown for the sanitizers' type check: each
/// module's copy stays its own, and the alarm dialog exports a class of the same name.
class __attribute__((visibility("hidden"))) CSimpleListViewItem : public QTreeWidgetItem {
 public:
  /// The parent's last child, `strText` in column 0 and `strPriority` in column 1; the device is
  /// not owned.
  CSimpleListViewItem(QTreeWidgetItem* parent, const QString& strText, COnlineDeviceObj* pDevice,
                      const QString& strPriority);
  CSimpleListViewItem(QTreeWidgetItem* parent, const QString& strText, const QString& strUID,
                      const QString& strPriority);

  /// Case-insensitive by UTF-16 code units of the lower-cased texts, not by locale, so that the
  /// order is the same whatever language the console runs in.
  bool operator<(const QTreeWidgetItem& other) const override;

  COnlineDeviceObj* GetDevice() const { return m_pDevice; }
  void SetDevice(COnlineDeviceObj* pDevice) { m_pDevice = pDevice; }
  QString GetUID() const { return m_strUID; }
  void SetUID(const QString& uid) { m_strUID = uid; }
  QString GetMessage() const { return m_strMessage; }
  void SetMessage(const QString& message) { m_strMessage = message; }
  QString GetOrgPixmap() const { return m_strOrgPixmap; }
  void SetOrgPixmap(const QString& pixmap) { m_strOrgPixmap = pixmap; }
  QString GetPixmap() const { return m_strPixmap; }
  void SetPixmap(const QString& pixmap) { m_strPixmap = pixmap; }
  RK_INT32 GetDiagId() const { return m_DiagId; }
  void SetDiagId(RK_INT32 id) { m_DiagId = id; }

 private:
  COnlineDeviceObj* m_pDevice = nullptr;
  QString m_strUID;
  QString m_strMessage;
  QString m_strOrgPixmap;
  QString m_strPixmap;
  RK_INT32 m_DiagId = 0;
};

/// The ordering rule of the dialogs' rows, shared by every item class that sorts this way.
bool ZtLowerTextLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b);

#endif
