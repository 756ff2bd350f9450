// SupportedFileFormatList.cpp: the export file formats and their lookups.
#include "SupportedFileFormatList.h"

#include "MediaExporter/OstrelExporter.h"
#include "System/ZtTrans.h"

#include <QComboBox>
#include <QStringList>

namespace {

CFileFormatInfo Row(const char* formatName, const char* extension, const char* tag, const char* key) {
  CFileFormatInfo info;
  info.formatName = QString::fromLatin1(formatName);
  info.extensionName = QString::fromLatin1(extension);
  info.xmlTagName = QString::fromLatin1(tag);
  info.xmlFilterName = QString::fromLatin1(key);
  QString text;
  CZtTrans::Instance()->GetResourceText(info.xmlTagName, info.xmlFilterName, QStringLiteral("text"), &text,
                                        QStringLiteral("FileFormatTxt"));
  info.xmlFilterNameTr = text + QStringLiteral(" (*.") + info.extensionName + QStringLiteral(")");
  return info;
}

}  // namespace

CSupportedFileFormatList::CSupportedFileFormatList() {
  fileFormatList << Row("FileFormatVarno", "kvf", "Varno", "FILTER_NAME")
                 << Row("FileFormatVarnoNoPlayer", "kvf", "Varno", "FILTER_NAME1")
                 << Row("FileFormatAVI", "avi", "AVI", "FILTER_NAME");
}

CSupportedFileFormatList::~CSupportedFileFormatList() { fileFormatList.clear(); }

QString CSupportedFileFormatList::GetFormatName(int index) {
  if (index < 0 || index >= fileFormatList.size()) return QStringLiteral("FileFormatUnknown");
  return fileFormatList.at(index).formatName;
}

QString CSupportedFileFormatList::GetExtensionName(QString formatName) {
  for (const CFileFormatInfo& info : fileFormatList)
    if (info.formatName == formatName) return info.extensionName;
  return QString();
}

QString CSupportedFileFormatList::GetDisplayName(QString formatName) {
  for (const CFileFormatInfo& info : fileFormatList)
    if (info.formatName == formatName) return info.xmlFilterNameTr;
  return QString();
}

int CSupportedFileFormatList::GetSelectedFormat(QString formatName) {
  for (int i = 0; i < fileFormatList.size(); ++i)
    if (fileFormatList.at(i).formatName == formatName) return i;
  return 0;
}

bool CSupportedFileFormatList::IsValidFormat(QString formatName) {
  for (const CFileFormatInfo& info : fileFormatList)
    if (info.formatName == formatName) return true;
  return false;
}

int CSupportedFileFormatList::GetCodecId(QString formatName, QString streamType) {
  // The exporter's own codec numbers, not FFmpeg's.
  if (!IsValidFormat(formatName)) return VarnoAPI::CODEC_ID_NONE;
  if (streamType == QLatin1String(STREAM_MPEG4)) return VarnoAPI::CODEC_ID_MPEG4;
  if (streamType == QLatin1String(STREAM_H264)) return VarnoAPI::CODEC_ID_H264;
  return VarnoAPI::CODEC_ID_NONE;
}

bool CSupportedFileFormatList::IsVarnoFormat(QString formatName) {
  return formatName.startsWith(QLatin1String("FileFormatVarno"), Qt::CaseSensitive);
}

bool CSupportedFileFormatList::IsVarnoFormatWithPlayerSelected(QString strFormatName) {
  return strFormatName == QLatin1String("FileFormatVarno");
}

bool CSupportedFileFormatList::IsVarnoFormatSelected(QComboBox* pComboBox) {
  if (pComboBox == nullptr) return false;
  return IsVarnoFormat(GetFormatName(pComboBox->currentIndex()));
}

bool CSupportedFileFormatList::IsVarnoFormatWithPlayerSelected(QComboBox* pComboBox) {
  if (pComboBox == nullptr) return false;
  return IsVarnoFormatWithPlayerSelected(GetFormatName(pComboBox->currentIndex()));
}

void CSupportedFileFormatList::InitComboBox(QComboBox* pComboBox, bool bKVFOnly) {
  if (pComboBox == nullptr) return;
  pComboBox->clear();
  QStringList texts;
  for (const CFileFormatInfo& info : fileFormatList) {
    if (bKVFOnly && !IsVarnoFormat(info.formatName)) continue;
    texts << info.xmlFilterNameTr;
  }
  pComboBox->insertItems(pComboBox->count(), texts);
  pComboBox->setFont(pComboBox->font());
  pComboBox->updateGeometry();
}
