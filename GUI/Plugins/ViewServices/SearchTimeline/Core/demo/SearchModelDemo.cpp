// SearchModelDemo.cpp: searches a camera's recordings on a running simulated installation through a search
// data model and prints what its views hear and the chains it built.
//
//   search_model_demo --camera <udn> [--replaced <udn>] [--root <installation root>] [--seconds N]
//
// The installation is the one `SimInstall` runs under the root (default: ZT_SIMINSTALL_ROOT, else
// $XDG_STATE_HOME/SimInstall, else ~/.local/state/SimInstall); the program joins it as the console
// does (its device manager, the administrator's login) and prints one line per
// NewSearchResults(done, count), then each record type's chain. Exit code 0 when the search ended.
#include "InstallCore.h"
#include "JoinInstallation.h"
#include "System/SearchData.h"
#include "System/Utility.h"
#include "System/ZtIsoText.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

const char* const kTypeNames[] = {"CONTINUOUS", "MOTION", "ALARM", "MANUAL", "MARKED"};

int Usage(const char* program) {
  std::fprintf(
      stderr,
      "usage: %s --camera <udn> [--replaced <udn>] [--root <installation root>] [--seconds 1..3600]\n",
      program);
  return 2;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

int main(int argc, char** argv) {
  std::string camera, replaced, root;
  int seconds = 120;
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc) return Usage(argv[0]);
    const std::string value = argv[i + 1];
    if (name == "--camera") {
      camera = value;
    } else if (name == "--replaced") {
      replaced = value;
    } else if (name == "--root") {
      root = value;
    } else if (name == "--seconds") {
      int n = 0;
      if (!siminstall::ReadDecimal(value, 4, 1, 3600, &n)) return Usage(argv[0]);
      seconds = n;
    } else {
      return Usage(argv[0]);
    }
  }
  if (camera.empty()) return Usage(argv[0]);
  std::string error;
  root = searchdemo::InstallationRoot(root, &error);
  if (root.empty() || !searchdemo::PrepareEnvironment(root, &error)) {
    std::fprintf(stderr, "search_model_demo: no running installation under %s: %s\n", root.c_str(),
                 error.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  if (!searchdemo::Join(root, seconds, &error)) {
    std::fprintf(stderr, "search_model_demo: %s\n", error.c_str());
    return 1;
  }

  int code = 1;
  {
    CZtSearchData data;
    bool done = false;
    QObject::connect(&data, &CZtSearchData::NewSearchResults, [&done](bool finished, int count) {
      std::printf("NewSearchResults(%s, %d)\n", finished ? "true" : "false", count);
      std::fflush(stdout);
      done = done || finished;
    });
    std::printf("recorders: %d\n", static_cast<int>(data.GetNVRList().size()));
    data.SetSourceUdn(Q(camera));
    data.SetReplacedUdn(Q(replaced));
    data.FindRecordedVideo();
    if (searchdemo::WaitFor([&done] { return done; }, seconds)) code = 0;
    // Late events of the search (an empty stage's second end) are printed too.
    searchdemo::WaitFor([] { return false; }, 1);
    for (int type = CONTINUOUS; type <= MANUAL; ++type) {
      int n = 0;
      for (CInterval* i = data.GetIntervalHead(type); i != nullptr; i = i->Next()) ++n;
      std::printf("chain %s: %d\n", kTypeNames[type], n);
      for (CInterval* i = data.GetIntervalHead(type); i != nullptr; i = i->Next()) {
        std::printf("  %s .. %s%s\n", ZtIsoText(i->GetStartTimeUTC()).toUtf8().constData(),
                    ZtIsoText(i->GetEndTimeUTC()).toUtf8().constData(),
                    i->GetDeletionPriority() == MEDIA::LOCK ? " locked" : "");
      }
    }
    std::printf("marked: %d\n", static_cast<int>(data.MarkedIntervals().size()));
    data.CancelQuery();
  }
  searchdemo::Leave();
  return code;
}
