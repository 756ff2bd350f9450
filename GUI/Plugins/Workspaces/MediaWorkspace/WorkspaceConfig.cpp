// WorkspaceConfig.cpp: one workspace's configuration file: its name, tab icon, layout and the
// device of each tile, read into a new workspace and written back in place.
#include "MediaWorkspacePlugin.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/XmlParserPlugin.h"

#include <QFileInfo>
#include <QLabel>

#include <string>

namespace {

// Number of tiles built for a loaded workspace, however few its layout shows; CreateScreens hides
// the ones beyond the layout's cells.
constexpr int kTiles = 16;
constexpr const char* kResources = "Packages/Resources/";

/// The first element `tag` at or below `start`.
QDomElement Find(IZtXmlParser* parser, const QString& tag, const QDomElement& start) {
  // A zero result becomes a null element here, so callers need to test just isNull() and do not
  // look at whatever `out` may hold.
  QDomElement out;
  if (parser->FindElement(tag, start, out, 1, 1) == 0) return QDomElement();
  return out;
}

/// The text node that `element` holds first; null when it holds none.
QDomText TextOf(const QDomElement& element) {
  for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
    if (n.isText()) return n.toText();
  }
  return QDomText();
}

}  // namespace

// Turns one configuration file into a CWorkspaceData record: the head fields first, then the page,
// the entry in m_pWorkspaces, the tiles with their identities, and at the end the tab through
// CreateScreens. A name that UserPath refuses arrives as an empty path and loads nothing.
void CMediaWorkspacePlugin::LoadWorkspaceConfiguration(const QString& fileName) {
  const QString path = UserPath(fileName);
  if (path.isEmpty()) return;
  IZtXmlParser* parser = nullptr;
  CFactory::Instance()->GetPlugin("XMLParser", &parser);
  if (parser == nullptr) return;
  try {
    ZtDomRoot root;
    if (parser->LoadFileRoot(path, root) && !root.isNull()) {
      // Name, icon and layout are taken by position, whatever their tags, whereas
      // SaveConfiguration finds "name" and "layout" by tag. Both hold as long as the file keeps
      // these three as its first nodes in this order.
      const QDomNode first = root.firstChild();
      const QDomNode second = first.nextSibling();
      const QDomNode third = second.nextSibling();
      const QString name = first.toElement().text();
      const QString icon = second.toElement().text();
      const QString layoutName = third.toElement().text();
      CVideoLayout* layout = GetVideoLayout(layoutName);
      CDataStore* store = CDataStore::Instance();

      auto* record = new CWorkspaceData();
      record->m_name = name;
      const QString iconPath = QLatin1String(kResources) + icon;
      if (!icon.isEmpty() && QFileInfo(iconPath).isFile())
        record->m_iconSet = QIcon(iconPath);
      else
        record->m_iconSet.addPixmap(QPixmap(QLatin1String(m_strWorkspaceIcon)), QIcon::Normal, QIcon::Off);
      // The cleaned path is kept with the record because SaveConfiguration checks and rewrites
      // this same file.
      record->m_configFile = path;
      record->m_Layout = layoutName;
      record->m_nMonitorID = store->GetCurrentBoard();
      record->m_pParentTab = m_pTabWidget;
      record->SetExportIconSets(m_exportIconSet, m_exportYellowIconSet);
      // The page comes before the tiles, since their cells are created as children of
      // m_pWorkspaceWidget.
      MakeWorkspacePage(record);
      record->m_WorkspaceMode = MODE_LIVE;
      // Must come before CreateScreens, which takes the tab's position from the count of this
      // list.
      m_pWorkspaces.append(record);

      QDomElement channel = Find(parser, QStringLiteral("channel"), root);
      // Channel k belongs to tile k. With three channels in the file, tiles 0 to 2 take their
      // identities and tiles 3 to 15 are still created, without one, so that a larger layout finds
      // tiles to show later.
      for (int k = 0; k < kTiles; ++k) {
        IZtMediaWidget* tile = NewTileInCell(record->m_pWorkspaceWidget, k);
        record->AppendTile(tile);
        if (channel.isNull()) continue;
        const QString identity = Find(parser, QStringLiteral("udn"), channel).text();
        // "NULL" is the marker TileIdentity writes for a tile without a device, so it must not be
        // set as an identity.
        if (tile != nullptr && !identity.isEmpty() && identity != QLatin1String("NULL"))
          tile->SetUdn(identity, true);
        channel = channel.nextSibling().toElement();
      }
      if (layout != nullptr) {
        store->GetMRUList()->AddWorkspaceToMRUList(record);
        CreateScreens(record, layout);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Placed after the catch, so the parser is given back after a logged CRkException as well.
  parser->Release(-1);
}

// Gives the text that is saved for one tile: the device's udn, the source camera's for a
// recording, or the tile's own when no device is attached. A recording whose camera cannot be
// found stays "NULL". The tile must not be null; SaveConfiguration tests it first.
QString CMediaWorkspacePlugin::TileIdentity(IZtMediaWidget* tile) {
  QString identity = QStringLiteral("NULL");
  COnlineDeviceObj* device = tile->GetDevice();
  CDataStore* store = CDataStore::Instance();
  if (device != nullptr) {
    if (store->GetDeviceObjClassName(device) == QLatin1String("COnlineNVRDeviceObj")) {
      // A recording is saved as the camera it was recorded from.
      StreamParameters* params = device->GetStreamParameters();
      if (params != nullptr) {
        StreamSession* session = params->GetStreamSession();
        if (session != nullptr) {
          std::string udn;
          std::string serviceId;
          session->GetSourceURI(udn, serviceId);
          // The udn is already in a local string, so the session can be released before the camera
          // is looked up.
          session->Release(-1);
          const QString source = QString::fromStdString(udn);
          COnlineDeviceObj* camera = source.isEmpty() ? nullptr : store->FindOnlineDevice(source);
          if (camera != nullptr) identity = camera->GetUdn();
        }
        params->Release(-1);
      }
    } else {
      identity = device->GetUdn();
    }
  } else {
    identity = tile->GetUdn();
  }
  return identity.isEmpty() ? QStringLiteral("NULL") : identity;
}

// Edits the document that is on disk instead of building a new one: the texts for name, layout and
// udn are replaced and the other content goes back as it was read. A file with nine channels
// therefore stores tiles 0 to 8 and nothing of the later ones.
void CMediaWorkspacePlugin::SaveConfiguration() {
  IZtXmlParser* parser = nullptr;
  CFactory::Instance()->GetPlugin("XMLParser", &parser);
  if (parser == nullptr) return;
  try {
    const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
    for (int w = 0; w < list.count(); ++w) {
      CWorkspaceData* data = list.at(w);
      if (data == nullptr) continue;
      // Only a file this process may write and that reads as a document is written back: a
      // missing or damaged one would be replaced by an empty document.
      if (!InsideUserConfigs(data->m_configFile)) continue;
      QDomDocument doc;
      if (!parser->LoadFile(data->m_configFile, doc)) continue;
      const QDomElement root = doc.documentElement();
      if (root.isNull()) continue;
      QDomText name = TextOf(Find(parser, QStringLiteral("name"), root));
      if (!name.isNull()) name.setData(data->m_name);
      QDomText layout = TextOf(Find(parser, QStringLiteral("layout"), root));
      if (!layout.isNull()) layout.setData(data->m_Layout);
      QDomElement channel = Find(parser, QStringLiteral("channel"), root);
      for (int k = 0; !channel.isNull(); ++k, channel = channel.nextSibling().toElement()) {
        QDomElement udnElement = Find(parser, QStringLiteral("udn"), channel);
        IZtMediaWidget* tile = data->m_VideoWidget.at(k);
        if (udnElement.isNull() || tile == nullptr) continue;
        // An empty identity reads back as no device: it is written as "NULL" like the others,
        // into a text of its own; no element is added.
        QDomText udn = TextOf(udnElement);
        // hasChildNodes() tells an empty element from one that holds something other than text;
        // the second kind is left as it is.
        if (udn.isNull() && !udnElement.hasChildNodes())
          udn = udnElement.appendChild(doc.createTextNode(QString())).toText();
        if (!udn.isNull()) udn.setData(TileIdentity(tile));
      }
      WriteThroughParser(parser, doc, data->m_configFile);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  parser->Release(-1);
}
