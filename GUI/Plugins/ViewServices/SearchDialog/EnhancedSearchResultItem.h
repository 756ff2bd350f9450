// EnhancedSearchResultItem.h: one found recording as a row of the search dialog's results list,
// sorted by its real start and end instead of the texts shown.
#ifndef ZT_SEARCHDIALOG_ENHANCEDSEARCHRESULTITEM_H
#define ZT_SEARCHDIALOG_ENHANCEDSEARCHRESULTITEM_H

#include "SearchResults.h"

#include <QDateTime>
#include <QString>

class QTreeWidget;
class StreamParameters;

/// A result row: camera name, start and end in the console's display format (no end for a mark),
/// the translated record type and, in column 4, the lock icon the collector gives it. It owns the
/// copy of its recorder that the base row makes. GUI thread only.
class LMXEnhancedSearchResultItem : public CSearchResultsItem {
 public:
  enum SearchResultColumns {
    NameColumn = 0,
    StartColumn = 1,
    EndColumn = 2,
    TypeColumn = 3,
    LockedColumn = 4
  };

  /// `streamParams` is read here only; `localStart` and `localEnd` are already in local time. With a
  /// `parent` the row appends itself to it.
  LMXEnhancedSearchResultItem(QTreeWidget* parent, QString nvrUid, StreamParameters* streamParams,
                              QDateTime localStart, QDateTime localEnd);
  ~LMXEnhancedSearchResultItem() override = default;
  LMXEnhancedSearchResultItem(const LMXEnhancedSearchResultItem&) = delete;
  LMXEnhancedSearchResultItem& operator=(const LMXEnhancedSearchResultItem&) = delete;

  QDateTime LocalStart() const { return _start; }
  QDateTime LocalEnd() const { return _end; }
  QString EventUrn() const { return _eventUrn; }
  /// Writes the start and end in the console's display format as it is now (a mark shows no end).
  void ShowTimes();

  /// By the list's sort column: texts for the name and type, the instants for start and end (a mark
  /// sorts by its end though it shows none), locked before unlocked for column 4; false for no
  /// column.
  bool operator<(const QTreeWidgetItem& other) const override;

 private:
  QDateTime _start;
  QDateTime _end;
  QString _eventUrn;
};

#endif
