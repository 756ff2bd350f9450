// LMXDateTimeRangeDialog.h: the start and end date-time dialog, as the engine's utilities use it.
#ifndef ZT_GUIENGINE_LMXDATETIMERANGEDIALOG_H
#define ZT_GUIENGINE_LMXDATETIMERANGEDIALOG_H

#include "GuiEngineExport.h"

#include <QDateTime>
#include <QString>

#include <functional>

/// The range dialog (local times). Its class belongs to the dialogs' deliverable, which registers
/// how to make one; until it does, no dialog can be made.
class GUIENGINE_EXPORT LMXDateTimeRangeDialog {
 public:
  using Maker = std::function<LMXDateTimeRangeDialog*()>;

  virtual ~LMXDateTimeRangeDialog() = default;
  /// Prepares the dialog (loads its form the first time).
  virtual void Initialize() = 0;
  virtual void setTitle(const QString& title) = 0;
  virtual void setStartDateTime(const QDateTime& start) = 0;
  virtual void setEndDateTime(const QDateTime& end) = 0;
  /// Runs the dialog modally: non-zero when the operator accepts.
  virtual int Show() = 0;
  virtual QDateTime startDateTime() const = 0;
  virtual QDateTime endDateTime() const = 0;

  /// Registers how a parentless dialog is made (an empty maker: none can be).
  static void SetMaker(Maker maker);
  /// A new parentless dialog, owned by the caller, or none.
  static LMXDateTimeRangeDialog* Make();
};

#endif
