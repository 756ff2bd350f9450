// ExportFixtureHost.h: what the export tests share: the application and the factory on the export
// device directory's catalogue, the message boxes the fixture box was asked for with scripted
// answers, a recording export manager and the options plug-in with a scripted drive.
#ifndef ZT_SEARCHCORE_TESTS_EXPORTFIXTUREHOST_H
#define ZT_SEARCHCORE_TESTS_EXPORTFIXTUREHOST_H

#include "ExportManagerStub.h"
#include "ViewServiceStubs.h"

#include "System/ConsoleOptionsPlugin.h"
#include "System/ZtTime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace exportfixture {

/// The application and the factory; false when the application cannot be made.
bool Start();

/// A stand-in cdrecord. Each call is logged to the file "calls" beside it; "--load" exits with the
/// next code of the file "load" (0 when none is left), "-toc" prints the next output named in "toc"
/// (a blank disc's message goes to the error output), "-atip" prints the file "atip" and "mmc_dvd"
/// on the error output, which is not read.
extern const char* const kStandInCdrecord;

bool WriteFile(const QString& path, const QByteArray& data, bool executable = false);
QByteArray ReadFile(const QString& path);

/// One box shown: its caption, text and buttons ("[ok][cancel][] 0 -1" or "4000 10000 0").
struct Box {
  QString caption;
  QString text;
  QString buttons;
};
/// The answers of the next boxes, in order; a box past them answers 0 (no button).
void Answer(const QList<int>& codes);
/// The boxes shown since the last call, oldest first; the answers left are dropped.
QList<Box> TakeBoxes();
/// How many boxes were shown in the process so far.
int BoxesShown();

/// The export manager as the targets and the model see it: the recorded requests, a fixed
/// estimate per clip, the player's size and a size text.
class RecordingExportManager : public ExportManagerStub {
 public:
  struct Request {
    COnlineDeviceObj* device;
    std::string startText;
    std::string endText;
    int start;
    int end;
    QString fileName;
    QString format;
    EXPORT_ITEM_TYPE type;
    QString overlays;
  };
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("ExportManager"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void StartDUIRecordedExport(COnlineDeviceObj* device, std::string startText, std::string endText,
                              CZtTime& start, CZtTime& end, const QString& fileName, const QString& format,
                              EXPORT_ITEM_TYPE type, QPoint nameAt, RK_INT32 dateAt, QPoint markAt,
                              const QString& mark, RK_INT32 nameColour, RK_INT32 dateColour,
                              RK_INT32 markColour) override {
    if (throwOnExport) throw 1;  // NOLINT(hicpp-exception-baseclass): any exception the manager may throw
    requests.push_back({device, startText, endText, start.GetTimeSeconds(), end.GetTimeSeconds(), fileName,
                        format, type,
                        QStringLiteral("%1,%2 %3 %4,%5 [%6] %7 %8 %9")
                            .arg(nameAt.x())
                            .arg(nameAt.y())
                            .arg(dateAt)
                            .arg(markAt.x())
                            .arg(markAt.y())
                            .arg(mark)
                            .arg(nameColour)
                            .arg(dateColour)
                            .arg(markColour)});
  }
  void EstimateFileSize(CZtTime& /*start*/, CZtTime& /*end*/, StreamParameters* /*video*/,
                        StreamParameters* audio, RK_UINT64& bytes) override {
    bytes = clipBytes;
    audioSeen.push_back(audio != nullptr);
  }
  RK_UINT64 ExportPlayerSize() const override { return 23068672ULL; }
  void BytesToSizeString(RK_UINT64 bytes, QString& text) override {
    text = QStringLiteral("%1 B").arg(bytes);
  }

  std::vector<Request> requests;
  std::vector<bool> audioSeen;
  RK_UINT64 clipBytes = 0;
  bool throwOnExport = false;
};

/// The removable drive: mount answers in order (then true), its free bytes and export directory;
/// every call is listed.
class ScriptedDrive : public LMXHotplugDriveListener {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("LMXHotplugDrive"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void AddHotplugDevice(const char* /*devicePath*/) override {}
  void RemoveHotplugDevice(const char* /*devicePath*/) override {}
  bool IsMounted() override {
    boxesSeen = BoxesShown();
    calls << QStringLiteral("mounted?");
    return mounted;
  }
  bool Mount() override {
    // The boxes shown since the last call come first, in their place among the calls.
    for (const int shown = BoxesShown(); boxesSeen < shown; ++boxesSeen) calls << QStringLiteral("box");
    const bool ok = mountAnswers.isEmpty() || mountAnswers.takeFirst();
    calls << (ok ? QStringLiteral("mount") : QStringLiteral("mount failed"));
    mounted = mounted || ok;
    return ok;
  }
  bool Unmount() override {
    calls << QStringLiteral("unmount");
    mounted = false;
    return true;
  }
  std::uint64_t Free() override {
    calls << QStringLiteral("free");
    return freeBytes;
  }
  QString GetUserExportDir() override { return exportDir; }

  QList<bool> mountAnswers;
  int boxesSeen = BoxesShown();
  bool mounted = false;
  std::uint64_t freeBytes = 0;
  QString exportDir;
  QStringList calls;
};

/// The options plug-in with that drive, or none.
class ScriptedOptions : public ViewServiceStubs<LMXOptionsPI> {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("LMXOptions"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void ShowProgrammingOptionsDialog() override {}
  void ShowDateTimeDialog() override {}
  void ShowPreferencesDialog() override {}
  void ShowMonitorWallDialog() override {}
  void ShowMonitorFormatDialog() override {}
  void ShowMonitorOverlaysDialog() override {}
  void ShowPTZDefSettingsDlg() override {}
  void ShowThermalSettingsDlg() override {}
  void ShowDVRHelpHelper() override {}
  void ShowDVRHelpDlgs(int /*page*/) override {}
  bool ShowNumberEntryWindow(int /*value*/, bool /*show*/, QWidget* /*parent*/) override { return false; }
  bool ToggleStatusBar() override { return false; }
  LMXStatusBar* GetStatusBarPtr() override { return nullptr; }
  LMXHotplugDriveListener* GetHotplugDrivePtr() override { return hasDrive ? &drive : nullptr; }

  ScriptedDrive drive;
  bool hasDrive = true;
};

}  // namespace exportfixture

#endif
