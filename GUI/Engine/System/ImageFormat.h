// ImageFormat.h: the interface of the still-image format plug-ins (type "ImageFileFormat") and of
// the exporters and importers they hand out. Callers reach them through the virtual tables only.
#ifndef ZT_GUIENGINE_IMAGEFORMAT_H
#define ZT_GUIENGINE_IMAGEFORMAT_H

#include "System/FileDialogHelper.h"
#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class QImage;

/// Writes a still into a file of one format; owned by whoever got it, given up with Release(-1).
class CImageExport : public IZtPlugin {
 public:
  /// 1 when the image was written to `fileName`, -1 for a null image or a failed write. The name
  /// is used as given.
  virtual E_RESULT ExportImage(QString fileName, QImage* pImage) = 0;
  /// Returns once a write in progress has finished; 1.
  virtual E_RESULT StopExport() = 0;
  virtual RK_UINT32 GetMaxBaseFileNameSize() { return 255; }
};

/// Reads a still from a file. Declared for the interface; no format offers one.
class CImageImport : public IZtPlugin {
 public:
  virtual E_RESULT StartImport(QString fileName, QImage* pImage) = 0;
  virtual E_RESULT StopImport() = 0;
};

/// One still-image format: its save-dialog filter, its extension and its exporter.
class CImageFormatBase : public IZtPlugin {
 public:
  CImageFormatBase() = default;
  CImageFormatBase(const CImageFormatBase&) = delete;
  CImageFormatBase& operator=(const CImageFormatBase&) = delete;
  ~CImageFormatBase() override = default;

  /// The translated format name, a space and the pattern; built once per object.
  virtual QString GetFileFilter() = 0;
  /// The filter's first extension, without its dot.
  virtual QString GetFileExt() { return CFileDialogHelper::GetFirstFilterExtension(GetFileFilter()); }
  virtual RK_BOOL CanExport() = 0;
  /// A new exporter for the caller, or null.
  virtual CImageExport* GetExporter() = 0;
  virtual RK_BOOL CanImport() = 0;
  virtual CImageImport* GetImporter() = 0;

 protected:
  QString m_strFilterName;
  QString m_strFileFilter;
};

#endif
