// UtilityList.cpp: a list's rows on paper or in a CSV file, and the console's own log file.
#include "System/Utility.h"

#include "Source/UtilityInternal.h"
#include "System/FileDialogHelper.h"
#include "System/ZtMessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace {

// 2 cm in inches.
constexpr double kMarginInches = 0.7874015748031495;
// The page number stands this far below the body.
constexpr int kPageNumberGap = 5;

// GUI thread only: printing and export show modal dialogs.
QString g_exportPath;
QString g_fileExtTr;
QString g_saveAsTypeTr;

bool InRange(int page, int minPage, int maxPage) {
  return minPage == 0 || (minPage <= page && page <= maxPage);
}

void DrawPageNumber(QPainter* p, const QRect& view, int page) {
  const QFontMetrics fm = p->fontMetrics();
  const QString number = QString::number(page);
  p->drawText(view.right() - fm.horizontalAdvance(number), view.bottom() + fm.ascent() + kPageNumberGap,
              number);
}

void AdvanceLine(int& nColumnHt, int& nPage, int nMinPage, int nMaxPage, const QRect& view, QPainter* p,
                 const std::function<void()>& newPage) {
  nColumnHt += p->fontMetrics().height();
  if (nColumnHt <= view.height()) return;
  if (InRange(nPage, nMinPage, nMaxPage)) {
    DrawPageNumber(p, view, nPage);
    if (nMinPage == 0 || nPage < nMaxPage) newPage();
  }
  ++nPage;
  nColumnHt = view.top();
}

QString CellText(QTreeWidgetItem* item, int column, int severityColumn) {
  if (column == severityColumn) return CUtility::GetSeverityText(item, column);
  return item->data(column, Qt::DisplayRole).toString();
}

void FillRow(QMap<int, QString>* map, QTreeWidgetItem* item, int startColumn, int columns,
             int severityColumn) {
  for (int k = 0; k < columns; ++k) map->insert(k, CellText(item, startColumn + k, severityColumn));
}

void LayOut(QTreeWidget* list, int nStartCol, int nSeverityCol, QPainter* p, const QPaintDevice* device,
            int nMinPage, int nMaxPage, const std::function<void()>& newPage) {
  const int columns = list->columnCount() - nStartCol;
  if (columns <= 0 || nStartCol < 0) return;
  const int margin = static_cast<int>(device->logicalDpiY() * kMarginInches);
  const QRect body(margin, margin, device->width() - 2 * margin, device->height() - 2 * margin);
  const int nColumnWd = body.width() / columns;
  int nPage = 1;
  int nColumnHt = margin;
  QMap<int, QString> texts;
  // The header, on the first page only.
  if (list->headerItem() != nullptr) FillRow(&texts, list->headerItem(), nStartCol, columns, -1);
  while (CUtility::DrawTextToPrinter(&texts, margin, nColumnWd, nColumnHt, p, nPage, nMinPage, nMaxPage)) {
    AdvanceLine(nColumnHt, nPage, nMinPage, nMaxPage, body, p, newPage);
  }
  nColumnHt += p->fontMetrics().height() / 2;
  if (InRange(nPage, nMinPage, nMaxPage)) p->drawLine(margin, nColumnHt, body.right(), nColumnHt);
  AdvanceLine(nColumnHt, nPage, nMinPage, nMaxPage, body, p, newPage);
  // The rows by index: finding the next sibling of an item searches the whole level, which made
  // a long list quadratic.
  const int rows = list->topLevelItemCount();
  if (rows == 0) return;
  for (int r = 0; r < rows; ++r) {
    QTreeWidgetItem* row = list->topLevelItem(r);
    texts.clear();
    AdvanceLine(nColumnHt, nPage, nMinPage, nMaxPage, body, p, newPage);
    if (nMaxPage != 0 && nPage > nMaxPage) return;
    FillRow(&texts, row, nStartCol, columns, nSeverityCol);
    while (CUtility::DrawTextToPrinter(&texts, margin, nColumnWd, nColumnHt, p, nPage, nMinPage, nMaxPage)) {
      AdvanceLine(nColumnHt, nPage, nMinPage, nMaxPage, body, p, newPage);
    }
  }
  if (nColumnHt != margin && InRange(nPage, nMinPage, nMaxPage)) DrawPageNumber(p, body, nPage);
}

// The file's bytes as the rows are read: written at a cursor, in a buffer that doubles when full.
class CsvBytes {
 public:
  explicit CsvBytes(qsizetype expected) { m_bytes.resize(std::max<qsizetype>(expected, 16)); }
  // Room for `n` bytes at the cursor; Advance(n) keeps them.
  char* Room(qsizetype n) {
    if (m_used + n > m_bytes.size()) m_bytes.resize(std::max(m_bytes.size() * 2, m_used + n));
    return m_bytes.data() + m_used;
  }
  void Advance(qsizetype n) { m_used += n; }
  void Put(char c) {
    *Room(1) = c;
    ++m_used;
  }
  void Put(const QByteArray& bytes) {
    std::memcpy(Room(bytes.size()), bytes.constData(), static_cast<size_t>(bytes.size()));
    m_used += bytes.size();
  }
  QByteArray Take() {
    m_bytes.truncate(m_used);
    return std::move(m_bytes);
  }

 private:
  QByteArray m_bytes;
  qsizetype m_used = 0;
};

// RFC 4180: a field with a comma, quote, CR or LF is enclosed and its quotes doubled; in UTF-8.
void AppendCsvField(CsvBytes* out, QStringView text) {
  // A plain ASCII field, nearly every one, is narrowed straight to the cursor in one pass without a
  // branch, which the compiler does many characters at a time; the pass also finds out whether it
  // was one. The whole text built in UTF-16 and converted at the end took longer.
  const char16_t* from = text.utf16();
  const qsizetype n = text.size();
  char* to = out->Room(n);
  char16_t seen = 0;
  bool special = false;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = from[i];
    to[i] = static_cast<char>(u);
    seen |= u;
    special |= (u == u',') | (u == u'"') | (u == u'\r') | (u == u'\n');
  }
  if (seen < 0x80 && !special) {
    out->Advance(n);
    return;
  }
  if (!special) {
    out->Put(text.toUtf8());
    return;
  }
  if (seen < 0x80) {
    // Enclosed at the cursor, at worst every character a doubled quote.
    char* const begin = out->Room(2 * n + 2);
    char* at = begin;
    *at++ = '"';
    for (qsizetype i = 0; i < n; ++i) {
      *at++ = static_cast<char>(from[i]);
      if (from[i] == u'"') *at++ = '"';
    }
    *at++ = '"';
    out->Advance(at - begin);
    return;
  }
  QString field;
  field.reserve(n + 2);
  field += QLatin1Char('"');
  qsizetype last = 0;
  for (qsizetype quote = text.indexOf(QLatin1Char('"')); quote >= 0;
       quote = text.indexOf(QLatin1Char('"'), last)) {
    field.append(text.mid(last, quote + 1 - last));
    field += QLatin1Char('"');
    last = quote + 1;
  }
  field.append(text.mid(last));
  field += QLatin1Char('"');
  out->Put(field.toUtf8());
}

}  // namespace

QString CUtility::GetSeverityText(QTreeWidgetItem* pItem, int nSeverityCol) {
  if (pItem == nullptr) return GetSeverityText(0);
  return GetSeverityText(pItem->data(nSeverityCol, Qt::UserRole).toString().toInt());
}

bool CUtility::DrawTextToPrinter(QMap<int, QString>* strTextMap, int nMargin, int nColumnWd, int nColumnHt,
                                 QPainter* p, int nPage, int nMinPage, int nMaxPage) {
  const QFontMetrics fm = p->fontMetrics();
  const int limit = nColumnWd - fm.horizontalAdvance(QStringLiteral("   "));
  bool more = false;
  int x = nMargin;
  for (auto it = strTextMap->begin(); it != strTextMap->end(); ++it) {
    QString drawn = it.value();
    // At least one character per line, however narrow the column: else the row never ends.
    while (drawn.size() > 1 && fm.horizontalAdvance(drawn) > limit) drawn.chop(1);
    if (InRange(nPage, nMinPage, nMaxPage) && !drawn.isEmpty()) p->drawText(x, nColumnHt, drawn);
    it.value() = it.value().mid(drawn.size());
    more = more || !it.value().isEmpty();
    x += nColumnWd;
  }
  return more;
}

void CUtility::CheckRowHeight(int& nColumnHt, int& nPage, int nMinPage, int nMaxPage, QRect view, QPainter* p,
                              QPrinter* pPrinter) {
  AdvanceLine(nColumnHt, nPage, nMinPage, nMaxPage, view, p, [pPrinter] {
    if (pPrinter != nullptr) pPrinter->newPage();
  });
}

void CUtility::PrintListViewOn(QTreeWidget* pListView, int nStartCol, int nSeverityCol, QPaintDevice* device,
                               int nMinPage, int nMaxPage, const std::function<void()>& newPage) {
  if (pListView == nullptr || device == nullptr) return;
  QPainter painter;
  if (!painter.begin(device)) return;
  LayOut(pListView, nStartCol, nSeverityCol, &painter, device, nMinPage, nMaxPage, newPage);
  painter.end();
}

void CUtility::PrintListView(QTreeWidget* pListView, int nStartCol, int nSeverityCol) {
  if (pListView == nullptr) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  if (printer.printerName().isEmpty()) {
    ZtMessageBox::information(nullptr, QStringLiteral("Ostrel"),
                              UtilityInternal::LabelText(QStringLiteral("SYSTEM_LOGGER_PRINTER_FAILURE")),
                              0x400, 0, 0);
    return;
  }
  QPrintDialog dialog(&printer, pListView);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintListViewOn(pListView, nStartCol, nSeverityCol, &printer, printer.fromPage(), printer.toPage(),
                  [&printer] { printer.newPage(); });
}

void CUtility::ExportListViewToFile(QTreeWidget* pListView, int nStartCol, QString strLogFileName,
                                    int nSeverityCol) {
  if (pListView == nullptr) return;
  if (g_exportPath.isEmpty()) {
    g_exportPath = QCoreApplication::applicationDirPath() + QStringLiteral("/Log/") + strLogFileName;
  }
  if (g_fileExtTr.isEmpty()) g_fileExtTr = UtilityInternal::LabelText(QStringLiteral("FILE_EXT_CSV"));
  if (g_saveAsTypeTr.isEmpty()) g_saveAsTypeTr = UtilityInternal::LabelText(QStringLiteral("SAVE_AS_TYPE"));
  QString chosen;
  {
    QFileDialog dialog(pListView, QStringLiteral("Ostrel"), g_exportPath, QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(g_fileExtTr);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::FileType, g_saveAsTypeTr);
    // A cancelled dialog writes and removes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString directory = dialog.directory().path();
    if (!QDir(directory).exists()) QDir().mkdir(directory);
    chosen = dialog.selectedFiles().constFirst();
  }  // the dialog is gone before the rows are read
  g_exportPath = CFileDialogHelper::ApplyFilterExtension(chosen, g_fileExtTr);

  const int columns = pListView->columnCount() - nStartCol;
  const int rows = pListView->topLevelItemCount();
  // Room for short cells at once.
  CsvBytes out(static_cast<qsizetype>(rows) * std::max(columns, 0) * 16 + 1);
  for (int r = 0; r < rows; ++r) {
    QTreeWidgetItem* row = pListView->topLevelItem(r);
    for (int k = 0; k < columns && nStartCol >= 0; ++k) {
      const int column = nStartCol + k;
      // A cell's text is read where the item's value keeps it: a copy of it out of the value,
      // released again at once, cost a third of the reads.
      const QVariant cell = column == nSeverityCol ? QVariant() : row->data(column, Qt::DisplayRole);
      if (cell.metaType() == QMetaType::fromType<QString>())
        AppendCsvField(&out, *static_cast<const QString*>(cell.constData()));
      else
        AppendCsvField(&out, CellText(row, column, nSeverityCol));
      out.Put(',');
    }
    out.Put('\n');
  }
  out.Put('\n');
  const QByteArray bytes = out.Take();
  QFile file(g_exportPath);
  if (file.exists()) file.remove();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(bytes);
}

void CUtility::LogToFile(QString strText) {
  const QString directory = QDir::currentPath() + QStringLiteral("/Log");
  if (!QDir(directory).exists()) QDir().mkdir(directory);
  QFile file(directory + QStringLiteral("/TempLog.txt"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  // Latin-1: a character outside it becomes "?".
  file.write(
      (QDateTime::currentDateTime().toString(Qt::TextDate) + QLatin1Char(',') + strText + QLatin1Char('\n'))
          .toLatin1());
}

void UtilityInternal::ReleaseListData() {
  g_exportPath = QString();
  g_fileExtTr = QString();
  g_saveAsTypeTr = QString();
}
