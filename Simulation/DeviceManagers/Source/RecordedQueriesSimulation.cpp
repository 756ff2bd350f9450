// RecordedQueriesSimulation.cpp: the script of a simulated recorder's recording queries.
#include "System/RecordedQueriesSimulation.h"

#include <algorithm>
#include <utility>

namespace devsim {

namespace {

/// 1 to 6 decimal digits, no sign.
bool Decimal(const std::string& text, int* out) {
  // Six digits at most keep the value at 999999 or below, well within int. "042" gives 42, while
  // "-1" and "1 " fail and leave out untouched.
  if (text.empty() || text.size() > 6) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

}  // namespace

// A value out of range is refused and the earlier delay stays in force; 0 means no delay.
bool RecordedQueriesSimulation::SetDelay(int ms) {
  if (ms < 0 || ms > kMaxDelayMs) return false;
  std::lock_guard<std::mutex> held(m_lock);
  m_delayMs = ms;
  return true;
}

bool RecordedQueriesSimulation::SetFault(int code) {
  // 0 clears the fault; otherwise the code must lie in 400 to 999, so 399 is refused and the old
  // fault kept.
  if (code != 0 && (code < 400 || code > 999)) return false;
  std::lock_guard<std::mutex> held(m_lock);
  m_fault = code;
  return true;
}

// The result says whether the line was one of these commands, not whether it worked: a bad
// argument gives true with the reply "error". On false the reply is untouched, so the caller can
// try the line elsewhere.
bool RecordedQueriesSimulation::Answer(const std::string& line, std::string* reply) {
  // The space is part of the prefix, so "query-delay 250" leaves "250" in rest, while a bare
  // "query-delay" does not match and ends as an unknown line.
  const auto argument = [&line](const char* verb, std::string* rest) {
    const std::string prefix = std::string(verb) + " ";
    if (line.compare(0, prefix.size(), prefix) != 0) return false;
    *rest = line.substr(prefix.size());
    return true;
  };
  std::string rest;
  int value = 0;
  // No lock is held here, since SetDelay and SetFault take m_lock themselves.
  if (argument("query-delay", &rest)) {
    *reply = Decimal(rest, &value) && SetDelay(value) ? "ok" : "error";
    return true;
  }
  if (argument("query-fault", &rest)) {
    *reply = Decimal(rest, &value) && SetFault(value) ? "ok" : "error";
    return true;
  }
  if (argument("play refuse", &rest)) {
    if (rest != "on" && rest != "off") {
      *reply = "error";
      return true;
    }
    std::lock_guard<std::mutex> held(m_lock);
    m_playRefused = rest == "on";
    *reply = "ok";
    return true;
  }
  // The number counts all queries noted, but the list holds only the last kKeptQueries, so the two
  // can differ. After a single NoteQuery(50, 120) the reply is "queries 1 50/120".
  if (line == "queries?") {
    std::lock_guard<std::mutex> held(m_lock);
    *reply = "queries " + std::to_string(m_count);
    for (const auto& q : m_last) *reply += " " + std::to_string(q.first) + "/" + std::to_string(q.second);
    return true;
  }
  if (line == "inputs?") {
    std::lock_guard<std::mutex> held(m_lock);
    *reply = "inputs " + std::to_string(m_inputs.size());
    for (const std::string& camera : m_inputs) *reply += " " + camera;
    return true;
  }
  if (line == "asked?") {
    std::lock_guard<std::mutex> held(m_lock);
    *reply = "asked " + std::to_string(m_askedCount);
    for (const std::string& q : m_asked) *reply += " " + q;
    return true;
  }
  return false;
}

int RecordedQueriesSimulation::QueryDelayMs() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_delayMs;
}

int RecordedQueriesSimulation::QueryFault() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_fault;
}

void RecordedQueriesSimulation::NoteQuery(unsigned nextEntry, unsigned total) {
  std::lock_guard<std::mutex> held(m_lock);
  ++m_count;
  m_last.emplace_back(nextEntry, total);
  if (m_last.size() > kKeptQueries) m_last.pop_front();
}

// Stores one entry as three fields joined by commas, which is why a comma inside a field is
// replaced too. Camera "cam 1", an empty URN and priority 5 become "cam_1,*,5".
void RecordedQueriesSimulation::NoteAsked(const std::string& camera, const std::string& eventUrn,
                                          int priority) {
  // The reply is one line of words: nothing the recorder was sent may split or end it.
  const auto word = [](const std::string& text) {
    if (text.empty()) return std::string("*");
    std::string out = text;
    for (char& c : out)
      if (c == ' ' || c == ',' || c == '\n' || c == '\r') c = '_';
    return out;
  };
  std::lock_guard<std::mutex> held(m_lock);
  ++m_askedCount;
  m_asked.push_back(word(camera) + "," + word(eventUrn) + "," + std::to_string(priority));
  if (m_asked.size() > kKeptQueries) m_asked.pop_front();
}

void RecordedQueriesSimulation::NoteInputs(const std::vector<std::string>& cameras) {
  // One line of words, as "asked?": a camera UDN from the console must not split it.
  std::vector<std::string> words;
  for (const std::string& camera : cameras) {
    std::string word = camera.empty() ? std::string("*") : camera;
    for (char& c : word)
      if (c == ' ' || c == '\n' || c == '\r') c = '_';
    words.push_back(word);
  }
  // Sorting makes the "inputs?" reply independent of the order the cameras came in. Duplicates
  // stay, and each call replaces the whole earlier list.
  std::sort(words.begin(), words.end());
  std::lock_guard<std::mutex> held(m_lock);
  m_inputs = std::move(words);
}

bool RecordedQueriesSimulation::PlayRefused() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_playRefused;
}

}  // namespace devsim
