// DUIExportVideoDialog.h: the export video dialog "ExportVideoDlg": one camera's recordings on a
// timeline with a marked range, the range's dates and times, the camera's name, the duration and
// estimated size, the destination (disc or removable drive), the format and the disc check. The
// export plug-in makes it once and shows it for every export; Begin Export stores the job in the
// plug-in's model and hands it to the plug-in. GUI thread.
#ifndef ZT_EXPORTDIALOGS_DUIEXPORTVIDEODIALOG_H
#define ZT_EXPORTDIALOGS_DUIEXPORTVIDEODIALOG_H

#include "System/ExportManager.h"
#include "System/LMXEventFilter.h"
#include "System/WidgetMap.h"
#include "System/ZtAutoRef.h"
#include "System/ZtDlgBase.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class COnlineDeviceObj;
class CZtSearchData;
class CZtSearchDisplay;
class EstimationWorkerThread;
class ExportModel;
class ExportWorkerThread;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QEvent;
class QLabel;
class QPushButton;
class QTimeEdit;
class QWidget;
class StreamParameters;

class DUIExportVideoDialog : public ZtDlgBase, public LMXEventFilter {
  Q_OBJECT

 public:
  explicit DUIExportVideoDialog(QWidget* parent);
  ~DUIExportVideoDialog() override;
  DUIExportVideoDialog(const DUIExportVideoDialog&) = delete;
  DUIExportVideoDialog& operator=(const DUIExportVideoDialog&) = delete;

  /// A time range of a camera, its recordings searched an hour either side first.
  int Show(COnlineDeviceObj* device, QDateTime startUTC, QDateTime endUTC, QString eventUrn);
  /// The operator's current tile: the ten minutes from its frame, or the last ten of live video.
  int Show();
  /// The last ten minutes of a camera.
  int Show(COnlineDeviceObj* device);
  /// What another timeline shows, on its search data.
  int Show(CZtSearchDisplay* source);
  void SetModel(ExportModel* model) { m_model = model; }
  CZtSearchDisplay* SearchDisplay();
  /// The device of the recording at the timeline's selected instant; null without one.
  COnlineDeviceObj* getCurrentDevice();
  /// Obtained by name when still empty; the factory's exceptions pass to the caller.
  CExportManager* GetExportManager();

  bool eventFilter(QObject* object, QEvent* event) override;
  RK_BOOL setKeyboardLightsOnEnter() override;
  bool onJogUp(QObject* object) override;
  bool onJogDown(QObject* object) override;
  bool onShuttleUp(QObject* object) override;
  bool onShuttleDown(QObject* object) override;

 public slots:  // NOLINT(readability-redundant-access-specifiers): Qt's slot section
  void beginExport();
  void continueExport();
  void cancelDialog();
  void setStartEndDateTime();
  void play();
  void updateDateTime();
  void updateStart();
  void updateEnd();
  void updateEstimates();
  void updateSearchResults(bool done, int count);
  void handleFormatChange(int pos);
  void handleDestinationChange(int pos);

 protected:
  void customEvent(QEvent* event) override;

  void initialize();
  void SetUpShow();
  void setCamera(COnlineDeviceObj* device);
  void updateGraph(bool isStart);
  void updateEstimationResults();
  void DisplayInfoBar(const QString& key, float factor);
  /// The marked range of the timeline, earlier end first; both the selected instant when nothing
  /// is being marked.
  void Range(QDateTime* start, QDateTime* end);
  bool onJogShuttle(QObject* object);
  void CloseEntries();
  /// A short message of the text `key` on the information bar, in place of the previous one.
  void Notice(const char* key);
  // The base's modal show is not this dialog's: it shows itself, never modally.
  using ZtDlgBase::Show;

  WidgetMap m_Map;
  int m_infoBar;
  int m_infoPrepare;
  int m_infoNotice;
  QPushButton* m_BeginExportButton = nullptr;
  QPushButton* m_TimeButton = nullptr;
  QPushButton* m_PlayButton = nullptr;
  QPushButton* m_CancelButton = nullptr;
  QTimeEdit* m_StartTimeEdit = nullptr;
  QDateEdit* m_StartDateEdit = nullptr;
  QTimeEdit* m_EndTimeEdit = nullptr;
  QDateEdit* m_EndDateEdit = nullptr;
  QLabel* m_CameraLabel = nullptr;
  QLabel* m_DurationLabel = nullptr;
  QLabel* m_SizeLabel = nullptr;
  QComboBox* m_DestinationField = nullptr;
  QComboBox* m_FormatField = nullptr;
  QCheckBox* m_VerificationField = nullptr;
  // The form owns the timeline; it may go with the form before the dialog does.
  QPointer<CZtSearchDisplay> m_SearchGraph;
  int m_dateTimeLock = 0;
  ExportModel* m_model = nullptr;
  QPointer<QWidget> m_pHiddenDlg;
  bool m_forceEstimate = false;
  bool _attemptingExport = false;
  bool m_bLoadingDialog = false;
  // The camera's recordings are being searched, or the clips of the range estimated: Begin Export
  // is disabled for now, not for want of recordings.
  bool m_searching = false;
  bool m_estimating = false;
  int m_Result = 0;
  CZtAutoRef<CExportManager> m_pExportManager;
  QDateTime _playbackTime;
  COnlineDeviceObj* _playbackDevice = nullptr;
  COnlineDeviceObj* _playbackDeviceCopy = nullptr;
  CZtAutoRef<StreamParameters> _cameraStreamParameters;
  EstimationWorkerThread* _estimationThread = nullptr;
  ExportWorkerThread* _exportThread = nullptr;
  // The timeline's own search data, which it does not free; null once it took another's data,
  // which freed this one.
  CZtSearchData* m_ownSearchData = nullptr;
  bool m_closing = false;

  static bool m_bUserChoseDefaults;
  static int m_UserChosenDestination;
  static int m_UserChosenFormat;
};

#endif
