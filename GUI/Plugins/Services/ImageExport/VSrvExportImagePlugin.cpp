// VSrvExportImagePlugin.cpp: the image export service's names, dialog, defaults and combo boxes.
#include "VSrvExportImagePlugin.h"

#include "System/DataStore.h"
#include "System/ExportDirectory.h"
#include "System/Factory.h"
#include "System/FileDialogHelper.h"
#include "System/ImageFormat.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtTrans.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QTime>
#include <utility>

const char* const CVSrvExportImageService::m_strVSrvExportImagePluginXML =
    "Packages/ViewServices/VSrvExportImagePlugin.xml";
// Parent of the save dialog, shared by all callers; null gives a dialog without a parent.
QWidget* CVSrvExportImageService::m_pParent = nullptr;

namespace {

// The replacement for the file dialog, kept in a function-local static so that it exists before
// its first use, whatever the start-up order. While it is empty ShowSaveDialog opens Qt's own
// dialog, so setting an empty one restores that.
CVSrvExportImageService::SaveDialog& Dialog() {
  static CVSrvExportImageService::SaveDialog dialog;
  return dialog;
}

QString ShowSaveDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                       QString* selectedFilter) {
  if (Dialog()) return Dialog()(parent, caption, start, filter, selectedFilter);
  return QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter);
}

// A plug-in listed under "ImageFileFormat" as a format, found by dynamic_cast; null for one that is
// not a format, which the list leaves out.
CImageFormatBase* AsFormat(IZtPlugin* plugin) { return dynamic_cast<CImageFormatBase*>(plugin); }

// A base name put after the user's image directory stays inside it: its separators become "_".
QString WithinDirectory(QString name) {
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  name.replace(QLatin1Char('\\'), QLatin1Char('_'));
  return name;
}

}  // namespace

void CVSrvExportImageService::SetSaveDialog(SaveDialog dialog) { Dialog() = std::move(dialog); }

// Reads the global defaults once: the dialog caption, then the default format and directory from
// the XML file, and if no valid format is named there, the first usable plug-in of the order list.
void CVSrvExportImageService::LoadPrefs() {
  // The second flag ends a recursion: checking the default format below calls CreatePluginList,
  // which calls LoadPrefs again.
  if (m_bPrefsLoaded != 0 || m_bPrefsBeingLoaded != 0) return;
  m_bPrefsBeingLoaded = 1;
  IZtXmlParser* parser = nullptr;
  QDomDocument* doc = nullptr;
  try {
    if (m_strFileSelect.isEmpty())
      CZtTrans::Instance()->GetResourceText(
          QStringLiteral("General"), QStringLiteral("SELECT_IMAGE_EXPORT_FILE"), QStringLiteral("text"),
          &m_strFileSelect, QStringLiteral("FileFormatTxt"), QStringLiteral(""));
    CFactory::Instance()->GetPlugin("XMLParser", &parser);
    doc = new QDomDocument();
    if (parser != nullptr && parser->LoadFile(QString::fromLatin1(m_strVSrvExportImagePluginXML), *doc)) {
      const QDomElement root = doc->documentElement();
      // Fetches the "name" attribute of the first element with this tag. It returns false and
      // leaves the output alone when the element or the attribute is absent.
      const auto attribute = [&](const char* tag, QString* out) {
        QDomElement element;
        if (parser->FindElement(QLatin1String(tag), root, element, 1, 1) == 0 ||
            !element.hasAttribute(QStringLiteral("name")))
          return false;
        *out = element.attribute(QStringLiteral("name"));
        return true;
      };
      // m_bPrefsLoaded is still 0 here, so the check cannot fall back on a default and returns an
      // empty text for an unknown format. That empty text is what lets the order list choose.
      if (attribute("ImageExportDefaultFormat", &m_defaultGlobalExportFormat))
        m_defaultGlobalExportFormat = ValidateDefaultExportFormat(m_defaultGlobalExportFormat);
      else
        m_defaultGlobalExportFormat = QStringLiteral("");
      if (attribute("ImageExportDefaultDir", &m_defaultGlobalExportDir))
        m_defaultGlobalExportDir = ValidateDefaultExportDir(m_defaultGlobalExportDir);
      else
        m_defaultGlobalExportDir = QStringLiteral("");
      QDomElement current;
      if (parser->FindElement(QStringLiteral("ImageExportOrder"), root, current, 1, 1) != 0) {
        while (!current.isNull()) {
          // The search takes the start element itself when it is a "Plugin".
          QDomElement plugin;
          if (parser->FindElement(QStringLiteral("Plugin"), current, plugin, 1, 1) == 0) break;
          current = plugin;
          // Once a format is set, later entries are passed over, so the first listed plug-in that
          // the factory can supply wins. It is only needed for its name and is released at once.
          if (current.hasAttribute(QStringLiteral("name")) && m_defaultGlobalExportFormat.isEmpty()) {
            const QByteArray name = current.attribute(QStringLiteral("name")).toLatin1();
            IZtPlugin* format = CFactory::Instance()->GetPlugin(name.constData());
            if (format != nullptr) {
              m_defaultGlobalExportFormat = format->GetPluginName();
              format->Release(-1);
            }
          }
          const QDomNode next = parser->NextSibling(current);
          if (next.isNull() || !next.isElement()) break;
          current = next.toElement();
        }
      }
      // Set after both defaults are final, because the Validate methods use them as fallback from
      // this moment on.
      m_bPrefsLoaded = 1;
      m_bPrefsBeingLoaded = 0;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  delete doc;
  if (parser != nullptr) parser->Release(-1);
}

// Returns the image formats that can export. The caller owns a reference to each entry and must
// hand the list to ReleasePluginList. Since others are removed here, the callers use the result of
// AsFormat without a null test.
QList<IZtPlugin*> CVSrvExportImageService::CreatePluginList() {
  LoadPrefs();
  QList<IZtPlugin*> list;
  try {
    list = CFactory::Instance()->GetPluginsOfType("ImageFileFormat");
    // Walking backwards keeps the remaining indexes right when an entry is removed. A removed
    // plug-in must be released here, since it no longer reaches ReleasePluginList.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
      IZtPlugin* plugin = list.at(i);
      CImageFormatBase* format = AsFormat(plugin);
      if (format != nullptr && format->CanExport() != 0) continue;
      list.removeAt(i);
      if (plugin != nullptr) plugin->Release(-1);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // An exception may come halfway through the filtering; what is still listed is released, and
    // the caller gets an empty list.
    ReleasePluginList(list);
    list.clear();
  }
  return list;
}

void CVSrvExportImageService::ReleasePluginList(QList<IZtPlugin*>& list) {
  CFactory::Instance()->ReleasePluginList(list);
}

QString CVSrvExportImageService::ValidateDefaultExportDir(QString defaultExportDir) {
  LoadPrefs();
  return ztexport::ValidateExportDir(std::move(defaultExportDir), m_bPrefsLoaded != 0, m_bStartingExport != 0,
                                     m_defaultGlobalExportDir);
}

// Returns the given name if an exporting format bears it, else the global default once the
// preferences are loaded, else an empty text.
QString CVSrvExportImageService::ValidateDefaultExportFormat(QString defaultExportFormat) {
  QString result;
  QList<IZtPlugin*> list = CreatePluginList();
  try {
    for (IZtPlugin* plugin : list) {
      if (!defaultExportFormat.isEmpty() && plugin->GetPluginName() == defaultExportFormat) {
        result = defaultExportFormat;
        break;
      }
    }
    if (result.isEmpty() && m_bPrefsLoaded != 0) result = m_defaultGlobalExportFormat;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  ReleasePluginList(list);
  return result;
}

void CVSrvExportImageService::CreateDateString(QString* pDateString) {
  if (pDateString == nullptr) return;
  *pDateString = QLatin1Char('_') + QDate::currentDate().toString(Qt::ISODate) + QLatin1Char('_') +
                 QTime::currentTime().toString(QStringLiteral("hhmm"));
}

// Returns 1 when the name can be written and -1 when it cannot. Without overwriting, a taken
// "door.jpg" becomes "door_1.jpg", then "door_2.jpg", up to kMaxUniqueNumber. On failure the
// caller's name is unchanged.
E_RESULT CVSrvExportImageService::ValidateAndFixFileName(QString* pFileName, RK_BOOL bOverwrite) {
  if (pFileName == nullptr) return -1;
  if (bOverwrite != 0 || !QFile::exists(*pFileName)) return 1;
  QString extension = CFileDialogHelper::GetFileExtension(*pFileName);
  if (!extension.isEmpty()) extension.prepend(QLatin1Char('.'));
  // The extension now includes its dot, so cutting its length leaves the bare path; with no
  // extension the number goes at the very end.
  const QString base = pFileName->left(pFileName->size() - extension.size());
  // Bounded: a directory full of numbered stills fails the export instead of looping on.
  for (int counter = 1; counter <= kMaxUniqueNumber; ++counter) {
    const QString candidate = base + QLatin1Char('_') + QString::number(counter) + extension;
    if (!QFile::exists(candidate)) {
      *pFileName = candidate;
      return 1;
    }
  }
  return -1;
}

// Settles name and format first, asking the user if either is open, then composes the final path
// and runs the exporter. Returns -1 on cancel, on a missing exporter or when no free name is
// found; otherwise the exporter's result.
E_RESULT CVSrvExportImageService::ExportImage(QString* pFileName, QImage* pImage, QString* pPluginName,
                                              RK_BOOL bUseDefaultDir, RK_BOOL bAppendDateTime,
                                              RK_BOOL bOverwrite) {
  // The flag is raised only around this call. It matters when the first load happens here, since
  // ValidateDefaultExportDir passes it on while the default directory is checked.
  m_bStartingExport = 1;
  LoadPrefs();
  m_bStartingExport = 0;
  // The save dialog runs an event loop: an export reaching the service from there is refused
  // rather than waiting on itself.
  if (!m_baseClassMutex.tryLock()) return -1;
  E_RESULT result = -1;
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  QString fileName = QStringLiteral("");
  if (pFileName != nullptr) {
    fileName = *pFileName;
    const QString userDir = prefs->GetImageExportDirectory();
    // An empty name stays empty, so that the dialog asks for one (starting in that directory).
    if (bUseDefaultDir != 0 && !userDir.isEmpty() && !fileName.isEmpty()) {
      // mkdir creates only the last level, so the parent directory has to exist.
      QDir dir;
      if (!dir.exists(userDir)) dir.mkdir(userDir);
      // Nothing is put between the two parts, so the directory text has to end in its own
      // separator. A name like "a/b" is stored as "a_b".
      fileName = userDir + WithinDirectory(fileName);
    }
  }
  // A null plug-in name means the user's preferred format; a name that is given is used even if no
  // format has it, and the dialog then opens.
  const QString pluginName = pPluginName != nullptr ? *pPluginName : prefs->GetImageExportFormat();

  QList<IZtPlugin*> list = CreatePluginList();
  CImageExport* exporter = nullptr;
  bool cancelled = false;
  try {
    QString filterText;
    QString selectedFilter;
    QString extension;
    bool matched = false;
    // Does two jobs: it looks for the wanted format and collects the filters for the dialog. With
    // a file name and a known format it stops early and no dialog is needed. Without a name it
    // goes on, so the dialog offers every format with the wanted one preselected; if that one is
    // unknown, the first is preselected.
    for (qsizetype i = 0; i < list.size(); ++i) {
      CImageFormatBase* format = AsFormat(list.at(i));
      if (i > 0) filterText += QStringLiteral(";;");
      if (i == 0 && selectedFilter.isEmpty()) selectedFilter = format->GetFileFilter();
      if (format->GetPluginName() == pluginName) {
        selectedFilter = format->GetFileFilter();
        extension = format->GetFileExt();
        if (!fileName.isEmpty()) {
          matched = true;
          break;
        }
      }
      filterText += format->GetFileFilter();
    }
    if (!matched) {
      if (bUseDefaultDir != 0 && fileName.isEmpty()) fileName = prefs->GetImageExportDirectory();
      fileName = ShowSaveDialog(m_pParent, m_strFileSelect, fileName, filterText, &selectedFilter);
      // The user may have switched the filter, so the extension is taken again from the one
      // chosen.
      extension = CFileDialogHelper::GetFirstFilterExtension(selectedFilter);
      if (fileName.isEmpty()) cancelled = true;
    }
    if (!cancelled) {
      for (IZtPlugin* plugin : list) {
        CImageFormatBase* format = AsFormat(plugin);
        // The dialog reports its choice only as filter text, so the exporter is found by that
        // text; of two formats with equal filters the first is used.
        if (format->GetFileFilter() == selectedFilter) {
          exporter = format->GetExporter();
          break;
        }
      }
      const QString ownExtension = CFileDialogHelper::GetFileExtension(fileName);
      // An extension the user typed is kept if the filter allows it, and is cut off with its dot
      // so that the date can go before it: "door.jpg" becomes "door", then
      // "door_2026-07-01_1405.jpg". Any other ending counts as part of the name, and the filter's
      // extension follows it.
      if (CFileDialogHelper::FileExtensionInFilter(ownExtension, selectedFilter)) {
        extension = ownExtension;
        fileName.chop(ownExtension.size() + 1);
      }
      extension.prepend(QLatin1Char('.'));
      QString dateSuffix;
      if (bAppendDateTime != 0) CreateDateString(&dateSuffix);
      // The limit counts the directory too; a uniqueness number comes on top.
      if (dateSuffix.size() + fileName.size() + extension.size() > kMaxFileNameLength)
        fileName.truncate(kMaxFileNameLength - extension.size() - dateSuffix.size());
      fileName += dateSuffix + extension;
      if (exporter != nullptr && ValidateAndFixFileName(&fileName, bOverwrite) == 1)
        result = exporter->ExportImage(fileName, pImage);
      // The caller gets the composed name back even when the export failed; after a cancel its
      // text is untouched.
      if (pFileName != nullptr) *pFileName = fileName;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Releases and unlock come after the try block, so a logged exception passes through them as
  // well and the next export can take the mutex.
  if (exporter != nullptr) exporter->Release(-1);
  ReleasePluginList(list);
  m_baseClassMutex.unlock();
  return result;
}

// Appends each exporting format's filter text after the items already there. The text is the only
// link back to the plug-in, so GetComboBoxSelectedFormat has to match it exactly.
void CVSrvExportImageService::InitComboBox(QComboBox* pComboBox) {
  if (pComboBox == nullptr) return;
  QList<IZtPlugin*> list = CreatePluginList();
  try {
    for (IZtPlugin* plugin : list)
      pComboBox->insertItem(pComboBox->count(), QIcon(), AsFormat(plugin)->GetFileFilter());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  ReleasePluginList(list);
}

void CVSrvExportImageService::SetComboBoxSelectedFormat(QComboBox* pComboBox, QString* pCurrentSelection) {
  if (pComboBox == nullptr || pCurrentSelection == nullptr) return;
  QList<IZtPlugin*> list = CreatePluginList();
  try {
    for (IZtPlugin* plugin : list) {
      // The selection comes in as a plug-in name but the box shows filter texts, so the name is
      // translated first. An unknown name leaves the box as it is.
      if (plugin->GetPluginName() != *pCurrentSelection) continue;
      const QString filter = AsFormat(plugin)->GetFileFilter();
      const int index = pComboBox->findText(filter, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (index >= 0)
        pComboBox->setCurrentIndex(index);
      else if (pComboBox->isEditable())
        pComboBox->setEditText(filter);
      else
        pComboBox->setItemText(pComboBox->currentIndex(), filter);
      break;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  ReleasePluginList(list);
}

QString CVSrvExportImageService::GetComboBoxSelectedFormat(QComboBox* pComboBox) {
  QString name = QStringLiteral("");
  if (pComboBox == nullptr) return name;
  QList<IZtPlugin*> list = CreatePluginList();
  try {
    for (IZtPlugin* plugin : list) {
      // The reverse of SetComboBoxSelectedFormat: from the shown filter text to the plug-in name.
      // The result is empty when no format has that text, for example after free typing in an
      // editable box.
      if (AsFormat(plugin)->GetFileFilter() == pComboBox->currentText()) {
        name = plugin->GetPluginName();
        break;
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  ReleasePluginList(list);
  return name;
}

// Loads the preferences on first use; the result is empty when neither the default entry nor the
// order list gave a format.
QString CVSrvExportImageService::GetDefaultExportFormat() {
  LoadPrefs();
  return m_defaultGlobalExportFormat;
}

QString CVSrvExportImageService::GetDefaultExportDir() {
  LoadPrefs();
  return m_defaultGlobalExportDir;
}
