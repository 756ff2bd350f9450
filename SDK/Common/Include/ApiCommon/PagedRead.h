// PagedRead.h: the bounds of a listing read from a server page by page, and the check of each page's
// cursor, so that no server can page a client for ever or fill its memory.
#ifndef APICOMMON_PAGEDREAD_H
#define APICOMMON_PAGEDREAD_H

#include "ApiCommonExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace VarnoAPI {

/// What one listing may take in all: pages asked, items and items of one
/// page. The defaults are far above any installation's registry.
struct PageLimits {
  static constexpr unsigned long kDefaultPages = 1000;
  static constexpr unsigned long kDefaultItems = 100000;
  static constexpr unsigned long kDefaultItemsPerPage = 10000;
  unsigned long pages = kDefaultPages;
  unsigned long items = kDefaultItems;
  unsigned long itemsPerPage = kDefaultItemsPerPage;
};

/// One listing of one or more queries, each a first page and the pages its
/// cursors ("next") name. Every page read is handed to Page before its items
/// are used; once refused, the listing stays refused.
class APICOMMON_EXPORT PagedRead {
 public:
  explicit PagedRead(const PageLimits& limits = PageLimits()) : m_limits(limits) {}

  /// The next query of the listing begins: its cursor starts afresh.
  void NewQuery();
  /// The page just read, with `items` items and the cursor `next` its
  /// answer gave ("" or "0": the query's last page). False when the listing
  /// is refused: a page over its size, items over the total, a cursor that is
  /// no decimal number of 0 to 4294967295 or does not advance, or more pages
  /// than the bound; the page's items are then not to be used, except for a
  /// refusal of the pages to come, which Cut() tells apart.
  bool Page(std::size_t items, const std::string& next);
  /// Whether the query has another page, named by Next().
  bool More() const { return m_more; }
  const std::string& Next() const { return m_next; }
  bool Refused() const { return !m_why.empty(); }
  /// Why the listing was refused; empty while it is not.
  const std::string& Why() const { return m_why; }
  /// The refusal came after the page's items were found usable.
  bool Cut() const { return m_cut; }

 private:
  bool Refuse(const std::string& why, bool cut);

  PageLimits m_limits;
  unsigned long m_pages = 0;
  unsigned long m_items = 0;
  std::uint64_t m_cursor = 0;
  std::string m_next;
  bool m_more = false;
  bool m_cut = false;
  std::string m_why;
};

}  // namespace VarnoAPI

#endif
