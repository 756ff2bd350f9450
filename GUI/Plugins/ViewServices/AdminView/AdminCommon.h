// AdminCommon.h: what the administration's sources share: how they ask the factory for a plug-in
// of another deliverable, the caption and buttons of their message boxes, their wait cursor, the
// row a list's context menu was asked on and whether a device is disabled.
#ifndef ZT_ADMINVIEW_ADMINCOMMON_H
#define ZT_ADMINVIEW_ADMINCOMMON_H

#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ZtPlugin.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QString>
#include <QTreeWidget>

/// The plug-in `name` with one reference for the caller, or null when it cannot be had; a framework
/// exception while it is made is logged and ends the request.
inline IZtPlugin* AdminGetPlugin(const char* name) {
  try {
    return CFactory::Instance()->GetPlugin(name);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}

namespace admincommon {
/// The message box buttons the administration asks with.
inline constexpr int kYes = 0x4000;
inline constexpr int kNo = 0x10000;
inline constexpr int kOk = 0x400;

/// The caption of the administration's message boxes.
inline const QString& Caption() {
  static const QString caption = QStringLiteral("Ostrel");
  return caption;
}

/// The wait cursor for the scope, put back on every way out of it.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

/// The row of `list` under `menu`, or null. The event's position counts from the list's frame;
/// rows count from below the header.
inline QTreeWidgetItem* RowAt(QTreeWidget* list, const QContextMenuEvent* menu) {
  QPoint pos = menu->pos();
  if (list->header() != nullptr && !list->header()->isHidden()) pos.setY(pos.y() - list->header()->height());
  return list->itemAt(pos);
}

/// Whether the operator disabled `device` ("1" or "true" in any case).
inline bool IsDisabled(const COnlineDeviceObj* device) {
  const QString value = device->GetAttribute(QStringLiteral("SYS_Disabled")).trimmed();
  return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
}  // namespace admincommon

#endif
