// PanelFakes.cpp: the relay configuration agent (FAKE_KIND 1), the console message box
// (FAKE_KIND 2), the camera configuration agent (3), the video-analytics page (4), the stream
// configuration agent (5), the device properties service (6), the motion page (8) and the lens agent
// (9) of the device panels' device directory. Each call is reported to the host's GuiFixtureHook and answered
// by its PanelAnswer: for the agent's read and send 0 succeeds, 1 fails, -1 throws; for the box a non-zero
// answer is the button pressed, else the first button.
#include "FixtureHostCalls.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"

#if FAKE_KIND == 1
#include "GuiRelayCfgAg.h"
#include "System/ZtCheckListItem.h"

#include <QTreeWidget>
#elif FAKE_KIND == 3
#include "GuiCameraCfgAg.h"

#include <QStringList>
#elif FAKE_KIND == 6
#include "System/ToolbarNeighbours.h"

#include <QWidget>
#elif FAKE_KIND == 8
#include "System/SrvMotionDevicePlugin.h"

#include <QTabWidget>
#elif FAKE_KIND == 9
#include "GuiLensCtrlAg.h"
#elif FAKE_KIND == 4 || FAKE_KIND == 5
#include "CameraNeighbours.h"
#include "System/ZtStreamPreset.h"

#include <QComboBox>

#include <memory>
#else
#include "System/ZtMessageBox.h"
#include "System/ZtPlugin.h"
#endif

#include <QString>

using FixtureHost::Ask;
using FixtureHost::Hook;

#if FAKE_KIND != 2
namespace {
// Shared by each kind except the message box, which has no device to name. A null device gives an
// empty string, so reports can be built without a check.
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
}  // namespace
#endif

#if FAKE_KIND == 1
namespace {
// Gives the relay agent's outcome for a key: 0 true, positive false, negative an exception. It
// exists for this kind alone; the other kinds compare the host's answer themselves and treat
// negative numbers in their own way.
bool Answer(const char* what) {
  const int answer = Ask("PanelAnswer", what);
  // Must precede the comparison, which would otherwise turn a negative answer into an ordinary
  // failure.
  if (answer < 0) RkThrowUnexpected(__LINE__, "AdminDevices/PanelFakes");
  return answer == 0;
}
}  // namespace

bool CGuiRelayCfgAg::TriggerRelay(COnlineDeviceObj*) { return false; }
bool CGuiRelayCfgAg::TriggerRelayArray(COnlineDeviceObj*, int) { return false; }
// "assoc:init" 0 fills the alarms "Door" (5, ticked) and "Window" (50) and the relay "Siren" (0),
// 2 succeeds with no associations, 1 fails; a save reports each row as name:number:ticked.
namespace {
// Builds one row in the shape Rows reads back: name in column 0, number as text in column 1 and
// the tick as the check state of column 0. Changing a column here means changing Rows too.
void AddRow(QTreeWidget* list, const char* name, int number, bool ticked, bool selectable) {
  auto* row = new CZtCheckListItem(list, QLatin1String(name), QString());
  row->setText(1, QString::number(number));
  row->setData(0, Qt::CheckStateRole, ticked ? Qt::Checked : Qt::Unchecked);
  row->activate();
  // The flags are read, changed in one bit and written back, so the row keeps its other flags,
  // such as the one that lets the user tick it.
  Qt::ItemFlags flags = row->flags();
  flags.setFlag(Qt::ItemIsSelectable, selectable);
  row->setFlags(flags);
}
// Describes the top-level rows in list order. The rows filled in by InitAlarmRelayListViews give
// "Door:5:1,Window:50:0" for the alarms and "Siren:0:0" for the relays.
QString Rows(QTreeWidget* list) {
  QStringList rows;
  // The null test stands first in the condition, so a missing list ends the loop before it is
  // touched and gives an empty text.
  for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    rows << QStringLiteral("%1:%2:%3").arg(row->text(0), row->text(1)).arg(row->checkState(0) == Qt::Checked);
  }
  return rows.join(QLatin1Char(','));
}
}  // namespace
bool CGuiRelayCfgAg::InitAlarmRelayListViews(COnlineDeviceObj* device, bool selectable, QTreeWidget* alarms,
                                             QTreeWidget* relays) {
  // Reported before the host is asked, so an init that fails or throws is recorded as well.
  Hook(QStringLiteral("assoc:init %1 %2").arg(Udn(device)).arg(selectable ? 1 : 0));
  // Asked directly and not through Answer, because two different numbers mean success here and
  // Answer would turn 2 into a failure.
  const int answer = Ask("PanelAnswer", "assoc:init");
  if (answer < 0) RkThrowUnexpected(__LINE__, "AdminDevices/PanelFakes");
  if (answer == 1) return false;
  // An answer of 2 passes both tests and reaches the final return with the lists untouched. That
  // is how a device without associations differs from a failed init.
  if (answer == 0) {
    // Rows are added without clearing the lists, so a second init on the same lists adds them
    // again. The number 50 differs from the row's position, which shows whether a caller uses the
    // number or the index.
    AddRow(alarms, "Door", 5, true, selectable);
    AddRow(alarms, "Window", 50, false, selectable);
    AddRow(relays, "Siren", 0, false, selectable);
  }
  return true;
}
bool CGuiRelayCfgAg::SaveAlarmRelayListViews(COnlineDeviceObj* device, QTreeWidget* alarms,
                                             QTreeWidget* relays) {
  // All three texts go in through one arg call, so a percent sign in a row's name is not taken for
  // a marker. The rows are read at the time of the call, so the report shows the ticks as the user
  // left them.
  Hook(QStringLiteral("assoc:save %1 alarms=%2 relays=%3").arg(Udn(device), Rows(alarms), Rows(relays)));
  return Answer("assoc:save");
}
bool CGuiRelayCfgAg::SendConfiguration(COnlineDeviceObj* device, RK_UINT32 period, RK_UINT32 cycles,
                                       RK_UINT32 pulses, RK_UINT32 mode) {
  // The order of the arg calls is the order of the fields, since each fills the lowest marker
  // left. Nothing is stored: a later read gives the fixed values again.
  Hook(QStringLiteral("relay:send %1 %2 %3 %4 %5")
           .arg(Udn(device))
           .arg(period)
           .arg(cycles)
           .arg(pulses)
           .arg(mode));
  return Answer("relay:send");
}
// The relay holds period 400, cycles 50, pulses 3 and mode 2 on the output the host names.
bool CGuiRelayCfgAg::GetConfiguration(COnlineDeviceObj* device, RK_UINT32& period, RK_UINT32& cycles,
                                      RK_UINT32& pulses, RK_UINT32& mode, RK_INT32& output) {
  Hook(QStringLiteral("relay:read ") + Udn(device));
  // On failure the five outputs stay as the caller set them, and the host is not asked for the
  // output.
  if (!Answer("relay:read")) return false;
  period = 400;
  cycles = 50;
  pulses = 3;
  mode = 2;
  // Passed on unchanged, so 0 and negative outputs reach the caller as values and do not count as
  // a failure or a throw.
  output = Ask("PanelAnswer", "relay:output");
  return true;
}
// "relay:restore" 0 fails; 1 resets to period 100, one cycle, one pulse, mode 0 and output 5; 2 as
// 1, the device also renaming and re-placing itself as some devices do after a reset.
bool CGuiRelayCfgAg::RestoreDefaults(COnlineDeviceObj* device, RK_UINT32& period, RK_UINT32& cycles,
                                     RK_UINT32& pulses, RK_UINT32& mode, RK_INT32& output) {
  // The report is made before the answer is known, so a refused restore is recorded too.
  Hook(QStringLiteral("relay:restore ") + Udn(device));
  const int answer = Ask("PanelAnswer", "relay:restore");
  // The sense is the reverse of Answer: 0 fails, so a host has to enable the restore with a
  // positive number. A negative answer also fails here and does not throw.
  if (answer <= 0) return false;
  period = 100;
  cycles = 1;
  pulses = 1;
  mode = 0;
  output = 5;
  // The attributes change on the device itself, apart from the values handed back, so a caller
  // that kept the old name or location now holds stale text. Other positive answers, such as 3,
  // reset the values and leave the device alone.
  if (answer == 2 && device != nullptr) {
    // Both name attributes get the same text, so the new name is seen whichever of the two is
    // read.
    for (const char* name : {"friendlyName", "SYS_UpnpFriendlyName"})
      device->AddAttribute(QLatin1String(name), QStringLiteral("Relay default"));
    // The two location attributes are likewise kept equal; the text has two parts separated by a
    // slash.
    for (const char* name : {"SYS_PERM_Location", "SYS_Location"})
      device->AddAttribute(QLatin1String(name), QStringLiteral("Default/Hall"));
  }
  return true;
}
bool CGuiRelayCfgAg::GetConfig(ServiceAgent*, COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                               RK_UINT32&, RK_INT32&) {
  return false;
}
// This device has a single relay, so the array calls from here on fail without a report and leave
// their lists and outputs unchanged.
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj*, QList<unsigned int>, QList<unsigned int>,
                                            QList<unsigned int>, QList<unsigned int>) {
  return false;
}
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj*, RK_UINT32, RK_UINT32, RK_UINT32, RK_UINT32,
                                            RK_UINT32) {
  return false;
}
bool CGuiRelayCfgAg::GetArrayConfiguration(COnlineDeviceObj*, QList<unsigned int>&, QList<unsigned int>&,
                                           QList<unsigned int>&, QList<unsigned int>&, QList<int>&) {
  return false;
}
bool CGuiRelayCfgAg::RestoreArrayDefaults(COnlineDeviceObj*, QList<unsigned int>&, QList<unsigned int>&,
                                          QList<unsigned int>&, QList<unsigned int>&, QList<int>&) {
  return false;
}
bool CGuiRelayCfgAg::GetArrayConfig(ServiceAgent*, COnlineDeviceObj*, QList<unsigned int>&,
                                    QList<unsigned int>&, QList<unsigned int>&, QList<unsigned int>&,
                                    QList<int>&) {
  return false;
}
bool CGuiRelayCfgAg::RestoreArrayDefaults(COnlineDeviceObj*, int, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                                          RK_UINT32&, RK_INT32&) {
  return false;
}
ZT_GUI_PLUGIN_ENTRY(CGuiRelayCfgAg)

#elif FAKE_KIND == 3
// A camera reads as the host says: "camera:read" 0 succeeds (filter level "camera:filter", MCE
// "camera:mce", control mode 3, configurable type and control), 1 fails.
bool CGuiCameraCfgAg::GetConfiguration(COnlineDeviceObj* device, CAMERA_CONFIGURATION::CAMERA_TYPE& type,
                                       RK_BOOL& typeConfigurable, ZENTORR::_TRI_STATE_CONFIG& motion,
                                       ZENTORR::_TRI_STATE_CONFIG& audio, ZENTORR::_TRI_STATE_CONFIG& mce,
                                       CAMERA_CONFIGURATION::CONTROL_MODE& control,
                                       RK_BOOL& controlConfigurable, int& address, int& filter,
                                       int& brightnessMode, RK_UINT32& brightness, int& contrastMode,
                                       RK_UINT32& contrast, int& hueMode, RK_UINT32& hue, int& saturationMode,
                                       RK_UINT32& saturation, RK_BOOL& local, QString& pair,
                                       CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& audioHardware, bool) {
  Hook(QStringLiteral("camera:read ") + Udn(device));
  // Any answer other than 0 fails, negative ones included, so this read does not throw. The
  // outputs are untouched at that point.
  if (Ask("PanelAnswer", "camera:read") != 0) return false;
  type = static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(0);
  typeConfigurable = 1;
  // Motion and audio get the same fixed value; of the three settings of this type, only the next
  // one can be chosen by the host.
  motion = audio = static_cast<ZENTORR::_TRI_STATE_CONFIG>(-1);
  mce = static_cast<ZENTORR::_TRI_STATE_CONFIG>(Ask("PanelAnswer", "camera:mce"));
  control = static_cast<CAMERA_CONFIGURATION::CONTROL_MODE>(3);
  controlConfigurable = 1;
  address = 7;
  // Both this and the MCE value are taken as given, without a default: an unset 0 reads as 0.
  filter = Ask("PanelAnswer", "camera:filter");
  // The four picture settings hold different numbers, 100, 110, 120 and 130, and their modes
  // alternate between 0 and 1. A value shown in the wrong field, or a mode taken from its
  // neighbour, can therefore be noticed.
  brightnessMode = 0;
  brightness = 100;
  contrastMode = 1;
  contrast = 110;
  hueMode = 0;
  hue = 120;
  saturationMode = 1;
  saturation = 130;
  local = 0;
  pair = QString();
  audioHardware = static_cast<CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT>(-1);
  return true;
}
// This overload takes the pair as a QString and fails unreported. The type of that argument alone
// decides between it and the recording overload below, so passing a string where a VideoPair
// pointer is meant gives a silent failure.
bool CGuiCameraCfgAg::SendConfiguration(COnlineDeviceObj*, CAMERA_CONFIGURATION::CAMERA_TYPE,
                                        ZENTORR::_TRI_STATE_CONFIG, ZENTORR::_TRI_STATE_CONFIG,
                                        ZENTORR::_TRI_STATE_CONFIG, CAMERA_CONFIGURATION::CONTROL_MODE, int,
                                        int, int, RK_UINT32, int, RK_UINT32, int, RK_UINT32, int, RK_UINT32,
                                        RK_BOOL, QString, CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT) {
  return false;
}
// Records its arguments as one line "camera:send <udn> a,b,..." (the pair as 0 or 1); "camera:send"
// 0 succeeds, 1 fails, 2 throws.
bool CGuiCameraCfgAg::SendConfiguration(COnlineDeviceObj* device, CAMERA_CONFIGURATION::CAMERA_TYPE type,
                                        ZENTORR::_TRI_STATE_CONFIG motion, ZENTORR::_TRI_STATE_CONFIG audio,
                                        ZENTORR::_TRI_STATE_CONFIG mce,
                                        CAMERA_CONFIGURATION::CONTROL_MODE control, int address, int filter,
                                        int brightnessMode, RK_UINT32 brightness, int contrastMode,
                                        RK_UINT32 contrast, int hueMode, RK_UINT32 hue, int saturationMode,
                                        RK_UINT32 saturation, RK_BOOL local, VideoPair* pair,
                                        CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT audioHardware) {
  // The order of this list is the format of the report: 18 numbers, with the pair in 17th place.
  // The wide type takes the enums and both signed and unsigned numbers, so a large unsigned
  // brightness is not printed as a negative one. A pair is reduced to its presence, so its
  // contents do not show in the report.
  const QList<long long> values = {type,
                                   motion,
                                   audio,
                                   mce,
                                   control,
                                   address,
                                   filter,
                                   brightnessMode,
                                   brightness,
                                   contrastMode,
                                   contrast,
                                   hueMode,
                                   hue,
                                   saturationMode,
                                   saturation,
                                   local,
                                   pair != nullptr ? 1 : 0,
                                   audioHardware};
  QStringList texts;
  for (long long v : values) texts << QString::number(v);
  // A camera "c1" sent with type 0 and address 7 gives a line that begins "camera:send c1 0," and
  // has 7 as its sixth number.
  Hook(QStringLiteral("camera:send %1 %2").arg(Udn(device), texts.join(QLatin1Char(','))));
  const int answer = Ask("PanelAnswer", "camera:send");
  // Here 2 is the answer that throws. A negative one falls through to the comparison and is an
  // ordinary failure.
  if (answer == 2) RkThrowUnexpected(__LINE__, "AdminDevices/PanelFakes");
  return answer == 0;
}
bool CGuiCameraCfgAg::RestoreDefaults(COnlineDeviceObj*, CAMERA_CONFIGURATION::CAMERA_TYPE&, RK_BOOL&,
                                      ZENTORR::_TRI_STATE_CONFIG&, ZENTORR::_TRI_STATE_CONFIG&,
                                      ZENTORR::_TRI_STATE_CONFIG&, CAMERA_CONFIGURATION::CONTROL_MODE&,
                                      RK_BOOL&, int&, int&, int&, RK_UINT32&, int&, RK_UINT32&, int&,
                                      RK_UINT32&, int&, RK_UINT32&, RK_BOOL&, QString&,
                                      CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT&) {
  return false;
}
// The picture quality calls fail without a report, so a caller gets no level and no text from
// them.
bool CGuiCameraCfgAg::ResetPictureQuality() { return false; }
bool CGuiCameraCfgAg::GetPictureQuality(COnlineDeviceObj*, int&, QString&) { return false; }
bool CGuiCameraCfgAg::SetPictureQuality(COnlineDeviceObj*, int, QString) { return false; }
ZT_GUI_PLUGIN_ENTRY(CGuiCameraCfgAg)

#elif FAKE_KIND == 4
namespace {
// Adds an analytics page for a camera whose UDN the host answers "quellmark:<udn>" with 1.
class PanelQuellmark : public ZtProcessWidePlugin<PanelQuellmark, IZtQuellmarkDlg> {
 public:
  QString GetPluginName() override { return QLatin1String(kQuellmarkDlg); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // Gives the host's yes or no and leaves the tab widget as it is; no page is inserted, and the
  // call is not reported.
  bool AddAnalyticsTab(COnlineDeviceObj* camera, QTabWidget*, CAdminDevicesTab*) override {
    // The key carries the UDN, so one camera can have analytics while another has none. The byte
    // array behind constData lives until the end of this statement, long enough for Ask; a pointer
    // kept in a variable of its own would dangle.
    return Ask("PanelAnswer", (QStringLiteral("quellmark:") + Udn(camera)).toUtf8().constData()) == 1;
  }
  // Reports the switch but does not remember it: IsAnalyticsActive takes its answer from the host.
  void SetAnalyticsActive(bool active) override {
    Hook(QStringLiteral("quellmark:active %1").arg(active ? 1 : 0));
  }
  void ApplyAnalyticsChanges() override { Hook(QStringLiteral("quellmark:apply")); }
  void CancelAnalyticsChanges() override { Hook(QStringLiteral("quellmark:cancel")); }
  bool IsAnalyticsActive() override { return Ask("PanelAnswer", "quellmark:isactive") == 1; }
  // Null even when AddAnalyticsTab has said yes, so a caller has to cope with analytics that has
  // no page.
  QWidget* GetAnalyticsPage() override { return nullptr; }
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(PanelQuellmark)

#elif FAKE_KIND == 5
namespace {
// Builds one setting of a stream. The size stays 0 x 0 unless given, so a resolution can be made
// either from numbers, as 1280 x 720, or from text alone, as "cif".
CZtStreamPreset::Setting Setting(const char* name, CZtStreamPreset::ValueKind kind, const char* text,
                                 int w = 0, int h = 0) {
  CZtStreamPreset::Setting s;
  s.name = QLatin1String(name);
  s.kind = kind;
  s.text = QLatin1String(text);
  s.width = w;
  s.height = h;
  return s;
}
// Two presets, "HD high" and "HD low", the camera using "hd HIGH" (the case differs), when the
// host answers "presets" with 1; none otherwise. "HD high": stream 0 H.264 1280 x 720 at 25 and
// 4000000, stream 3 MJPEG at "-5000" whose later "encoding" replaces the earlier one.
class PanelStreamAgent : public ZtProcessWidePlugin<PanelStreamAgent, IZtStreamConfigurationAg> {
 public:
  QString GetPluginName() override { return QLatin1String(kStreamConfigurationAg); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // The preset must not be null, as its stream type is read for the report. That type, "high" or
  // "low", is what appears there, and not the name "HD high" from the map.
  bool ApplyStreamPreset(COnlineDeviceObj* camera, CZtStreamPreset* preset) override {
    Hook(QStringLiteral("preset:apply %1 %2").arg(Udn(camera), QString::fromStdString(preset->streamType)));
    // Any other number is a failure, negative ones included; nothing is thrown.
    return Ask("PanelAnswer", "preset:apply") == 0;
  }
  // Fills the map on each call without asking the host; the "presets" answer is looked at in
  // FillStreamPresetCombo. The camera makes no difference to the result.
  bool GetStreamPresets(COnlineDeviceObj*, COnlineCameraDeviceObj::StreamPresetMap& presets,
                        QString* current) override {
    auto high = std::make_shared<CZtStreamPreset>();
    high->streamType = "high";
    CZtStreamPreset::StreamSettings first;
    first.id = 0;
    // The settings differ in kind: the resolution has no text and carries its size in the two
    // numbers, while the others carry text.
    first.settings << Setting("encoding", CZtStreamPreset::kString, "H.264")
                   << Setting("resolution", CZtStreamPreset::kResolution, "", 1280, 720)
                   << Setting("framerate", CZtStreamPreset::kDecimal, "25")
                   << Setting("bitrate", CZtStreamPreset::kInteger, "4000000");
    CZtStreamPreset::StreamSettings second;
    second.id = 3;
    // In this stream each value is of the string kind, also the negative bit rate and the
    // resolution. The order matters: "encoding" occurs twice, and a reader that stops at the first
    // one gets "JPEG" and not "MJPEG".
    second.settings << Setting("encoding", CZtStreamPreset::kString, "JPEG")
                    << Setting("bitrate", CZtStreamPreset::kString, "-5000")
                    << Setting("encoding", CZtStreamPreset::kString, "MJPEG")
                    << Setting("resolution", CZtStreamPreset::kString, "cif");
    // The streams are copied into the list, so this has to follow the settings; anything added to
    // first or second afterwards would not reach the preset. The ids are 0 and 3, so an id is not
    // the position in the list.
    high->streamSettingsList << first << second;
    // This preset gets no streams, so a reader also meets an empty list.
    auto low = std::make_shared<CZtStreamPreset>();
    low->streamType = "low";
    // The map shares ownership of the presets, so they stay alive after this method returns.
    presets.insert(QStringLiteral("HD high"), high);
    presets.insert(QStringLiteral("HD low"), low);
    // The output is optional. Compared exactly, the text equals neither key, so a caller has to
    // ignore case to find the preset in use.
    if (current != nullptr) *current = QStringLiteral("hd HIGH");
    return true;
  }
  bool FillStreamPresetCombo(COnlineDeviceObj*, QComboBox* combo) override {
    // Anything but 1 leaves the combo untouched and returns false, which is how a camera without
    // presets looks.
    if (Ask("PanelAnswer", "presets") != 1) return false;
    // The texts are the same as the keys of GetStreamPresets, so a chosen item can be looked up
    // there. Items are added to whatever the combo already holds.
    combo->addItem(QStringLiteral("HD high"));
    combo->addItem(QStringLiteral("HD low"));
    return true;
  }
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(PanelStreamAgent)

#elif FAKE_KIND == 6
namespace {
// The device properties service: each showing is reported with the device, the parent's object
// name and whether it is modal.
class PanelProperties : public ZtProcessWidePlugin<PanelProperties, CSrvProperties> {
 public:
  QString GetPluginName() override { return QStringLiteral("SrvProperties"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget*) override {}
  bool AddContextMenu(ZtPopupMenu*, COnlineDeviceObj*, bool) override { return false; }
  // Opens no window and returns at once, also when modal is set, so a test is not held up.
  void DisplayProperties(QWidget* parent, COnlineDeviceObj* device, bool modal) override {
    // The first arg call inserts both names and the second the modal flag. A camera "c1" shown
    // modally from a parent named "tab" gives "properties:c1 tab 1"; without a parent its place is
    // empty.
    Hook(QStringLiteral("properties:%1 %2 %3")
             .arg(Udn(device), parent != nullptr ? parent->objectName() : QString())
             .arg(modal ? 1 : 0));
  }
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(PanelProperties)

#elif FAKE_KIND == 8
namespace {
// The motion page of a camera: "motion:tab" 1 adds it; "motion:cb" 1 reports its switch changed,
// "motion:attr" 1 its alarm attributes (comment "Gate", severity "motion:severity"). Apply, cancel
// and the switch's calls are recorded.
class PanelMotion : public ZtProcessWidePlugin<PanelMotion, CSrvMotionDevicePlugin> {
 public:
  // The name is a service type URN and not a short word as in the other fakes here, so a lookup
  // has to use this exact text.
  QString GetPluginName() override {
    return QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1");
  }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget*) override {}
  bool AddContextMenu(ZtPopupMenu*, COnlineDeviceObj*, bool) override { return false; }
  // Reports the request and then gives the host's answer; the tab widget stays as it was, so a
  // true result does not mean that its tab count grew.
  bool AddTab(COnlineDeviceObj* camera, QTabWidget*, QObject*) override {
    Hook(QStringLiteral("motion:tab ") + Udn(camera));
    return Ask("PanelAnswer", "motion:tab") == 1;
  }
  void RemoveTab() override {}
  // Succeeds without asking the host, so a failed apply cannot be played through this page.
  bool ApplyChanges() override {
    Hook(QStringLiteral("motion:apply"));
    return true;
  }
  void CancelChanges() override { Hook(QStringLiteral("motion:cancel")); }
  // The new state is reported but not kept; whether the switch counts as changed is the host's
  // answer in IsMotionServiceCBModified.
  void SetMotionServiceCB(bool enabled, COnlineDeviceObj* camera) override {
    // The state comes before the UDN: switching on for "c1" gives "motion:setcb 1 c1". The other
    // motion reports have the UDN directly after the key.
    Hook(QStringLiteral("motion:setcb %1 %2").arg(enabled ? 1 : 0).arg(Udn(camera)));
  }
  void SaveMotionServiceCB(COnlineDeviceObj* camera) override {
    Hook(QStringLiteral("motion:savecb ") + Udn(camera));
  }
  // Asked afresh on each call and for any camera, so saving the switch does not reset it; the host
  // has to change its answer.
  bool IsMotionServiceCBModified(COnlineDeviceObj*) override { return Ask("PanelAnswer", "motion:cb") == 1; }
  // Independent of the comment and severity below, which can be read whether or not a change is
  // claimed.
  bool AttributeHasChanged() override { return Ask("PanelAnswer", "motion:attr") == 1; }
  QString GetMotionDetectionComment() override { return QStringLiteral("Gate"); }
  bool GetShowMotionFlag() override { return false; }
  // Passed on as given, so an unset answer reads as severity 0.
  int GetMotionDetectionSeverity() override { return Ask("PanelAnswer", "motion:severity"); }
  int GetMotionDetectionNumber() override { return 0; }
  // An empty initialiser makes a null QTime, for which isValid() is false; midnight would be a
  // valid time.
  QTime GetMotionPreAlarm() override { return {}; }
  QTime GetMotionPostAlarm() override { return {}; }
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(PanelMotion)

#elif FAKE_KIND == 9
// The lens agent records each step with the device it is bound to, and its clear and final
// release; it sends nothing.
CGuiLensCtrlAg::~CGuiLensCtrlAg() = default;
// The step is reported as the bare number and not checked. The device comes from GetDevice at the
// time of the call, so the report shows the binding of that moment, and an unbound agent gives an
// empty UDN.
bool CGuiLensCtrlAg::IrisAsync(RK_UINT16 openCloseStop) {
  Hook(QStringLiteral("lens:iris %1 %2").arg(openCloseStop).arg(Udn(GetDevice())));
  return true;
}
bool CGuiLensCtrlAg::FocusAsync(RK_UINT16 nearFarStop) {
  Hook(QStringLiteral("lens:focus %1 %2").arg(nearFarStop).arg(Udn(GetDevice())));
  return true;
}
// No zoom: the gate stays shut.
bool CGuiLensCtrlAg::ZoomAsync(RK_UINT16 inOutStop) {
  // The step is stored before the gate is tested, so the member holds the latest request even when
  // the call returns false.
  m_inOutStop = inOutStop;
  // True needs both flags and a service agent at once. None of the methods defined here sets any
  // of the three, and SetServiceAgent below is empty.
  return m_boolSettingZoom && m_boolSetZoomWaiting && m_pServiceAgent != nullptr;
}
// Accepts the request but, unlike the iris and focus steps, leaves no report.
bool CGuiLensCtrlAg::AutoFocusAsync(bool) { return true; }
bool CGuiLensCtrlAg::AutoIrisAsync(bool) { return true; }
// The completion and error callbacks do nothing, since the steps above finish at once and start no
// action that could answer later.
void CGuiLensCtrlAg::OnZoomAsync() {}
void CGuiLensCtrlAg::OnIrisAsync() {}
void CGuiLensCtrlAg::OnFocusAsync() {}
void CGuiLensCtrlAg::OnActionError(UpnpActionResponse&, CRkException&) {}
// Reported under a key of its own, apart from "lens:clear", so the host can see whether and in
// what order the two calls came. Neither report names a device.
void CGuiLensCtrlAg::PrepFinalRelease() { Hook(QStringLiteral("lens:prepfinal")); }
void CGuiLensCtrlAg::ClearServiceAgent() { Hook(QStringLiteral("lens:clear")); }
void CGuiLensCtrlAg::SetServiceAgent() {}
bool CGuiLensCtrlAg::SendZoomAsync(RK_UINT16) { return false; }
bool CGuiLensCtrlAg::SendZoom(RK_UINT16, bool) { return false; }
void CGuiLensCtrlAg::SendWaitingZoom(bool) {}
// There is no agent to lend, so a caller gets null.
ServiceAgent* CGuiLensCtrlAg::HeldAgent() { return nullptr; }
ZT_GUI_PLUGIN_ENTRY(CGuiLensCtrlAg)

#else
namespace {
class PanelMessageBox : public ZtPerRequestPlugin<PanelMessageBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // Shows no window: the call is reported and returns at once with a button. The second and third
  // buttons do not appear in the report.
  int ShowButtons(Kind kind, QWidget* parent, const QString& caption, const QString& text, int button0,
                  int /*button1*/, int /*button2*/) override {
    // The parent is reported as present or not, without its name. Caption and text go in together
    // in the last arg call, so percent signs in a message are left alone.
    Hook(QStringLiteral("box:%1|%2|%3|%4").arg(kind).arg(parent != nullptr ? 1 : 0).arg(caption, text));
    const int answer = Ask("PanelAnswer", "box");
    // An answer of 0 means the host has no preference and presses the first button. For button0 =
    // 3, the answer 0 gives 3 and the answer 4 gives 4; the number is not checked against the
    // buttons on offer.
    return answer != 0 ? answer : button0;
  }
  // Drops the three button texts and the two numbers and goes through ShowButtons, so both forms
  // give the same report and share the "box" answer. Without an answer the result is 0x400, that
  // is 1024, and not an index into the texts.
  int ShowTexts(Kind kind, QWidget* parent, const QString& caption, const QString& text, const QString&,
                const QString&, const QString&, int, int) override {
    return ShowButtons(kind, parent, caption, text, 0x400, 0, 0);
  }
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(PanelMessageBox)
#endif
