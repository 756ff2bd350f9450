// DUIExportVideoDialog.h: the export video dialog the export plug-in shows: a camera, a range on
// its timeline, the destination and the format of one export.
#ifndef ZT_EXPORTDIALOGS_DUIEXPORTVIDEODIALOG_H
#define ZT_EXPORTDIALOGS_DUIEXPORTVIDEODIALOG_H

#include <QDateTime>
#include <QDialog>
#include <QString>

class CExportManager;
class COnlineDeviceObj;
class CZtSearchDisplay;
class ExportModel;

/// The dialog, reused for every export; bound to the plug-in's model. GUI thread.
class DUIExportVideoDialog : public QDialog {
 public:
  explicit DUIExportVideoDialog(QWidget* parent);

  /// A device and a range, with the event that found it.
  int Show(COnlineDeviceObj* device, QDateTime startUTC, QDateTime endUTC, QString eventUrn);
  /// The current tile's camera.
  int Show();
  int Show(COnlineDeviceObj* device);
  /// A camera on another timeline, sharing its data.
  int Show(CZtSearchDisplay* display);
  void SetModel(ExportModel* model);
  CZtSearchDisplay* SearchDisplay();
  COnlineDeviceObj* getCurrentDevice();
  CExportManager* GetExportManager();
};

#endif
