// DvrSystemDisplay.cpp: the system model's display group: the monitors' video output format and
// the overscan through the main window, the on-screen overlays of the console's preferences file,
// and the system picture quality of the data store.
#include "DvrSystemConfigModel.h"

#include "AdminNeighbours.h"
#include "GuiCameraCfgAg.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiCameraCfgAgAdmin.h"
#include "System/MainWindow.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/VideoPair.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QComboBox>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const QString kPreferencesFile = QStringLiteral("Packages/Global_Preferences.xml");
const QString kOverlaySection = QStringLiteral("OnScreenDisplay");
constexpr int kMonitorChannelConfigId = 460;

// The main window from the factory, released at the end of the scope; null without one, and for a
// plug-in under its name that is not the main window, which is given back at once.
class MainWindow {
 public:
  MainWindow() : m_plugin(CFactory::Instance()->GetPlugin("MainWindow")), m_window(AsMainWindow(m_plugin)) {
    if (m_window == nullptr && m_plugin != nullptr) {
      m_plugin->Release(-1);
      m_plugin = nullptr;
    }
  }
  ~MainWindow() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  IDUIMainWindow* operator->() const { return m_window; }
  explicit operator bool() const { return m_window != nullptr; }

 private:
  IZtPlugin* m_plugin;
  IDUIMainWindow* m_window;
};

// A new object of the loader's class, with one reference for the caller; the loader's exception
// goes to the caller.
template <class T, class Key>
T* Made(const Key& key) {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  if (ZentorrLoader::LoadClass(key, &made, 1) != 1 || made == nullptr) return nullptr;
  return static_cast<T*>(made);
}

}  // namespace

bool DvrSystemConfigModel::LoadFormat() {
  MainWindow main;
  if (!main) return false;
  CZtAutoRef<MonitorConfig> config(Made<MonitorConfig>(MonitorConfig::Guid()), 0);
  if (config.IsEmpty() != 0) return false;
  // A main window that cannot answer leaves the object's own defaults.
  main->GetMonitorConfiguration(0, config.Raw());
  m_Format = config->GetDisplayType();
  m_FormatChanged = false;
  return true;
}

bool DvrSystemConfigModel::SaveFormat() {
  if (!m_FormatChanged) return false;
  MainWindow main;
  if (!main) return false;
  bool saved = true;
  for (int monitor : {0, 1}) {
    // One object per monitor: the main window takes each over and releases it.
    MonitorConfig* config = Made<MonitorConfig>(MonitorConfig::Guid());
    if (config == nullptr) return false;
    config->SetDisplayType(static_cast<MONITOR_CONFIGURATION::DISPLAY_TYPE>(m_Format));
    saved = main->SetMonitorConfiguration(monitor, config) && saved;
  }
  return saved;
}

bool DvrSystemConfigModel::LoadOverscanAdjust() {
  m_OverscanAdjust = CDataStore::Instance()->GetOverscan();
  m_OverscanAdjustChanged = false;
  return true;
}

// The session store holds the value the main window sizes its boards by when it lays them out
// again, which the logout or restart that follows a change brings about.
bool DvrSystemConfigModel::SaveOverscanAdjust() {
  if (!m_OverscanAdjustChanged) return false;
  CDataStore::Instance()->SetOverscan(m_OverscanAdjust);
  MainWindow main;
  return static_cast<bool>(main);
}

bool DvrSystemConfigModel::LoadDisplayOverlays() {
  m_DisplayOverlays.LoadFromXML(kPreferencesFile, kOverlaySection);
  m_DisplayOverlaysChanged = false;
  return true;
}

bool DvrSystemConfigModel::SaveDisplayOverlays() {
  if (!m_DisplayOverlaysChanged) return true;
  m_DisplayOverlays.SaveToXML(kPreferencesFile, kOverlaySection);
  MainWindow main;
  if (!main) return true;
  try {
    CZtAutoRef<MonitorChannelConfig> config(Made<MonitorChannelConfig>(kMonitorChannelConfigId), 0);
    if (config.IsEmpty() == 0) {
      config->SetTimeStamping(DisplayOverlays(1));
      config->SetNameStamping(DisplayOverlays(2));
      config->SetRecordingStatusLocation(DisplayOverlays(4));
      // The same object for both boards, released once after the second.
      main->SetRemoteUIMonitorConfiguration(0, config.Raw(), false);
      main->SetRemoteUIMonitorConfiguration(1, config.Raw(), false);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return true;
}

bool DvrSystemConfigModel::LoadPictureQualityData() {
  std::printf("INFO: LoadPictureQualityData() - loading\n");
  auto combo = std::make_unique<QComboBox>();
  CDataStore::Instance()->FillPictureQualities(combo.get());
  CDataStore::Instance()->SelectSystemPictureQuality(combo.get());
  m_PictureQuality = combo->currentIndex();
  m_PictureQualities.clear();
  for (int i = 0; i < combo->count(); ++i) m_PictureQualities.append(combo->itemText(i));
  return true;
}

bool DvrSystemConfigModel::SavePictureQualityData() {
  std::printf("INFO: SavePictureQualityData() - saving\n");
  std::fflush(stdout);
  // No position, or one past the list, names no quality: nothing is written.
  if (m_PictureQuality < 0 || m_PictureQuality >= m_PictureQualities.size()) return false;
  CDataStore* store = CDataStore::Instance();
  VideoPair* pair = store->GetVideoPair(m_PictureQualities.at(m_PictureQuality));
  if (pair == nullptr) return false;
  XMLDocument document;
  document.Create();
  XMLElement root;
  root.Create(document, "videoSetting", nullptr);
  document.AppendElement(root);
  pair->ToXML(root);
  std::string text;
  text << document;
  const QString setting = QString::fromStdString(text);
  SetConfigurationValue(QStringLiteral("SYS_CFG_VidSetting"), setting);
  store->SetSystemVideoPairXml(setting);
  return true;
}

bool DvrSystemConfigModel::ResetPictureQuality() {
  CAdminPluginAs<IGuiCameraCfgAgAdmin> plugin;
  plugin = CFactory::Instance()->GetPlugin("GuiCameraCfgAg");
  if (plugin.IsEmpty() != 0) return true;
  bool reset = true;
  try {
    if (plugin->ResetPictureQuality()) {
      CDataStore::Instance()->ResetDeviceConfigRead(QStringLiteral("COnlineCameraDeviceObj"));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    reset = false;
  }
  try {
    plugin = nullptr;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    reset = false;
  }
  return reset;
}
