// AdminTabs.h: what the administration's tabs share: the library's record of the tabs' calls
// (admintabs::Record), which answers saves and checks as the record says, and the loading of a
// tab's page from its own form.
#ifndef ZT_ADMINVIEW_ADMINTABS_H
#define ZT_ADMINVIEW_ADMINTABS_H

#include "AdminTabRecord.h"
#include "DUIAdminSysTab.h"
#include "DvrMonitorModel.h"
#include "LMXAdminMonitorTab.h"
#include "LMXTabBase.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class QPushButton;
class QTabWidget;
class QWidget;
class WidgetMap;

#endif
