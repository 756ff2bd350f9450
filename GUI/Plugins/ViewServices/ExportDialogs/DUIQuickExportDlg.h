// DUIQuickExportDlg.h: the quick export dialog "QuickExportDlg" of the active tile: the export
// video dialog, an event mark in the recording, or a snapshot onto the removable drive, from its
// buttons or from F1 to F4. The snapshot is taken on a worker thread, as writing to the drive can
// take a while.
#ifndef ZT_EXPORTDIALOGS_DUIQUICKEXPORTDLG_H
#define ZT_EXPORTDIALOGS_DUIQUICKEXPORTDLG_H

#include "System/RkTypes.h"
#include "System/ZtDlgBase.h"
#include "System/ThreadCleanup.h"

#include <QEvent>
#include <QObject>
#include <QThread>

class QPushButton;
class QWidget;

/// What a snapshot came to, as the dialog reports it.
enum SnapshotResult { Success = 0, Fail = 1, NoMount = 2, NoVideo = 3, NoImage = 4, NoSpace = 5 };

/// The end of a snapshot, posted by the snapshot thread to the dialog.
class SnapshotEvent : public QEvent {
 public:
  static constexpr int kType = 1427;
  explicit SnapshotEvent(SnapshotResult result = Fail)
      : QEvent(static_cast<QEvent::Type>(kType)), Result(result) {}
  SnapshotResult Result;
};

/// Saves the active tile's picture and posts a SnapshotEvent to `Receiver`, set before it starts.
class SnapshotThread : public CZtThread {
 public:
  QObject* Receiver = nullptr;
  /// The result of a tile's snapshot status; an unknown status is a failure.
  static SnapshotResult ResultOf(int status);

 protected:
  void run() override;
};

/// Made once by the export plug-in, without a parent, and shown again for every request. GUI
/// thread; the snapshot thread reports only by its event.
class DUIQuickExportDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  explicit DUIQuickExportDlg(QWidget* parent = nullptr);
  ~DUIQuickExportDlg() override;
  DUIQuickExportDlg(const DUIQuickExportDlg&) = delete;
  DUIQuickExportDlg& operator=(const DUIQuickExportDlg&) = delete;

  /// Loads the form on first use and shows the dialog modeless, idle again; 1.
  RK_INT32 Show();
  bool eventFilter(QObject* object, QEvent* event) override;
  RK_BOOL setKeyboardLightsOnEnter() override;

 public slots:  // NOLINT(readability-redundant-access-specifiers): Qt's slot section
  void goExport();
  void goMarkEvent();
  void goSnapshot();
  void goCancel();

 protected:
  void customEvent(QEvent* event) override;
  // The base's modal show is not this dialog's: it is always shown modeless.
  using ZtDlgBase::Show;

  QPushButton* m_ExportButton = nullptr;
  QPushButton* m_MarkEventButton = nullptr;
  QPushButton* m_SnapshotButton = nullptr;
  QPushButton* m_CancelButton = nullptr;
  SnapshotThread m_SnapshotThread;
  // The information bar's entry while a snapshot is taken.
  int m_Info;
  bool m_isBusy = false;
};

#endif
