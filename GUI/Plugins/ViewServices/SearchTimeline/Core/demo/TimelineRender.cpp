// TimelineRender.cpp: draws a search timeline offscreen into a PNG, from a running simulated installation's
// recordings of a camera or from a fixture chain.
//
//   timeline_render --installation --camera <udn> [--replaced <udn>] [--root <dir>] [options]
//   timeline_render --fixture [options]
//   options: --width N (default 800) --height N (120) --span SECONDS (28800) --out FILE (tl.png)
//
// The view ends shortly after now with the slider at now. The fixture holds, relative to now, a
// recording from before the left edge, recordings of every row, one shorter than a pixel, a locked
// one under the slider and a locked one away from it, a mark, and a mark being made from a quarter of
// the span back.
#include "InstallCore.h"
#include "JoinInstallation.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/Utility.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>

namespace {

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s (--installation --camera <udn> [--replaced <udn>] [--root <dir>] | --fixture)\n"
               "          [--width 100..4000] [--height 45..1000] [--span 60..43200000] [--out FILE]\n",
               program);
  return 2;
}

void Add(CZtSearchData* data, const QDateTime& now, qint64 agoFrom, qint64 agoTo, RECORDTYPE type,
         MEDIA::DELETION_PRIORITY priority = MEDIA::MEDIUM) {
  QDateTime start = now.addSecs(-agoFrom);
  QDateTime end = now.addSecs(-agoTo);
  auto* interval = new CInterval(start, end);
  interval->SetType(type);
  interval->SetDeletionPriority(priority);
  if (type == MARKED) {
    data->AddMarkedInterval(interval);
  } else {
    data->AddRecordInterval(interval);
  }
}

/// The fixture's recordings, in fractions of the span back from now.
void Fixture(CZtSearchData* data, const QDateTime& now, qint64 span) {
  const auto at = [span](double part) { return static_cast<qint64>(static_cast<double>(span) * part); };
  Add(data, now, at(1.2), at(0.8), CONTINUOUS);
  Add(data, now, at(0.7), at(0.55), CONTINUOUS);
  Add(data, now, at(0.5), at(0.45), CONTINUOUS);
  Add(data, now, at(0.3), -at(0.2), CONTINUOUS);
  Add(data, now, at(0.9), at(0.85), MOTION);
  Add(data, now, at(0.6), at(0.6) - 2, MOTION);
  Add(data, now, at(0.4), at(0.35), MOTION);
  Add(data, now, at(0.75), at(0.65), ALARM, MEDIA::LOCK);
  Add(data, now, at(0.2), at(0.15), ALARM);
  Add(data, now, at(0.05), -at(0.02), MANUAL, MEDIA::LOCK);
  Add(data, now, at(0.5), at(0.49), MARKED);
  data->updateSearchResults(true, 11);
}

}  // namespace

int main(int argc, char** argv) {
  bool installation = false;
  bool fixture = false;
  std::string camera, replaced, root, out = "tl.png";
  int width = 800, height = 120, span = 28800;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--installation") {
      installation = true;
      continue;
    }
    if (name == "--fixture") {
      fixture = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(argv[0]);
    const std::string value = argv[++i];
    if (name == "--camera") {
      camera = value;
    } else if (name == "--replaced") {
      replaced = value;
    } else if (name == "--root") {
      root = value;
    } else if (name == "--out") {
      out = value;
    } else if (name == "--width") {
      if (!siminstall::ReadDecimal(value, 4, 100, 4000, &width)) return Usage(argv[0]);
    } else if (name == "--height") {
      if (!siminstall::ReadDecimal(value, 4, 45, 1000, &height)) return Usage(argv[0]);
    } else if (name == "--span") {
      if (!siminstall::ReadDecimal(value, 8, 60, 43200000, &span)) return Usage(argv[0]);
    } else {
      return Usage(argv[0]);
    }
  }
  if (installation == fixture || (installation && camera.empty())) return Usage(argv[0]);
  std::string error;
  if (installation) {
    root = searchdemo::InstallationRoot(root, &error);
    if (root.empty() || !searchdemo::PrepareEnvironment(root, &error)) {
      std::fprintf(stderr, "timeline_render: no running installation: %s\n", error.c_str());
      return 1;
    }
  } else {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  }
  QApplication app(argc, argv);
  if (installation && !searchdemo::Join(root, 120, &error)) {
    std::fprintf(stderr, "timeline_render: %s\n", error.c_str());
    return 1;
  }
  CUtility::SetRunningFlag();
  int code = 0;
  {
    QWidget parent;
    parent.resize(width, height);
    auto* display = new CZtSearchDisplay(&parent);
    display->setGeometry(0, 0, width, height);
    CZtSearchData* data = display->GetData();
    const QDateTimePlus now(QDateTime::currentDateTimeUtc());
    if (installation) {
      bool done = false;
      QObject::connect(data, &CZtSearchData::NewSearchResults,
                       [&done](bool finished, int) { done = done || finished; });
      data->SetSourceUdn(QString::fromStdString(camera));
      data->SetReplacedUdn(QString::fromStdString(replaced));
      data->FindRecordedVideo();
      if (!searchdemo::WaitFor([&done] { return done; }, 120)) code = 1;
    } else {
      Fixture(data, now, span);
    }
    const QDateTimePlus start = now.addUnits(TIMESCALE_SECONDS, -span + span / 10);
    display->SetBounds(start, start.addUnits(TIMESCALE_SECONDS, span), false);
    display->SetPosFromTime(now);
    if (fixture) display->SetMarkStart(now.addUnits(TIMESCALE_SECONDS, -span / 4));
    display->RenderBackBuffer();
    if (!display->BackBuffer().save(QString::fromStdString(out), "PNG")) {
      std::fprintf(stderr, "timeline_render: cannot write %s\n", out.c_str());
      code = 1;
    } else {
      std::printf("%s: %dx%d, %lld intervals, %d ms per pixel\n", out.c_str(), width, height,
                  static_cast<long long>(data->RecordIntervals().size()), display->MSecPerPx());
    }
    data->CancelQuery();
    delete display;
    delete data;
  }
  if (installation) searchdemo::Leave();
  return code;
}
