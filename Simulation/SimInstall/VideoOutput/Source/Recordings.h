// Recordings.h: the recordings table of a simulated recorder, and the pages of a query over it.
#ifndef ZT_SIMINSTALL_RECORDINGS_H
#define ZT_SIMINSTALL_RECORDINGS_H

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace simvo {

/// One recording as the table gives it. The texts go out as written; the
/// times read from them serve only to match a query's range.
struct Recording {
  std::string camera;  // UDN
  std::string start;
  std::string end;              // empty: still recording
  std::string type;             // "TimedRecord", "MotionRecord", ...
  int priority = 2;             // MEDIA::DELETION_PRIORITY, 0 to 5
  std::string codec = "MPEG4";  // what a playback sends: "MPEG4" or "H264"
  bool startKnown = false;
  long startSec = 0;
  /// False for an open end and for a text that cannot be read (both count
  /// as recording until now).
  bool endKnown = false;
  long endSec = 0;
};

/// The file "Recordings.xml" of the recorder's device directory:
///
///   <recordings pageSize="100">
///     <recording camera="uuid:…" start="2026-12-28T10:00:00.480" end="2026-12-28T11:00:00"
///                type="TimedRecord" priority="2" codec="h264"/>
///   </recordings>
///
/// Times are UTC without a zone suffix, with optional milliseconds; an
/// empty or missing end is open. `type` is the stream's event type (an
/// empty or missing one is "TimedRecord"); `priority` the deletion priority
/// 0 to 5 (missing: 2; 4 is locked); `codec` what a playback of it is
/// encoded in, "h264" or else MPEG-4 Part 2. `pageSize` (1 to kMaxPageSize, else
/// kDefaultPageSize) is how many entries one answer holds. An entry without
/// a camera, or with a priority that is no number from 0 to 5, is left out.
struct RecordingsTable {
  static constexpr unsigned kDefaultPageSize = 100;
  static constexpr unsigned kMaxPageSize = 1000;
  static constexpr std::size_t kMaxEntries = 100000;
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  unsigned pageSize = kDefaultPageSize;
  std::vector<Recording> entries;

  /// Reads the table's text; false (the table empty) when it is not one.
  bool Parse(const std::string& text);
};

/// What a query asks of the table.
struct RecordingFilter {
  std::string camera;              // empty: every camera
  std::string startText, endText;  // empty: no bound
  std::string eventUrn;            // empty or "AllRecord": every type
  int priority = 5;                // MEDIA::UNDEFINED: every priority
};

/// The indices of the entries `filter` matches, in table order. `now` is
/// the end of a recording still running. A bound that cannot be read
/// matches nothing; an entry whose start cannot be read matches no query
/// with an end bound.
std::vector<std::size_t> MatchRecordings(const RecordingsTable& table, const RecordingFilter& filter,
                                         long now);

/// The end a query's answer gives `r`: its own, or, while it is still
/// recording (an open end), `now` as UTC text. A recorder answers with what
/// it holds so far; a console's timeline takes an entry without an end for
/// none, so the video of the last minutes would be nowhere to export.
std::string AnsweredEnd(const Recording& r, long now);

/// Seconds of a UTC text as the table and the queries write it, a trailing
/// "Z" allowed; false when it cannot be read.
bool ReadUtc(const std::string& text, long* seconds);

/// The destination of a transport URL "rtp://A.B.C.D:port" (a dotted IPv4
/// address, a port from 1 to 65535, nothing after it; the scheme in any
/// case); false for anything else.
bool ParseRtpUrl(const std::string& url, std::string* address, unsigned* port);

/// The table file, parsed again only when its text changed; a missing or
/// unreadable file, or one larger than kMaxFileBytes, is an empty table.
/// Any thread.
class RecordingsFile {
 public:
  explicit RecordingsFile(std::string path) : m_path(std::move(path)) {}
  std::shared_ptr<const RecordingsTable> Get();
  const std::string& Path() const { return m_path; }
  /// Gives `priority` to every entry of `camera` that lies wholly within
  /// `from` to `to` (seconds, both ends included; an open end lies within
  /// nothing); the number changed. Kept in memory only, until the file's
  /// text changes.
  std::size_t SetPriority(const std::string& camera, long from, long to, int priority);

 private:
  /// The table of `text`, parsed when it is not the one held. Under m_lock.
  void Refresh(std::string text);

  std::string m_path;
  std::mutex m_lock;
  std::shared_ptr<const RecordingsTable> m_table;
  std::string m_text;
};

}  // namespace simvo

#endif
