// SearchSelectDialogs.h: the search dialog's two pickers, of record types and of cameras. Each
// writes every change of its list's selection straight into the tab's structures, so Cancel keeps
// what was changed; OK only tells the tab to switch its filter to the custom entry.
#ifndef ZT_SEARCHDIALOG_SEARCHSELECTDIALOGS_H
#define ZT_SEARCHDIALOG_SEARCHSELECTDIALOGS_H

#include "LMXBasicDialog.h"
#include "SearchParameters.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QListWidget;

/// The record-type picker ("SearchTypeSelect"). Its rows are fixed by position: 0 locked clips,
/// then continuous, motion, alarm, manual, marks and analytics.
class SearchTypeSelectDialog : public LMXBasicDialog {
  Q_OBJECT
 public:
  explicit SearchTypeSelectDialog(QWidget* parent);

  /// Lends the tab's types (not owned) and shows them as the selection.
  void SetTypes(TypeSearchParameters* types);
  int getNumSelectedTypes() const;
  /// Appends the texts of the selected rows; the list's new length.
  int getSelectedTypes(QList<QString>& list) const;
  void updateListBox();
  bool initializeControls() override;
  /// Enter on the list toggles its current row.
  bool handleEnterButton(QObject* object, QEvent* event) override;
  /// OK, Cancel, Enter, + and - lit; false without an input-device manager.
  RK_BOOL setKeyboardLightsOnEnter() override;

  QListWidget* List() const { return _listBoxTypes; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void selectionChanged();

 private:
  QListWidget* _listBoxTypes = nullptr;
  TypeSearchParameters* _types = nullptr;
};

/// The camera picker ("SearchCameraSelect"): one row per camera name whose UDN has a parameter,
/// the rows matched to the UDNs by position.
class SearchCameraSelectDialog : public LMXBasicDialog {
  Q_OBJECT
 public:
  explicit SearchCameraSelectDialog(QWidget* parent);

  /// Lends the tab's names, UDNs and parameters (none owned); nothing happens when one is missing.
  void SetCameras(QStringList* names, QStringList* uids, QMap<QString, CameraSearchParameter*>* map);
  int getNumSelectedCameras() const;
  int getSelectedCameras(QList<QString>& list) const;
  /// The row of the one selected camera; -1 with none or several.
  int getSelectedCamera() const;
  void updateListBox();
  bool initializeControls() override;
  bool handleEnterButton(QObject* object, QEvent* event) override;
  RK_BOOL setKeyboardLightsOnEnter() override;

  QListWidget* List() const { return _listBoxAvailable; }

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void selectionChanged();

 private:
  QListWidget* _listBoxAvailable = nullptr;
  QStringList* _deviceNameList = nullptr;
  QStringList* _deviceUIDList = nullptr;
  QMap<QString, CameraSearchParameter*>* _deviceMap = nullptr;
};

#endif
