// VWOverlays.cpp: the overlay texts of a video tile.
#include "System/VWOverlays.h"

#include "System/GuiEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>

#include <functional>

namespace {

constexpr bool IsFreeEventNumber(int number) {
  for (int used : ZtGuiEvent::kAll) {
    if (used == number) return false;
  }
  return number > QEvent::User && number <= QEvent::MaxUser;
}
static_assert(IsFreeEventNumber(CVW_Overlays::kLabelTextEvent), "the overlays' event number is taken");

constexpr int kMargin = 2;   // between a label and the tile's edge
constexpr int kPadding = 2;  // around the text inside its background

QColor Rgb(unsigned int colour) {
  return QColor::fromRgb(static_cast<QRgb>(0xFF000000U | (colour & 0xFFFFFFU)));
}

bool ValidLocation(int location) {
  return location >= MONITOR_CONFIGURATION::NONE && location <= MONITOR_CONFIGURATION::BOTTOM_RIGHT;
}

bool ValidFontSize(int size) {
  return size >= MONITOR_CONFIGURATION::SMALLEST && size <= MONITOR_CONFIGURATION::XLARGE;
}

/// A field of the record with its attribute name, written as a decimal number and read back when
/// the text is one (and, for a place or font size, in range).
struct Field {
  const char* name;
  std::function<QString()> get;
  std::function<void(const QString&)> set;
};

Field Unsigned(const char* name, unsigned int& value) {
  return {name, [&value] { return QString::number(value); },
          [&value](const QString& text) {
            bool ok = false;
            const unsigned int v = text.toUInt(&ok);
            if (ok) value = v;
          }};
}

template <class T>
Field Signed(const char* name, T& value, bool (*valid)(int)) {
  return {name, [&value] { return QString::number(static_cast<int>(value)); },
          [&value, valid](const QString& text) {
            bool ok = false;
            const int v = text.toInt(&ok);
            if (ok && (valid == nullptr || valid(v))) value = static_cast<T>(v);
          }};
}

std::vector<Field> FieldsOf(CRemoteUIMonitorConfig& c) {
  return {Unsigned("alertBlinkFrequency", c.m_nAlertBlinkFreq),
          Signed("showMotion", c.m_nShowMotion, nullptr),
          Signed("showAnalytics", c.m_nShowAnalytics, nullptr),
          Unsigned("textColor", c.m_nTextColor),
          Unsigned("textBackgroundColor", c.m_nTextBkgrdColor),
          Unsigned("borderColor", c.m_nBorderColor),
          Unsigned("activeBorderColor", c.m_nActiveBorderColor),
          Unsigned("alertTextColor", c.m_nAlertTextColor),
          Unsigned("alertTextBackgroundColor", c.m_nAlertTextBkgrdColor),
          Signed("timeStampLocation", c.m_timeStampLoc, ValidLocation),
          Signed("nameStampLocation", c.m_nameStampLoc, ValidLocation),
          Signed("alertTextLocation", c.m_alertTextLoc, ValidLocation),
          Signed("recordingStatusLocation", c.m_recordingStatusLoc, ValidLocation),
          Signed("dateTimeFontSize", c.m_dateTimeFontSize, ValidFontSize),
          Signed("nameFontSize", c.m_nameFontSize, ValidFontSize),
          Signed("alertFontSize", c.m_alertFontSize, ValidFontSize)};
}

}  // namespace

void CRemoteUIMonitorConfig::LoadFromXML(QString file, QString section) {
  m_bLoaded = false;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return;
  QDomDocument doc;
  if (!doc.setContent(&in)) return;
  const QDomElement element = doc.documentElement().firstChildElement(section);
  if (element.isNull()) return;
  for (const Field& f : FieldsOf(*this)) {
    if (element.hasAttribute(QLatin1String(f.name))) f.set(element.attribute(QLatin1String(f.name)));
  }
  m_bLoaded = true;
}

bool CRemoteUIMonitorConfig::SaveToXML(QString file, QString section) {
  QDomDocument doc;
  if (QFile::exists(file)) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || !doc.setContent(&in) || doc.documentElement().isNull()) return false;
  } else {
    doc.appendChild(doc.createElement(QStringLiteral("RemoteUIMonitor")));
  }
  QDomElement root = doc.documentElement();
  QDomElement element = doc.createElement(section);
  for (const Field& f : FieldsOf(*this)) element.setAttribute(QLatin1String(f.name), f.get());
  const QDomElement old = root.firstChildElement(section);
  if (old.isNull()) {
    root.appendChild(element);
  } else {
    root.replaceChild(element, old);
  }
  QDir().mkpath(QFileInfo(file).absolutePath());
  // Written whole or not at all: a failed save leaves the file as it was.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(doc.toByteArray(2));
  return out.commit();
}

CVW_Overlays::CVW_Overlays(QWidget* widget) : m_pWidget(widget) {}

void CVW_Overlays::Changed() {
  if (m_pWidget != nullptr) m_pWidget->update();
}

void CVW_Overlays::SetCameraLabel(const QString& text) {
  m_labels[CAMERA_LABEL].m_text = text;
  Changed();
}

void CVW_Overlays::SetDateTimeLabel(const QString& text) {
  m_labels[DATETIME_LABEL].m_text = text;
  Changed();
}

void CVW_Overlays::SetRecordingLabels(PLAYBACK_ICON_TYPE icon, float speed) {
  QString text;
  switch (icon) {
    case PLAYBACK_ICON:
      text = QStringLiteral(">");
      break;
    case FASTFOWARD_ICON:
      text = QStringLiteral(">>");
      break;
    case REWIND_ICON:
      text = QStringLiteral("<<");
      break;
    case PAUSE_ICON:
      text = QStringLiteral("||");
      break;
    case NONE:
      break;
  }
  const float magnitude = speed < 0 ? -speed : speed;
  if (!text.isEmpty() && magnitude != 0.0F && magnitude != 1.0F) {
    text += QStringLiteral(" x") + QString::number(static_cast<double>(magnitude));
  }
  m_labels[RECORDING_LABEL].m_text = text;
  Changed();
}

void CVW_Overlays::UpdateSpeedOverlay(bool bForward, int nSpeed, QWidget* /*pControlBar*/) {
  // The console builds no playback control bar; the label alone shows the speed.
  if (nSpeed == 0) {
    SetRecordingLabels(PAUSE_ICON, 0.0F);
  } else if (!bForward) {
    SetRecordingLabels(REWIND_ICON, static_cast<float>(nSpeed));
  } else {
    SetRecordingLabels(nSpeed == 1 ? PLAYBACK_ICON : FASTFOWARD_ICON, static_cast<float>(nSpeed));
  }
}

void CVW_Overlays::SetAlertText(const QString& text) {
  m_labels[ALERT_LABEL].m_text = text;
  Changed();
}

void CVW_Overlays::ClearAlertText() { SetAlertText(QString()); }

void CVW_Overlays::SetConnectingMsg(const QString& text, const QString& brief) {
  m_labels[CONNECTING_MSG].m_text = text;
  m_connectingBrief = brief;
  m_bConnectingShown = true;
  Changed();
}

void CVW_Overlays::HideConnectingMsg() {
  m_bConnectingShown = false;
  Changed();
}

QString CVW_Overlays::GetLabelText(LABEL label) const { return m_labels[label].m_text; }

MONITOR_CONFIGURATION::FONT_SIZE CVW_Overlays::FontSizeOf(LABEL label) const {
  const CRemoteUIMonitorConfig& s = Settings();
  switch (label) {
    case DATETIME_LABEL:
      return s.m_dateTimeFontSize;
    case ALERT_LABEL:
      return s.m_alertFontSize;
    default:
      return s.m_nameFontSize;
  }
}

int CVW_Overlays::PointSize(MONITOR_CONFIGURATION::FONT_SIZE size) { return PointSize(size, kDefaultPoints); }

int CVW_Overlays::PointSize(MONITOR_CONFIGURATION::FONT_SIZE size, int points) {
  static constexpr int kPoints[] = {8, 10, 12, 16, 20};
  static_assert(kPoints[0] == kDefaultPoints, "SMALLEST draws at the base size");
  const int index = static_cast<int>(size) - MONITOR_CONFIGURATION::SMALLEST;
  const int scaled = index >= 0 && index < 5 ? kPoints[index] : kPoints[0];
  return (points * scaled + kDefaultPoints / 2) / kDefaultPoints;
}

CVW_Overlay CVW_Overlays::GetLabel(LABEL label) const {
  CVW_Overlay overlay = m_labels[label];
  overlay.m_font = m_pWidget != nullptr ? m_pWidget->font() : QFont();
  overlay.m_font.setPointSize(PointSize(FontSizeOf(label), m_nPoints));
  const bool alert = label == ALERT_LABEL;
  overlay.m_palette.setColor(QPalette::Window,
                             Rgb(alert ? GetOverlayAlertTextBkgroundColor() : GetOverlayTextBkgroundColor()));
  overlay.m_palette.setColor(QPalette::WindowText,
                             Rgb(alert ? GetOverlayAlertTextColor() : GetOverlayTextColor()));
  return overlay;
}

bool CVW_Overlays::SetDateTimeLoc(int location) {
  if (!ValidLocation(location)) return false;
  Settings().m_timeStampLoc = static_cast<MONITOR_CONFIGURATION::STAMP_LOCATION>(location);
  Changed();
  return true;
}

bool CVW_Overlays::SetCameraNameLoc(int location) {
  if (!ValidLocation(location)) return false;
  Settings().m_nameStampLoc = static_cast<MONITOR_CONFIGURATION::STAMP_LOCATION>(location);
  Changed();
  return true;
}

MONITOR_CONFIGURATION::STAMP_LOCATION CVW_Overlays::GetDateTimeLoc() const {
  return Settings().m_timeStampLoc;
}
MONITOR_CONFIGURATION::STAMP_LOCATION CVW_Overlays::GetCameraNameLoc() const {
  return Settings().m_nameStampLoc;
}

MONITOR_CONFIGURATION::STAMP_LOCATION CVW_Overlays::GetLocation(LABEL label) const {
  const CRemoteUIMonitorConfig& s = Settings();
  switch (label) {
    case CAMERA_LABEL:
      return s.m_nameStampLoc;
    case DATETIME_LABEL:
      return s.m_timeStampLoc;
    case RECORDING_LABEL:
      return s.m_recordingStatusLoc;
    case ALERT_LABEL:
      return s.m_alertTextLoc;
    case CONNECTING_MSG:
      break;
  }
  return MONITOR_CONFIGURATION::NONE;
}

void CVW_Overlays::SetColour(unsigned int CRemoteUIMonitorConfig::*field, unsigned int colour) {
  Settings().*field = colour & 0xFFFFFFU;
  Changed();
}
void CVW_Overlays::SetOverlayTextColor(unsigned int colour) {
  SetColour(&CRemoteUIMonitorConfig::m_nTextColor, colour);
}
void CVW_Overlays::SetOverlayTextBkgroundColor(unsigned int colour) {
  SetColour(&CRemoteUIMonitorConfig::m_nTextBkgrdColor, colour);
}
void CVW_Overlays::SetOverlayAlertTextColor(unsigned int colour) {
  SetColour(&CRemoteUIMonitorConfig::m_nAlertTextColor, colour);
}
void CVW_Overlays::SetOverlayAlertTextBkgroundColor(unsigned int colour) {
  SetColour(&CRemoteUIMonitorConfig::m_nAlertTextBkgrdColor, colour);
}
unsigned int CVW_Overlays::GetOverlayTextColor() const { return Settings().m_nTextColor & 0xFFFFFFU; }
unsigned int CVW_Overlays::GetOverlayTextBkgroundColor() const {
  return Settings().m_nTextBkgrdColor & 0xFFFFFFU;
}
unsigned int CVW_Overlays::GetOverlayAlertTextColor() const {
  return Settings().m_nAlertTextColor & 0xFFFFFFU;
}
unsigned int CVW_Overlays::GetOverlayAlertTextBkgroundColor() const {
  return Settings().m_nAlertTextBkgrdColor & 0xFFFFFFU;
}

bool CVW_Overlays::SetFontSize(int points) {
  if (points < kMinPoints || points > kMaxPoints) return false;
  // The tile's own: the board's record keeps the font sizes its users chose.
  m_nPoints = points;
  Changed();
  return true;
}

void CVW_Overlays::SetRemoteUIMonitorConfig(CRemoteUIMonitorConfig* config) {
  m_pConfig = config;
  Changed();
}

void CVW_Overlays::resizeEventHandler(int width, int height) {
  m_size = QSize(width, height);
  Changed();
}

QRect CVW_Overlays::GetLabelRect(LABEL label) const {
  if (!m_bLabelsShown || m_labels[label].m_text.isEmpty()) return {};
  if (label == CONNECTING_MSG && !m_bConnectingShown) return {};
  const QSize tile = m_size.isValid() ? m_size : (m_pWidget != nullptr ? m_pWidget->size() : QSize());
  const CVW_Overlay overlay = GetLabel(label);
  const QSize text = QFontMetrics(overlay.m_font).size(Qt::TextSingleLine, overlay.m_text);
  const QSize box(text.width() + 2 * kPadding, text.height() + 2 * kPadding);
  const int right = tile.width() - kMargin - box.width();
  const int bottom = tile.height() - kMargin - box.height();
  switch (label == CONNECTING_MSG ? -1 : static_cast<int>(GetLocation(label))) {
    case -1:
      return {QPoint((tile.width() - box.width()) / 2, (tile.height() - box.height()) / 2), box};
    case MONITOR_CONFIGURATION::TOP_LEFT:
      return {QPoint(kMargin, kMargin), box};
    case MONITOR_CONFIGURATION::TOP_RIGHT:
      return {QPoint(right, kMargin), box};
    case MONITOR_CONFIGURATION::BOTTOM_LEFT:
      return {QPoint(kMargin, bottom), box};
    case MONITOR_CONFIGURATION::BOTTOM_RIGHT:
      return {QPoint(right, bottom), box};
    default:
      return {};
  }
}

QRegion CVW_Overlays::GetLabelsRegion() const {
  QRegion region;
  for (int i = 0; i < kLabelCount; ++i) region += GetLabelRect(static_cast<LABEL>(i));
  return region;
}

void CVW_Overlays::PaintLabels(QPainter& painter) const {
  for (int i = 0; i < kLabelCount; ++i) {
    const auto label = static_cast<LABEL>(i);
    const QRect rect = GetLabelRect(label);
    if (rect.isEmpty()) continue;
    const CVW_Overlay overlay = GetLabel(label);
    painter.fillRect(rect, overlay.m_palette.color(QPalette::Window));
    painter.setPen(overlay.m_palette.color(QPalette::WindowText));
    painter.setFont(overlay.m_font);
    painter.drawText(rect, Qt::AlignCenter, overlay.m_text);
  }
}

void CVW_Overlays::HideLabels() {
  m_bLabelsShown = false;
  Changed();
}

void CVW_Overlays::ShowLabels() {
  m_bLabelsShown = true;
  Changed();
}

void CVW_Overlays::PostLabelText(LABEL label, const QString& text) {
  if (m_pWidget == nullptr || label < CAMERA_LABEL || label >= kLabelCount) return;
  std::lock_guard<std::mutex> lock(m_pendingMutex);
  // One posted event drains everything handed over until it runs; posted under the lock, so that
  // the hand-overs are ordered by it.
  if (m_pending.empty()) {
    QCoreApplication::postEvent(m_pWidget, new QEvent(static_cast<QEvent::Type>(kLabelTextEvent)));
  }
  m_pending.emplace_back(label, text);
}

bool CVW_Overlays::customEventHandler(QEvent* e) {
  if (e == nullptr || e->type() != static_cast<QEvent::Type>(kLabelTextEvent)) return false;
  std::vector<std::pair<LABEL, QString>> pending;
  {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    pending.swap(m_pending);
  }
  for (auto& [label, text] : pending) m_labels[label].m_text = std::move(text);
  if (!pending.empty()) Changed();
  return true;
}
