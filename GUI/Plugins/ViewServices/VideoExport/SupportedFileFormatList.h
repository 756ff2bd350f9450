// SupportedFileFormatList.h: the fixed table of the file formats a video export can be written in,
// with the lookups the video export service and its callers make on it.
#ifndef ZT_VIDEOEXPORT_SUPPORTEDFILEFORMATLIST_H
#define ZT_VIDEOEXPORT_SUPPORTEDFILEFORMATLIST_H

#include <QList>
#include <QString>

class QComboBox;

/// The media format texts a stream's video quality reports, as far as they choose a codec.
#define STREAM_MPEG4 "Mpeg-4"
#define STREAM_H264 "H.264"

/// One row of the table.
struct CFileFormatInfo {
  QString formatName;       ///< The key every lookup takes.
  QString filterName;       ///< Never filled.
  QString extensionName;    ///< Without its dot.
  QString xmlTagName;       ///< Section of "FileFormatTxt" holding the display text.
  QString xmlFilterName;    ///< Key of the display text in that section.
  QString xmlFilterNameTr;  ///< The translated text followed by " (*.<extension>)".
};

/// The table, built once by the constructor (translations read then) and never changed. Names
/// compare exactly; every lookup takes the first row of the name.
class CSupportedFileFormatList {
 public:
  CSupportedFileFormatList();
  ~CSupportedFileFormatList();

  /// "FileFormatUnknown" for an index outside the table.
  QString GetFormatName(int index);
  /// "" for an unknown name.
  QString GetExtensionName(QString formatName);
  /// "" for an unknown name.
  QString GetDisplayName(QString formatName);
  /// 0 (the first row) for an unknown name.
  int GetSelectedFormat(QString formatName);
  bool IsValidFormat(QString formatName);
  /// The exporter's video codec number for a stream of `streamType` written in the format: the
  /// stream's own codec (13 MPEG-4, 28 H.264), 0 for any other stream or an unknown format.
  int GetCodecId(QString formatName, QString streamType);
  /// Any name beginning with "FileFormatVarno".
  bool IsVarnoFormat(QString formatName);
  bool IsVarnoFormatWithPlayerSelected(QString strFormatName);
  bool IsVarnoFormatSelected(QComboBox* pComboBox);
  bool IsVarnoFormatWithPlayerSelected(QComboBox* pComboBox);
  /// Fills the combo box with the display texts in table order; with `bKVFOnly`, the own formats
  /// only (they come first, so the indices stay the table's).
  void InitComboBox(QComboBox* pComboBox, bool bKVFOnly);

  QList<CFileFormatInfo> fileFormatList;
};

#endif
