// ScriptBoard.cpp: the scripts and records shared by the scripted services and the tests.
#include "System/ScriptBoard.h"

#include <chrono>
#include <utility>

namespace agenttest {

ScriptBoard& ScriptBoard::Instance() {
  static ScriptBoard board;
  return board;
}

// An action has at most one row: scripting it again replaces the old one, along with what was left
// of its count.
void ScriptBoard::Script(const std::string& action, const Row& row) {
  std::lock_guard<std::mutex> held(m_lock);
  for (auto& entry : m_rows) {
    if (entry.first == action) {
      entry.second = row;
      return;
    }
  }
  m_rows.emplace_back(action, row);
}

// Raising the release count also frees services held in WaitHeld, just as Release does.
void ScriptBoard::Clear() {
  std::lock_guard<std::mutex> held(m_lock);
  m_rows.clear();
  m_records.clear();
  m_responders.clear();
  ++m_releases;
  m_changed.notify_all();
}

void ScriptBoard::Release() {
  std::lock_guard<std::mutex> held(m_lock);
  ++m_releases;
  m_changed.notify_all();
}

std::vector<Recorded> ScriptBoard::Records() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_records;
}

bool ScriptBoard::WaitRecords(size_t count, int seconds) {
  std::unique_lock<std::mutex> held(m_lock);
  return m_changed.wait_for(held, std::chrono::seconds(seconds), [&] { return m_records.size() >= count; });
}

int ScriptBoard::Holding() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_holding;
}

Row ScriptBoard::Take(const Recorded& request) {
  bool scripted = false;
  return Take(request, scripted);
}

Row ScriptBoard::Take(const Recorded& request, bool& scripted) {
  Responder respond;
  {
    std::lock_guard<std::mutex> held(m_lock);
    for (const auto& entry : m_responders) {
      // No break here: the responder registered last for an action wins.
      if (entry.first == request.action) respond = entry.second;
    }
  }
  if (respond) {
    // Called on a copy without the lock, so a responder may use the board itself. The request is
    // recorded only after it returns, so WaitRecords does not see it earlier.
    Row row = respond(request);
    std::lock_guard<std::mutex> held(m_lock);
    m_records.push_back(request);
    m_changed.notify_all();
    scripted = true;
    return row;
  }
  std::lock_guard<std::mutex> held(m_lock);
  m_records.push_back(request);
  m_changed.notify_all();
  scripted = false;
  for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
    if (it->first != request.action) continue;
    Row row = it->second;
    scripted = true;
    // A counted row, such as a device failing a few times in a row.
    if (row.times > 0 && --it->second.times == 0) m_rows.erase(it);
    return row;
  }
  return Row();
}

void ScriptBoard::Respond(const std::string& action, Responder respond) {
  std::lock_guard<std::mutex> held(m_lock);
  m_responders.emplace_back(action, std::move(respond));
}

void ScriptBoard::WaitHeld() {
  std::unique_lock<std::mutex> held(m_lock);
  // A count instead of a flag: a release meant for an earlier hold does not free this one.
  const unsigned releases = m_releases;
  ++m_holding;
  m_changed.notify_all();
  m_changed.wait_for(held, std::chrono::seconds(kHoldSeconds), [&] { return m_releases != releases; });
  --m_holding;
}

}  // namespace agenttest
