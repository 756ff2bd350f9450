// AdminTabRecord.h: the record of the calls the administration dialog makes on its tabs, oldest
// first, with the answers saves and checks give to tabs that have no body of their own yet. The
// tabs note the dialog's calls in it; GUI thread.
#ifndef ZT_ADMINVIEW_ADMINTABRECORD_H
#define ZT_ADMINVIEW_ADMINTABRECORD_H

#include <QHash>
#include <QString>
#include <QStringList>

class IZtUIBase;
class QTabWidget;
class QWidget;

namespace admintabs {
/// The calls the tabs were given, oldest first, and the answers their saves and checks give
/// ("save <page>", "check <page>"; unnamed ones succeed). GUI thread.
struct Record {
  /// The most calls kept: a console that runs for months keeps only the newest.
  static constexpr qsizetype kMaxCalls = 4096;
  QStringList calls;
  QHash<QString, bool> answers;
  /// The calls noted since the last take.
  QStringList Take() {
    QStringList taken;
    taken.swap(calls);
    return taken;
  }
};
/// This library's record.
Record& TheRecord();
/// What a tab notes its calls with: the record of the library that made it, so that every copy of
/// the tab's code notes into the same one.
class Recorder {
 protected:
  /// Notes `event` in the record.
  void Report(const QString& event);
  /// The record's answer to `question`; `fallback` when it names none.
  bool Answer(const QString& question, bool fallback) const;

 private:
  Record* m_pRecord = &TheRecord();
};
/// Loads the form "<pageName>.ui" into `tabs` as a page of that name, with the form's title.
QWidget* LoadPage(IZtUIBase* ui, QTabWidget* tabs, const QString& pageName);
}  // namespace admintabs

#endif
