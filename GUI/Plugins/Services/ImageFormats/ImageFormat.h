// ImageFormat.h: one still-image format plug-in and its exporter; the library's build picks the
// format (BMP, JPEG or PNG) and with it the class names and texts.
#ifndef ZT_IMAGEFORMATS_IMAGEFORMAT_H
#define ZT_IMAGEFORMATS_IMAGEFORMAT_H

#include "System/ImageFormat.h"

#include <QMutex>
#include <QString>

#if defined(ZT_IMAGE_FORMAT_BMP)
#define ZT_IMAGE_FORMAT_CLASS CImageFormatBmp
#define ZT_IMAGE_EXPORT_CLASS CImageExportBmp
#elif defined(ZT_IMAGE_FORMAT_JPEG)
#define ZT_IMAGE_FORMAT_CLASS CImageFormatJpeg
#define ZT_IMAGE_EXPORT_CLASS CImageExportJpeg
#elif defined(ZT_IMAGE_FORMAT_PNG)
#define ZT_IMAGE_FORMAT_CLASS CImageFormatPng
#define ZT_IMAGE_EXPORT_CLASS CImageExportPng
#else
#error "an image format library names its format: ZT_IMAGE_FORMAT_BMP, _JPEG or _PNG"
#endif

/// The names and texts that tell the three format libraries apart.
struct ImageFormatTable {
  const char* formatName;
  /// The section of the format's name in the translation file "FileFormatTxt".
  const char* translationSection;
  const char* pattern;
  const char* exporterName;
  /// The format Qt's image writer is asked for.
  const char* qtFormat;
};
extern const ImageFormatTable kImageFormat;

/// Writes stills through Qt's image writer; one write at a time per exporter. Deleted by its
/// last Release; the destructor waits for a running write.
class ZT_IMAGE_EXPORT_CLASS : public ZtPerRequestPlugin<ZT_IMAGE_EXPORT_CLASS, CImageExport> {
 public:
  ZT_IMAGE_EXPORT_CLASS() = default;
  ~ZT_IMAGE_EXPORT_CLASS() override { StopExport(); }
  ZT_IMAGE_EXPORT_CLASS(const ZT_IMAGE_EXPORT_CLASS&) = delete;
  ZT_IMAGE_EXPORT_CLASS& operator=(const ZT_IMAGE_EXPORT_CLASS&) = delete;

  QString GetPluginName() override { return QString::fromLatin1(kImageFormat.exporterName); }
  QString GetPluginType() override { return QStringLiteral("ImageExport"); }
  QString GetPluginSubType() override { return QStringLiteral(""); }
  void InitPlugin() override {}
  E_RESULT ExportImage(QString fileName, QImage* pImage) override;
  E_RESULT StopExport() override;

 private:
  QMutex m_writingFileMutex;
};

/// The format plug-in: filter, extension, exporters; it offers no importer.
class ZT_IMAGE_FORMAT_CLASS : public ZtPerRequestPlugin<ZT_IMAGE_FORMAT_CLASS, CImageFormatBase> {
 public:
  ZT_IMAGE_FORMAT_CLASS() = default;
  ~ZT_IMAGE_FORMAT_CLASS() override = default;
  ZT_IMAGE_FORMAT_CLASS(const ZT_IMAGE_FORMAT_CLASS&) = delete;
  ZT_IMAGE_FORMAT_CLASS& operator=(const ZT_IMAGE_FORMAT_CLASS&) = delete;

  QString GetPluginName() override { return QString::fromLatin1(kImageFormat.formatName); }
  QString GetPluginType() override { return QStringLiteral("ImageFileFormat"); }
  QString GetPluginSubType() override { return QStringLiteral(""); }
  void InitPlugin() override {}
  QString GetFileFilter() override;
  RK_BOOL CanExport() override { return 1; }
  CImageExport* GetExporter() override { return new ZT_IMAGE_EXPORT_CLASS(); }
  RK_BOOL CanImport() override { return 0; }
  CImageImport* GetImporter() override { return nullptr; }
};

#endif
