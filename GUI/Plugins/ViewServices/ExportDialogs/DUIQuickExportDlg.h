// DUIQuickExportDlg.h: the quick export dialog of the active tile: the export dialog, an event
// mark and a snapshot.
#ifndef ZT_EXPORTDIALOGS_DUIQUICKEXPORTDLG_H
#define ZT_EXPORTDIALOGS_DUIQUICKEXPORTDLG_H

/// Created by the export plug-in on first use. GUI thread.
class DUIQuickExportDlg {
 public:
  DUIQuickExportDlg() = default;
  void Show();
};

#endif
