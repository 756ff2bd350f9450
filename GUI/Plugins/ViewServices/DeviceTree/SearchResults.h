// SearchResults.h: the results tree of a search of recorded material, its rows (one per clip or
// per event) and the tip that lists a row's details.
#ifndef ZT_DEVICETREE_SEARCHRESULTS_H
#define ZT_DEVICETREE_SEARCHRESULTS_H

#include "DeviceTreeView.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>

class StreamParameters;
class CSearchResultTip;

class CSearchResultsTree : public CTreeView {
 public:
  CSearchResultsTree(QWidget* parent, const char* name, Qt::WindowFlags flags, DRAG_TYPES nDragType)
      : CTreeView(parent, name, flags, nDragType) {}
  ~CSearchResultsTree() override;

  CSearchResultTip* m_pTip = nullptr;
};

/// A result row. It owns its recorder device object, which carries the result's stream parameters.
class CSearchResultsItem : public CTreeViewItem {
 public:
  static constexpr int kSearchRowType = kRowType + 1;
  static const char* const m_strLockPixmap;
  static const char* const m_strUnlockPixmap;
  static const char* const m_strAlarmSeverity0Png;
  static const char* const m_strAlarmSeverity1Png;
  static const char* const m_strAlarmSeverity2Png;
  static const char* const m_strAlarmSeverity3Png;

  /// A clip, in no tree yet.
  CSearchResultsItem(const QString& strNVRUID, const QString& strStartTime, const QString& strHiddenISODate,
                     const QString& strStopTime, const QString& duration, StreamParameters* pStreamParam);
  /// An event, appended to `parent`'s top level.
  CSearchResultsItem(QTreeWidget* parent, COnlineDeviceObj* pDevice, const QString& strAlarmName,
                     const QString& strStartTime, const QString& strHiddenISODate, int nSeverity,
                     const QString& strEventType, StreamParameters* pStreamParam, bool bHasAccess);
  ~CSearchResultsItem() override;

  static CSearchResultsItem* From(QTreeWidgetItem* item) {
    return item != nullptr && item->type() == kSearchRowType ? static_cast<CSearchResultsItem*>(item)
                                                             : nullptr;
  }

  void SetSeverity(int nSeverity, int nCol);
  void SetLockedIcon(StreamParameters* pStreamParam);
  bool operator<(const QTreeWidgetItem& other) const override;

  bool IsLocked() const { return m_bLocked; }
  void SetLocked(bool locked) { m_bLocked = locked; }
  void SetEndTime(const QString& t) { m_strEndTime = t; }
  QString GetEndTime() const { return m_strEndTime; }
  void SetStartTime(const QString& t) { m_strStartTime = t; }
  QString GetStartTime() const { return m_strStartTime; }
  bool IsVideoResult() const { return m_bVideoResult; }
  void SetSortList(int column, const QString& key) { m_sortList.insert(column, key); }
  QString GetSortListItem(int column) const { return m_sortList.value(column); }

 protected:
  /// A clip whose derived row writes every column's text itself: the camera's name and the event's
  /// text that the other clip form looks up for each row would only be overwritten.
  struct OwnTexts {};
  CSearchResultsItem(const QString& strNVRUID, StreamParameters* pStreamParam, OwnTexts /*tag*/);

 private:
  QString m_strEndTime;
  QString m_strStartTime;
  bool m_bVideoResult;
  QMap<int, QString> m_sortList;
  bool m_bLocked = false;
};

/// The tip of a results tree: shown when the pointer enters a row.
class CSearchResultTip : public QWidget {
  Q_OBJECT
 public:
  /// Where the tip's text goes instead of the screen (a test's look).
  using ShowSeam = std::function<void(const QString& text)>;

  CSearchResultTip(QWidget* parent, QTreeWidget* lv);
  void VideoSearchTip(CSearchResultsItem* pItem);
  void EventSearchTip(CSearchResultsItem* pItem);
  static void SetShowSeam(ShowSeam seam);

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void showTip(QTreeWidgetItem* lvItem);

 private:
  QString Label(QString& cached, const char* key);
  void Show(const QString& text);

  QTreeWidget* m_pTreeView;
  QString m_strCamera;
  QString m_strDevice;
  QString m_strNVR;
  QString m_strStartTime;
  QString m_strEndTime;
  QString m_strDuration;
  QString m_strFPS;
  QString m_strResolution;
  QString m_strUserComment;
};

#endif
