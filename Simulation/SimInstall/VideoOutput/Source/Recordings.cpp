// Recordings.cpp: the simulated recorder's recordings table.
#include "Recordings.h"

#include "System/RkException.h"
#include "System/XMLAttribute.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZtFormatDateTime.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>

namespace simvo {

namespace {

// Reads the recordings file into a table, filters that table and changes priorities in it. Each
// request reads the file's text again, but a new table is parsed only when the text differs from
// the last one kept. Tables are handed out as shared pointers to const and replaced rather than
// edited, so a reader can go on using the one it got without the lock.
std::string AttributeOf(XMLElement& element, const char* name) {
  XMLAttribute attribute;
  return element.GetAttributeByName(name, attribute) == 1 ? attribute.GetAttributeValue() : std::string();
}

// Tells a missing attribute from an empty one, which AttributeOf returns alike.
bool HasAttribute(XMLElement& element, const char* name) {
  XMLAttribute attribute;
  return element.GetAttributeByName(name, attribute) == 1;
}

/// 1 to 4 decimal digits.
bool SmallNumber(const std::string& text, unsigned* out) {
  // The length limit keeps the sum at 9999 or less, so it cannot overflow.
  if (text.empty() || text.size() > 4) return false;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  *out = value;
  return true;
}

}  // namespace

bool ParseRtpUrl(const std::string& url, std::string* address, unsigned* port) {
  constexpr std::size_t kScheme = 6;
  // The scheme is compared without regard to case, and something must follow it.
  if (url.size() <= kScheme || strncasecmp(url.c_str(), "rtp://", kScheme) != 0) return false;
  const std::string rest = url.substr(kScheme);
  const std::string::size_type colon = rest.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = rest.substr(0, colon);
  const std::string digits = rest.substr(colon + 1);
  in_addr parsed{};
  // Only a dotted IPv4 address passes; host names are refused, as nothing here resolves them.
  if (host.empty() || inet_pton(AF_INET, host.c_str(), &parsed) != 1) return false;
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  *address = host;
  *port = value;
  return true;
}

bool ReadUtc(const std::string& text, long* seconds) {
  std::string plain = text;
  // Drops one trailing "Z", so times with and without it read alike.
  if (!plain.empty() && plain.back() == 'Z') plain.pop_back();
  long value = 0;
  if (ZtFormatDateTime::UTCStringToTime(plain, &value) == 0) return false;
  *seconds = value;
  return true;
}

std::string AnsweredEnd(const Recording& r, long now) {
  if (!r.end.empty()) return r.end;
  const std::time_t t = static_cast<std::time_t>(now);
  std::tm parts{};
  char text[32] = "";
  // If the time cannot be broken down, the answer is the empty end itself.
  if (::gmtime_r(&t, &parts) == nullptr) return r.end;
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

bool RecordingsTable::Parse(const std::string& text) {
  // Cleared before any check, so a failed parse leaves an empty table with the default page size,
  // not remains of an earlier one.
  entries.clear();
  pageSize = kDefaultPageSize;
  if (text.size() > kMaxFileBytes) return false;
  XMLDocument doc;
  XMLElement root;
  try {
    doc.CreateFromString(text.c_str());
    if (doc.GetFirstElement(root) != 1 || root.GetElementName() != "recordings") return false;
  } catch (CRkException&) {
    return false;
  }
  unsigned page = 0;
  // A missing, malformed or out-of-range page size keeps the default instead of failing the file.
  if (SmallNumber(AttributeOf(root, "pageSize"), &page) && page >= 1 && page <= kMaxPageSize) pageSize = page;
  XMLElement child;
  // The limit counts recordings kept; other elements and skipped recordings do not use it up.
  for (int more = root.GetFirstElement(child); more == 1 && entries.size() < kMaxEntries;) {
    if (child.GetElementName() == "recording") {
      Recording r;
      r.camera = AttributeOf(child, "camera");
      r.start = AttributeOf(child, "start");
      r.end = AttributeOf(child, "end");
      r.type = AttributeOf(child, "type");
      if (r.type.empty()) r.type = "TimedRecord";
      r.codec = AttributeOf(child, "codec") == "h264" ? "H264" : "MPEG4";
      unsigned priority = 2;
      // No priority means 2, but one that is present and not a number from 0 to 5 drops the whole
      // recording below.
      const bool priorityOk = !HasAttribute(child, "priority") ||
                              (SmallNumber(AttributeOf(child, "priority"), &priority) && priority <= 5);
      r.priority = static_cast<int>(priority);
      r.startKnown = ReadUtc(r.start, &r.startSec);
      // An end that cannot be read counts as open, just like an empty one.
      r.endKnown = !r.end.empty() && ReadUtc(r.end, &r.endSec);
      if (!r.camera.empty() && priorityOk) entries.push_back(std::move(r));
    }
    XMLElement next;
    more = root.GetNextElement(child, next);
    child = next;
  }
  return true;
}

std::vector<std::size_t> MatchRecordings(const RecordingsTable& table, const RecordingFilter& filter,
                                         long now) {
  std::vector<std::size_t> found;
  long from = 0;
  long to = 0;
  const bool hasFrom = !filter.startText.empty();
  const bool hasTo = !filter.endText.empty();
  // A bound that is given but unreadable matches nothing, rather than being treated as no bound.
  if ((hasFrom && !ReadUtc(filter.startText, &from)) || (hasTo && !ReadUtc(filter.endText, &to)))
    return found;
  const bool allTypes = filter.eventUrn.empty() || filter.eventUrn == "AllRecord";
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const Recording& r = table.entries[i];
    if (!filter.camera.empty() && r.camera != filter.camera) continue;
    if (!allTypes && r.type != filter.eventUrn) continue;
    // 5 in the filter stands for any priority.
    if (filter.priority != 5 && r.priority != filter.priority) continue;
    const long end = r.endKnown ? r.endSec : now;
    // Overlap is enough and both bounds are inclusive: a recording from 100 to 200 matches a
    // filter from 200 to 300, but not one starting at 201.
    if (hasFrom && end < from) continue;
    // Without a readable start it cannot be shown to begin by `to`, so it is left out whenever an
    // end bound is given.
    if (hasTo && (!r.startKnown || r.startSec > to)) continue;
    found.push_back(i);
  }
  return found;
}

namespace {

std::string ReadTableText(const std::string& path) {
  // Read whole each time, parsed again only when the text changed: a file rewritten within the
  // clock's tick keeps its time and may keep its size.
  std::string text;
  struct stat st {};
  // A missing, oversized or non-regular file reads as empty text, which becomes an empty table.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) <= RecordingsTable::kMaxFileBytes) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  return text;
}

}  // namespace

void RecordingsFile::Refresh(std::string text) {
  // Needs m_lock held. Unchanged text keeps the present table, including priorities set in it;
  // they last until the file's text changes.
  if (m_table != nullptr && text == m_text) return;
  auto table = std::make_shared<RecordingsTable>();
  // The result can be ignored because a failed parse leaves no entries. The text is remembered all
  // the same, so a bad file is not parsed again on each call.
  if (!text.empty()) table->Parse(text);
  m_table = table;
  m_text = std::move(text);
}

std::shared_ptr<const RecordingsTable> RecordingsFile::Get() {
  // Read before the lock is taken, so that disk access does not hold up other callers.
  std::string text = ReadTableText(m_path);
  std::lock_guard<std::mutex> held(m_lock);
  Refresh(std::move(text));
  return m_table;
}

std::size_t RecordingsFile::SetPriority(const std::string& camera, long from, long to, int priority) {
  std::string text = ReadTableText(m_path);
  std::lock_guard<std::mutex> held(m_lock);
  Refresh(std::move(text));
  // A new table: answers being built keep the one they read.
  auto table = std::make_shared<RecordingsTable>(*m_table);
  std::size_t changed = 0;
  for (Recording& r : table->entries) {
    if (r.camera != camera || !r.startKnown || !r.endKnown) continue;
    // The recording must lie wholly inside the range, unlike the overlap used for matching: 100 to
    // 200 is left alone by a range of 150 to 250.
    if (r.startSec < from || r.endSec > to) continue;
    r.priority = priority;
    ++changed;
  }
  m_table = table;
  return changed;
}

}  // namespace simvo
