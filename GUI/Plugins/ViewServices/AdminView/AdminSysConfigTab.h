// AdminSysConfigTab.h: the system-configuration tab object the administration dialog holds. The
// dialog gives it no page, so leaving a page it is asked about is always allowed.
#ifndef ZT_ADMINVIEW_ADMINSYSCONFIGTAB_H
#define ZT_ADMINVIEW_ADMINSYSCONFIGTAB_H

#include <QObject>

class CAdminSysConfigTab : public QObject {
 public:
  /// True when the page may be left: without a page there is nothing to save.
  virtual bool CheckToSaveSysConfigProperties(bool /*reload*/) { return true; }
};

#endif
