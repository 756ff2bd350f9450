// SearchResultBuilder.h: the streams a search of recorded video found, collected by camera and
// recorder while the answers arrive and handed out as one list when the search is over.
#ifndef ZT_GUIENGINE_SEARCHRESULTBUILDER_H
#define ZT_GUIENGINE_SEARCHRESULTBUILDER_H

#include "GuiEngineExport.h"
#include "System/ZtPtrList.h"

#include <QMap>
#include <QString>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class StreamParameters;

/// The found streams, keyed by camera UDN and then by recorder UDN, each with its start text.
/// `Add` takes a reference of its own to the stream before it returns, so the caller may drop its
/// reference at once; `Clear` and the destructor give them back. Equal entries are all kept: two
/// recorders may serve the same recording, and which one plays is the operator's choice. Any
/// thread; the add, build and clear calls exclude each other.
class GUIENGINE_EXPORT SearchResultBuilder {
 public:
  SearchResultBuilder() = default;
  ~SearchResultBuilder();
  SearchResultBuilder(const SearchResultBuilder&) = delete;
  SearchResultBuilder& operator=(const SearchResultBuilder&) = delete;

  /// Keeps `params`; a null stream is ignored.
  void Add(StreamParameters* params);
  /// A new list of every stream held, by camera UDN, then recorder UDN, then start text (in the
  /// order they came among equal starts); each listed stream carries one reference for the list's
  /// owner, who releases it (`ReleaseList`). Never null; the builder keeps what it holds.
  ZtPtrList<StreamParameters>* Build();
  /// Gives back every stream held.
  void Clear();
  /// The number of streams held.
  int Count() const { return _count.load(); }

  /// Releases every stream of a built list and deletes the list.
  static void ReleaseList(ZtPtrList<StreamParameters>* list);

 private:
  using Timed = std::vector<std::pair<std::string, StreamParameters*>>;
  // Not Qt's: a contended QMutex hands over inside Qt, where the race checker does not see it.
  std::mutex _mutex;
  QMap<QString, QMap<QString, Timed>> _params;

 public:
  /// Read without the lock: a count taken during an add lags by that one stream.
  std::atomic<int> _count{0};
};

#endif
