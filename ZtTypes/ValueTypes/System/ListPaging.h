// ListPaging.h: the paging state the lists carry with each page and the queries with each request.
#ifndef ZT_VALUETYPES_LISTPAGING_H
#define ZT_VALUETYPES_LISTPAGING_H

#include <string>

/// Where a page stands in the answer to a query: the query id with its
/// timeout, the next entry to ask for, the total number of entries, the page
/// size and the URI where the whole result lies. Plain data; the lists that
/// hold it check and write it.
struct ListPaging {
  std::string queryId;
  unsigned int timeout = 0;
  unsigned int nextEntry = 0;
  unsigned int totalEntries = 0;
  unsigned int maxEntries = 10;
  std::string resultURI;
};

/// Which page a query asks for: the id of the running query (empty for a
/// new one), the next entry and the page size. Plain data; the queries that
/// hold it write and read it.
struct QueryPaging {
  static constexpr unsigned int kPageSize = 10;
  std::string queryId;
  unsigned int nextEntry = 0;
  unsigned int maxEntries = kPageSize;
};

#endif
