// MainViewContextMenu.cpp: the service plug-ins' items in a device's context menu, each plug-in
// given one turn, with the pan-tilt-zoom submenu between the class's plug-ins and the device's own.
#include "DUIMainWindowPlugin.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "System/MainViewNeighbours.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ZtPlugin.h"
#include "System/ZtPopupMenu.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>

namespace {

const char* const STR_CAMERASETTINGS_PLUGIN = "SrvCameraSettings";
const char* const STR_PROPERTIES_PLUGIN = "SrvProperties";

IZtPlugin* CreateService(const QString& name) {
  const QByteArray ascii = name.toLatin1();
  GenericPluginParams params(ascii.constData(), nullptr);
  IZtPlugin* plugin = nullptr;
  CFactory::Instance()->CreatePlugin(&params, &plugin);
  return plugin;
}

// One turn of a plug-in: only while it is still in the list, which it then leaves, so that a
// plug-in named twice (by the class and by the device's services) adds its items once. A tile's
// menu hands the plug-in its tile, on which the items act when chosen.
bool TakeTurn(QList<IZtPlugin*>& list, IZtPlugin* plugin, ZtPopupMenu* menu, COnlineDeviceObj* device,
              IZtMediaWidget* tile, bool separator) {
  if (plugin == nullptr || !list.contains(plugin)) return false;
  list.removeOne(plugin);
  plugin->Release(-1);
  const bool added = static_cast<IZtService*>(plugin)->AddTileContextMenu(menu, device, tile);
  if (added && separator) menu->insertSeparator();
  return added;
}

}  // namespace

bool CDUIMainWindowPlugin::AddContextMenuServiceItems(ZtPopupMenu* pPopupMenu, COnlineDeviceObj* pDevice,
                                                      IZtMediaWidget* pTile, QMenu* pPTZMenu) {
  if (pPopupMenu == nullptr || pDevice == nullptr) return false;
  bool bItemAdded = false;
  CFactory* factory = CFactory::Instance();
  QList<IZtPlugin*> pPluginList = factory->GetPluginsOfType("Service");
  const QStringList pPluginDTList = CDataStore::Instance()->GetServicePluginNames(pDevice->GetClassName());

  for (const QString& name : pPluginDTList) {
    IZtPlugin* plugin = nullptr;
    try {
      plugin = CreateService(name);
      if (plugin != nullptr && CDataStore::Instance()->DeviceTakesPlugin(pDevice, name))
        bItemAdded |= TakeTurn(pPluginList, plugin, pPopupMenu, pDevice, pTile, true);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    if (plugin != nullptr) plugin->Release(-1);
  }

  if (pPTZMenu != nullptr) {
    pPopupMenu->insertItem(pPTZMenu->title(), pPTZMenu);
    pPopupMenu->insertSeparator();
  }

  // The count is asked anew each round: a plug-in's turn may change the device's services.
  for (int i = 0; i < pDevice->GetServices().size(); ++i) {
    const QStringList strTypes = pDevice->GetServices().keys();
    if (i >= strTypes.size()) break;
    // Most of a device's services (positioning, analytics) have no menu plug-in of their own: only
    // a type the catalogue lists is asked for.
    if (!factory->IsCatalogued(strTypes.at(i).toLatin1().constData())) continue;
    IZtPlugin* plugin = nullptr;
    try {
      plugin = CreateService(strTypes.at(i));
      bItemAdded |= TakeTurn(pPluginList, plugin, pPopupMenu, pDevice, pTile, true);
    } catch (const CRkException&) {  // NOLINT(bugprone-empty-catch): dropped, the next type follows
    }
    if (plugin != nullptr) plugin->Release(-1);
  }

  IZtPlugin* pMotion = nullptr;
  IZtPlugin* pAnalytics = nullptr;
  IZtPlugin* pCameraSettings = nullptr;
  IZtPlugin* pProperties = nullptr;
  try {
    // The tile whose menu was opened, not the session's current one: the operator may right-click
    // any tile, and the arrow keys alone move the current one. Only the console's tiles open one.
    auto* tile = AsVideoTile(pTile);
    COnlineDeviceObj* tileDevice = tile != nullptr ? tile->GetDevice() : nullptr;
    if (tileDevice != nullptr) {
      // Motion and analytics apply to recordings only, and stay in the list for the next menu.
      const bool recorded = tile->MediaWidget()->GetVideoMode() == MODE_PLAYBACK &&
                            tileDevice->GetClassName() == QLatin1String("COnlineNVRDeviceObj");
      IZtPlugin** keyed[] = {&pMotion, &pAnalytics};
      const char* const keys[] = {"MotionDetection", "Quellmark"};
      for (int k = 0; k < 2; ++k) {
        // A key the session store names no plug-in for has none to ask for.
        const QString name = CDataStore::Instance()->GetPluginNameForKey(QString::fromLatin1(keys[k]));
        if (name.isEmpty()) continue;
        *keyed[k] = CreateService(name);
        if (*keyed[k] != nullptr && recorded &&
            static_cast<IZtService*>(*keyed[k])->AddTileContextMenu(pPopupMenu, tileDevice, pTile)) {
          pPopupMenu->insertSeparator();
          bItemAdded = true;
        }
      }
      if (tile->AddZOIContextMenu()) {
        pPopupMenu->insertSeparator();
        bItemAdded = true;
      }
      const QString model = tileDevice->GetAttribute(QStringLiteral("modelName"));
      if ((model.startsWith(QLatin1String("TI")) || model.startsWith(QLatin1String("ESTI"))) &&
          tileDevice->GetAttribute(QStringLiteral("manufacturer")).contains(QLatin1String("Varno")))
        tile->AddPolarityContextMenu();
      if (CDataStore::Instance()->HasDeviceSettings(tileDevice)) {
        const int id = pPopupMenu->insertItem(CUtility::GetModfiySettingsText());
        QObject::connect(pPopupMenu->actions().at(pPopupMenu->indexOf(id)), &QAction::triggered,
                         tile->MediaWidget(), [tile]() { tile->ModifyDeviceSettings(); });
        bItemAdded = true;
      }
      pCameraSettings = CreateService(QString::fromLatin1(STR_CAMERASETTINGS_PLUGIN));
      bItemAdded |= TakeTurn(pPluginList, pCameraSettings, pPopupMenu, tileDevice, pTile, false);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  try {
    pProperties = CreateService(QString::fromLatin1(STR_PROPERTIES_PLUGIN));
    bItemAdded |= TakeTurn(pPluginList, pProperties, pPopupMenu, pDevice, pTile, false);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  for (IZtPlugin* plugin : {pMotion, pAnalytics})
    if (plugin != nullptr) plugin->Release(-1);
  if (pCameraSettings != nullptr) pCameraSettings->Release(-1);
  if (pProperties != nullptr) pProperties->Release(-1);
  factory->ReleasePluginList(pPluginList);
  return bItemAdded;
}
