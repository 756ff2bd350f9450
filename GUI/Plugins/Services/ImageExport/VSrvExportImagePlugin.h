// VSrvExportImagePlugin.h: the still-image export service "VSrvExportImagePlugin", one per process.
#ifndef ZT_IMAGEEXPORT_VSRVEXPORTIMAGEPLUGIN_H
#define ZT_IMAGEEXPORT_VSRVEXPORTIMAGEPLUGIN_H

#include "System/ConsoleServices.h"
#include "System/ZtPlugin.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

class CImageFormatBase;
class QImage;
class QWidget;

/// Saves stills of the tiles through the image-format plug-ins: the name is the user's image
/// directory (when asked), the given base, a date suffix and the format's extension, at most 350
/// characters before a uniqueness number, which stops at 9999. A save dialog asks when no format
/// or base name decides. One export at a time: a second one while the dialog is open returns -1.
/// Reads its defaults once from "Packages/ViewServices/VSrvExportImagePlugin.xml". GUI thread.
class CVSrvExportImageService
    : public ZtProcessWidePlugin<CVSrvExportImageService, CVSrvExportImagePlugin, ZtTearDown::AtZero> {
 public:
  static const char* const m_strVSrvExportImagePluginXML;
  /// The longest final name, directory included, before a uniqueness number.
  static constexpr int kMaxFileNameLength = 350;
  /// The highest uniqueness number tried.
  static constexpr int kMaxUniqueNumber = 9999;

  /// The save dialog: start name, filter text, parent and caption in, the chosen filter in and out;
  /// the chosen name out, empty when cancelled.
  using SaveDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                           const QString& filter, QString* selectedFilter)>;
  /// Replaces the save dialog (tests); an empty one restores Qt's.
  static void SetSaveDialog(SaveDialog dialog);

  CVSrvExportImageService() = default;
  ~CVSrvExportImageService() override = default;
  CVSrvExportImageService(const CVSrvExportImageService&) = delete;
  CVSrvExportImageService& operator=(const CVSrvExportImageService&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvExportImagePlugin"); }
  QString GetPluginType() override { return QStringLiteral(""); }
  QString GetPluginSubType() override { return QStringLiteral(""); }
  void InitPlugin() override {}
  void Initialize(QWidget* pParent) override { m_pParent = pParent; }
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) override {
    return false;
  }

  QString ValidateDefaultExportDir(QString defaultExportDir) override;
  QString ValidateDefaultExportFormat(QString defaultExportFormat) override;
  E_RESULT ExportImage(QString* pFileName, QImage* pImage, QString* pPluginName, RK_BOOL bUseDefaultDir,
                       RK_BOOL bAppendDateTime, RK_BOOL bOverwrite) override;
  void InitComboBox(QComboBox* pComboBox) override;
  void SetComboBoxSelectedFormat(QComboBox* pComboBox, QString* pCurrentSelection) override;
  QString GetComboBoxSelectedFormat(QComboBox* pComboBox) override;
  E_RESULT ValidateAndFixFileName(QString* pFileName, RK_BOOL bOverwrite) override;
  QString GetDefaultExportFormat() override;
  QString GetDefaultExportDir() override;

  void LoadPrefs();
  static void CreateDateString(QString* pDateString);
  /// The exporting format plug-ins, one reference each; give the list back with ReleasePluginList.
  QList<IZtPlugin*> CreatePluginList();
  static void ReleasePluginList(QList<IZtPlugin*>& list);

  bool PrefsLoaded() const { return m_bPrefsLoaded != 0; }

 private:
  QString m_strFileSelect;
  QMutex m_baseClassMutex;
  RK_BOOL m_bPrefsLoaded = 0;
  RK_BOOL m_bPrefsBeingLoaded = 0;
  RK_BOOL m_bStartingExport = 0;
  QString m_defaultGlobalExportFormat;
  QString m_defaultGlobalExportDir;

  static QWidget* m_pParent;
};

#endif
