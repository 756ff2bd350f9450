// ImageFormat.cpp: the still-image format plug-in and its exporter, and the library's entry.
#include "ImageFormat.h"

#include "System/ZtTrans.h"

#include <QImage>
#include <QMutexLocker>

#if defined(ZT_IMAGE_FORMAT_BMP)
const ImageFormatTable kImageFormat = {"ImageFormatBmp", "Bmp", "(*.bmp)", "ImageExportBmp", "BMP"};
#elif defined(ZT_IMAGE_FORMAT_JPEG)
const ImageFormatTable kImageFormat = {"ImageFormatJpeg", "Jpeg", "(*.jpg,*.jpeg)", "ImageExportJpeg",
                                       "JPEG"};
#else
const ImageFormatTable kImageFormat = {"ImageFormatPng", "Png", "(*.png)", "ImageExportPng", "PNG"};
#endif

QString ZT_IMAGE_FORMAT_CLASS::GetFileFilter() {
  if (m_strFileFilter.isEmpty()) {
    // A missing translation leaves the name empty: the filter is then the pattern after a space.
    CZtTrans::Instance()->GetResourceText(
        QString::fromLatin1(kImageFormat.translationSection), QStringLiteral("FILTER_NAME"),
        QStringLiteral("text"), &m_strFilterName, QStringLiteral("FileFormatTxt"), QStringLiteral(""));
    m_strFileFilter = m_strFilterName + QLatin1Char(' ') + QString::fromLatin1(kImageFormat.pattern);
  }
  return m_strFileFilter;
}

E_RESULT ZT_IMAGE_EXPORT_CLASS::ExportImage(QString fileName, QImage* pImage) {
  QMutexLocker<QMutex> lock(&m_writingFileMutex);
  if (pImage == nullptr) return -1;
  return pImage->save(fileName, kImageFormat.qtFormat, -1) ? 1 : -1;
}

E_RESULT ZT_IMAGE_EXPORT_CLASS::StopExport() {
  QMutexLocker<QMutex> lock(&m_writingFileMutex);
  return 1;
}

ZT_GUI_PLUGIN_ENTRY(ZT_IMAGE_FORMAT_CLASS)
