// PagedRead.cpp: the bounds of a paged listing and the check of its cursors.
#include "ApiCommon/PagedRead.h"

namespace VarnoAPI {

namespace {

constexpr std::uint64_t kMaxCursor = 4294967295u;

// The cursor as a number: decimal digits only, at most kMaxCursor.
bool Cursor(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value <= kMaxCursor;
}

}  // namespace

void PagedRead::NewQuery() {
  m_cursor = 0;
  m_next.clear();
  m_more = false;
}

bool PagedRead::Refuse(const std::string& why, bool cut) {
  if (m_why.empty()) {
    m_why = why;
    m_cut = cut;
  }
  m_more = false;
  m_next.clear();
  return false;
}

bool PagedRead::Page(std::size_t items, const std::string& next) {
  if (Refused()) return false;
  ++m_pages;
  if (items > m_limits.itemsPerPage)
    return Refuse(
        "a page of " + std::to_string(items) + " items, over " + std::to_string(m_limits.itemsPerPage),
        false);
  if (items > m_limits.items - m_items)
    return Refuse("more than " + std::to_string(m_limits.items) + " items", false);
  m_items += static_cast<unsigned long>(items);
  m_more = false;
  m_next.clear();
  if (next.empty()) return true;
  std::uint64_t cursor = 0;
  if (!Cursor(next, cursor)) return Refuse("a page cursor that is no number of 0 to 4294967295", true);
  if (cursor == 0) return true;
  if (cursor <= m_cursor) return Refuse("a page cursor that does not advance", true);
  if (m_pages >= m_limits.pages)
    return Refuse("more than " + std::to_string(m_limits.pages) + " pages", true);
  m_cursor = cursor;
  m_next = next;
  m_more = true;
  return true;
}

}  // namespace VarnoAPI
