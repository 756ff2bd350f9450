// DevicePanel.h: what every device property panel of the devices tab shares: the tab, its type
// stack in which the panel finds its widgets, and the administration dialog's Apply button.
#ifndef ZT_ADMINDEVICES_DEVICEPANEL_H
#define ZT_ADMINDEVICES_DEVICEPANEL_H

#include "System/ZtUIBase.h"

#include <QObject>
#include <QString>
#include <QWidget>

class CAdminDevicesTab;
class COnlineDeviceObj;
class QPushButton;

/// The access tokens of a panel's configuration: "urn:schemas-varno-com#action#" followed by
/// device type, service and action.
inline QString DeviceToken(const char* deviceServiceAction) {
  return QStringLiteral("urn:schemas-varno-com#action#") + QLatin1String(deviceServiceAction);
}

/// Whether the session store files the device's type under the kind `className`.
bool IsDeviceTypeOf(const COnlineDeviceObj* device, const char* className);

/// GUI thread. Constructed and destroyed with the tab, attached once (`SetParentWidget`), its page
/// bound once by the panel's page set-up; widgets a form lacks stay unbound and are skipped.
class CDevicePanel : public QObject, public IZtUIBase {
 public:
  CDevicePanel() : QObject(nullptr) {}
  ~CDevicePanel() override = default;
  CDevicePanel(const CDevicePanel&) = delete;
  CDevicePanel& operator=(const CDevicePanel&) = delete;

  void SetParentWidget(CAdminDevicesTab* tab, QWidget* typeStack) {
    m_pAdminDeviceTab = tab;
    m_pTypeStack = typeStack;
  }

 protected:
  /// Binds `member` to the type stack's widget of that object name, only while it is unbound.
  template <class T>
  void Bind(T*& member, const QString& name) {
    if (member == nullptr) member = qobject_cast<T*>(SlotGetChildObject(m_pTypeStack, name));
  }
  /// Binds as `Bind` does; true only when this call bound it, so that a page set up again
  /// connects nothing twice.
  template <class T>
  bool BindFirst(T*& member, const QString& name) {
    if (member != nullptr) return false;
    Bind(member, name);
    return member != nullptr;
  }
  /// The receiver of the change signals: the tab's QObject part.
  QObject* TabObject() const;

  CAdminDevicesTab* m_pAdminDeviceTab = nullptr;
  QWidget* m_pTypeStack = nullptr;
  QPushButton* m_pApplyBtn = nullptr;
};

/// A panel whose page comes later: nothing on its page is bound, its fill applies its rights to
/// the attribute area only, its save has nothing to write and answers true.
class CDeviceStubCtrls : public CDevicePanel {
 public:
  CDeviceStubCtrls(const char* setToken, const char* viewToken)
      : m_setToken(setToken), m_viewToken(viewToken) {}

 protected:
  void InitStubPage(QPushButton* pApplyBtn) { m_pApplyBtn = pApplyBtn; }
  bool InitStubCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) {
    return InitStubCtrls(pDevice, bInitCfg, m_setToken, m_viewToken);
  }
  bool InitStubCtrls(COnlineDeviceObj* pDevice, bool bInitCfg, const char* setToken, const char* viewToken);

 private:
  const char* m_setToken;
  const char* m_viewToken;
};

#endif
