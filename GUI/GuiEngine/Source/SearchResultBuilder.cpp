// SearchResultBuilder.cpp: the found streams of a search, by camera and recorder.
#include "System/SearchResultBuilder.h"

#include "System/StreamParameters.h"

#include <algorithm>

// Collects found streams under _mutex and hands them out as a flat list ordered by camera,
// recorder and start time. Each stored entry holds one reference of its own, which Clear and the
// destructor give back. Build takes a further reference per list entry, so a list may outlive the
// builder and must go back through ReleaseList.
SearchResultBuilder::~SearchResultBuilder() { Clear(); }

void SearchResultBuilder::Add(StreamParameters* params) {
  if (params == nullptr) return;
  params->AddRef(1);
  std::string camera;
  std::string recorder;
  std::string serviceId;
  params->GetSourceURI(camera, serviceId);
  params->GetOutputURI(recorder, serviceId);
  std::string start = params->GetStartTime();
  std::lock_guard<std::mutex> held(_mutex);
  // A stream added twice is kept and counted twice, with two references.
  _params[QString::fromStdString(camera)][QString::fromStdString(recorder)].emplace_back(std::move(start),
                                                                                         params);
  _count.fetch_add(1);
}

ZtPtrList<StreamParameters>* SearchResultBuilder::Build() {
  auto* list = new ZtPtrList<StreamParameters>();
  std::lock_guard<std::mutex> held(_mutex);
  for (auto camera = _params.begin(); camera != _params.end(); ++camera) {
    for (auto recorder = camera->begin(); recorder != camera->end(); ++recorder) {
      // Sorts a copy, so _params keeps arrival order and Build can run again after more calls of
      // Add. Starts compare as text, and equal ones stay in arrival order.
      Timed ordered = recorder.value();
      std::stable_sort(ordered.begin(), ordered.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& entry : ordered) {
        entry.second->AddRef(1);
        list->append(entry.second);
      }
    }
  }
  return list;
}

void SearchResultBuilder::Clear() {
  QMap<QString, QMap<QString, Timed>> held;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    held.swap(_params);
    _count.store(0);
  }
  // Released outside the lock: a stream's last release runs its destructor, which may take time.
  for (const auto& camera : held)
    for (const Timed& recorder : camera)
      for (const auto& entry : recorder) entry.second->Release(-1);
}

void SearchResultBuilder::ReleaseList(ZtPtrList<StreamParameters>* list) {
  if (list == nullptr) return;
  for (int i = 0; i < list->count(); ++i) {
    if (StreamParameters* p = list->at(i)) p->Release(-1);
  }
  delete list;
}
