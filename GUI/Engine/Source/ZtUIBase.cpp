// ZtUIBase.cpp: the UI base.
#include "System/ZtUIBase.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"
#include "System/ZtWidgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QTranslator>
#include <QUiLoader>
#include <QWidget>

// The keys of the four corner pictures that duiAddBackground paints through getPixmap.
const QString IZtUIBase::stc_UL = QStringLiteral("Packages/Resources/DUI/VGA/NW16.png");
const QString IZtUIBase::stc_UR = QStringLiteral("Packages/Resources/DUI/VGA/NE16.png");
const QString IZtUIBase::stc_LR = QStringLiteral("Packages/Resources/DUI/VGA/SE16.png");
const QString IZtUIBase::stc_LL = QStringLiteral("Packages/Resources/DUI/VGA/SW16.png");

namespace {

// The background that asks for rounded corners, and the console's blue one.
const QColor kTransBackground(255, 250, 250, 255);
// Both colours are compared for exact equality, alpha included, so a form with a slightly
// different shade keeps its plain background.
const QColor kBlueBackground(30, 95, 191, 255);

// The loaded translations and their one lock, both made on first use and kept to the end of the
// process: a flush at shut-down may run after other statics are gone.
QMutex& TransMutex() {
  static auto* mutex = new QMutex();  // NOLINT(cppcoreguidelines-owning-memory): lives to process end
  return *mutex;
}
// Hands out the list itself without locking, so take TransMutex first and hold it for as long as
// the list is used.
std::vector<UiTransFileInfo>& LoadedTrans() {
  static auto* list =
      new std::vector<UiTransFileInfo>();  // NOLINT(cppcoreguidelines-owning-memory): as above
  return *list;
}

// Builds our stand-in widgets where a form names them (or the old classes they replace).
class ZtUiLoader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    // A null result means the class is not one of ours, and Qt's loader then builds it.
    if (QWidget* widget = ZtCreateWidget(className, parent)) {
      // The name has to be set here, as Qt's own createWidget is skipped; SlotGetChildObject finds
      // widgets by it.
      widget->setObjectName(name);
      return widget;
    }
    return QUiLoader::createWidget(className, parent, name);
  }
};

}  // namespace

// Installs the translation of one form for the whole application. The lock is held throughout, so
// two threads cannot both find a name missing and load it twice.
void IZtUIBase::LoadTranslationFile(QString strBaseName, QString userLanguage) {
  if (strBaseName.isEmpty()) return;
  QMutexLocker lock(&TransMutex());
  std::vector<UiTransFileInfo>& loaded = LoadedTrans();
  // The login form's translation is loaded again each time: the language may change at login.
  if (strBaseName != QLatin1String("login")) {
    for (const UiTransFileInfo& info : loaded) {
      if (info.m_name == strBaseName) return;
    }
  }
  // The language passed in goes before the one in the preferences. With neither, or with "en", no
  // translator is installed and the form keeps its own texts.
  QString language = userLanguage;
  if (language.isEmpty()) language = CDataStore::Instance()->GetPreferences()->GetUserLanguage();
  if (language.isEmpty() || language == QLatin1String("en")) return;
  auto* translator = new QTranslator();
  // Goes from the full language to its first part: for "Setup" and "fr_CA" it tries "Setup_fr_CA",
  // then "Setup_fr", then gives up. The cut is at the first underscore, so "zh_Hant_TW" goes
  // straight to "zh".
  for (;;) {
    const QString file = strBaseName + QLatin1Char('_') + language;
    // The last argument makes the dot Qt's only separator when it shortens a name itself, which
    // leaves the underscores to this loop.
    if (translator->load(file, QStringLiteral("./Translations"), QStringLiteral("."))) {
      QCoreApplication::installTranslator(translator);
      // Recorded after success alone, so a file that was not found is looked for again at the next
      // call. "login" may be listed more than once; Qt asks the translator installed last first.
      loaded.push_back(UiTransFileInfo{strBaseName, translator});
      return;
    }
    const qsizetype cut = language.indexOf(QLatin1Char('_'));
    if (cut <= 0) break;
    language.truncate(cut);
  }
  // Nothing matched, so the translator was not installed and nobody else holds it.
  delete translator;
}

void IZtUIBase::FlushTranslationFiles() {
  QMutexLocker lock(&TransMutex());
  // Deleting a translator takes it out of the application.
  for (UiTransFileInfo& info : LoadedTrans()) delete info.m_pTranslator;
  // The entries now point to deleted translators. Emptying the list also lets the same names be
  // loaded again later.
  LoadedTrans().clear();
}

QStringList IZtUIBase::LoadedTranslationFiles() {
  QMutexLocker lock(&TransMutex());
  QStringList names;
  for (const UiTransFileInfo& info : LoadedTrans()) names.append(info.m_name);
  return names;
}

// Returns the finished form, or null if the file cannot be opened or built. The caller gets the
// top widget whatever its class, so it has to check for a dialog itself.
QWidget* IZtUIBase::SlotLoadDialog(QString strUIFile, QWidget* pParent, QString /*unused*/,
                                   QString strBaseTransFileName, QString userLanguage,
                                   QString strBaseFolder) {
  // Must come before the form is built, because the loader translates the texts while it creates
  // the widgets.
  LoadTranslationFile(strBaseTransFileName, userLanguage);
  const QString folder = strBaseFolder.isEmpty() ? QStringLiteral("Packages/Views/LMX/") : strBaseFolder;
  // The parts are joined as they are, so a folder passed in must end with a slash.
  QFile file(folder + strUIFile);
  QWidget* widget = nullptr;
  if (file.open(QIODevice::ReadOnly)) {
    ZtUiLoader loader;
    widget = loader.load(&file, pParent);
    file.close();
    if (widget != nullptr) widget->setAutoFillBackground(true);
  }
  // Both calls accept null, so a failed load passes through. The order matters: resize() resets
  // the palette, which would wipe out the background, and the background is painted for the final
  // size.
  resize(widget);
  duiAddBackground(widget);
  return widget;
}

// Searches the whole tree below the parent, not just its direct children. Characters outside
// Latin-1 are lost in the conversion, so such names are not found.
QObject* IZtUIBase::SlotGetChildObject(QObject* parentObject, QString strChild) {
  if (parentObject == nullptr) return nullptr;
  return parentObject->findChild<QObject*>(QString::fromLatin1(strChild.toLatin1()));
}

// A missing entry gives the element's own id, so the user still sees something. A CRkException is
// logged and gives an empty text instead.
QString IZtUIBase::SlotGetResource(QString strTag, QString strElement, QString strAttr) {
  QString text;
  try {
    if (!CZtTrans::Instance()->GetResourceText(strTag, strElement, strAttr, &text,
                                               QStringLiteral("Resources"), QString())) {
      text = strElement;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return QString();
  }
  return text;
}

// Unlike SlotGetResource there is no fallback to the id: the name stays empty unless the service
// fills it in.
QString IZtUIBase::SlotTokenSetName(QString strTokenNameID) {
  QString name;
  try {
    CZtTrans::Instance()->GetResourceText(strTokenNameID, QStringLiteral("Name"), QStringLiteral("text"),
                                          &name, QStringLiteral("TokenSets"), QString());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return name;
}

// The outputs are cleared when the service reports no such set. After a CRkException they keep
// whatever they held at that moment.
void IZtUIBase::SlotTokenSet(QString strTokenNameID, QString* pTokenNameTr, QStringList* pTokenGroups,
                             QString* pAction) {
  try {
    if (!CZtTrans::Instance()->GetTokenSet(strTokenNameID, pTokenNameTr, pTokenGroups, pAction, QString())) {
      // As the name alone: empty when the service has no such set.
      if (pTokenNameTr != nullptr) pTokenNameTr->clear();
      if (pTokenGroups != nullptr) pTokenGroups->clear();
      if (pAction != nullptr) pAction->clear();
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void IZtUIBase::SlotScriptActions(QMap<QString, CScriptActionObjTr*>* /*pActionList*/) {}

void IZtUIBase::SlotScriptArgs(QMap<QString, CScriptArgObjTr*>* /*pArgList*/) {}

// ISO form, so five past nine gives "09:05:00". A null edit gives an empty string.
QString IZtUIBase::SlotTimeToString(QTimeEdit* edit) {
  return edit == nullptr ? QString() : edit->time().toString(Qt::ISODate);
}

QString IZtUIBase::SlotDateToString(QDateEdit* edit) {
  return edit == nullptr ? QString() : edit->date().toString(Qt::ISODate);
}

// The start must lie strictly before the stop. Times count just when the dates are equal: 10:00 to
// 10:00 on one day is refused, while 22:00 to 06:00 on the next day is accepted. A missing edit
// also gives false.
bool IZtUIBase::SlotValidateStartStopDates(QDateEdit* pStartDate, QDateEdit* pStopDate, QTimeEdit* pStartTime,
                                           QTimeEdit* pStopTime) {
  if (pStartDate == nullptr || pStopDate == nullptr || pStartTime == nullptr || pStopTime == nullptr)
    return false;
  if (pStartDate->date() != pStopDate->date()) return pStartDate->date() < pStopDate->date();
  return pStartTime->time() < pStopTime->time();
}

bool IZtUIBase::AddContextMenuServiceItems(ZtPopupMenu* /*pPopupMenu*/, COnlineDeviceObj* /*pDevice*/,
                                           IZtMediaWidget* /*pTile*/, QMenu* /*pPTZMenu*/) {
  return false;
}

void IZtUIBase::TooglePushButtonFocus(QPushButton* /*button*/) {}

// Gives a widget that was not loaded here the same treatment as a loaded form, in the same order:
// size and palette first, then the background.
void IZtUIBase::RoundCorners(QWidget* widget) {
  if (widget == nullptr) return;
  resize(widget);
  duiAddBackground(widget);
}

// Fits the widget to its contents, centres it on the primary screen and resets its palette. On an
// area of 1920 by 1080 from (0, 0), a widget of 800 by 600 goes to 959 - 400 = 559 and 539 - 300 =
// 239.
void IZtUIBase::resize(QWidget* widget) {
  if (widget == nullptr) return;
  // Comes first, since the centring uses the new width and height.
  widget->adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // QRect's right() and bottom() are the last pixel's, as the centring expects.
    const int left = (area.left() + area.right()) / 2 - widget->width() / 2;
    const int top = (area.top() + area.bottom()) / 2 - widget->height() / 2;
    widget->move(left, top);
  }
  // Drops a background painted earlier, so duiAddBackground sees the application's own colours
  // again.
  widget->setPalette(QPalette(QApplication::palette()));
}

// Replaces one of the two known background colours with a picture of the same colour that has the
// corners painted in. Other widgets are left as they are.
void IZtUIBase::duiAddBackground(QWidget* widget) {
  if (widget == nullptr) return;
  CheckIconSet(widget);
  const QColor background = widget->palette().brush(widget->backgroundRole()).color();
  if (background != kTransBackground && background != kBlueBackground) return;
  // The picture fits the present size alone. If the widget grows later, the brush repeats it and
  // corners show up inside, so the background has to be made again.
  QPixmap canvas(widget->size());
  canvas.fill(background);
  {
    // The inner block ends the painter before the canvas is used as a brush.
    QPainter painter(&canvas);
    QPixmap corner;
    // A corner whose picture cannot be had is left out and the others are still drawn. The far
    // corners are placed by the picture's own size: 16 pixels wide on a canvas of 400 starts at
    // 384.
    if (getPixmap(stc_UL, corner)) painter.drawPixmap(0, 0, corner);
    if (getPixmap(stc_UR, corner)) painter.drawPixmap(canvas.width() - corner.width(), 0, corner);
    if (getPixmap(stc_LR, corner)) {
      painter.drawPixmap(canvas.width() - corner.width(), canvas.height() - corner.height(), corner);
    }
    if (getPixmap(stc_LL, corner)) painter.drawPixmap(0, canvas.height() - corner.height(), corner);
  }
  QPalette palette = widget->palette();
  palette.setBrush(widget->backgroundRole(), QBrush(canvas));
  widget->setPalette(palette);
}

bool IZtUIBase::getPixmap(const QString& key, QPixmap& pixmap) {
  return CUtility::GetCachedPixmapFullPath(key, pixmap);
}

// Makes a grey copy for use on a button. The source is copied first and out is written at the end,
// so both may be the same pixmap.
QPixmap& IZtUIBase::genGreyscalePixmap(const QPixmap& in, QPixmap& out, const QPalette& cg) {
  const QImage source = in.toImage().convertToFormat(QImage::Format_ARGB32);
  QImage grey(source.size(), QImage::Format_ARGB32);
  grey.fill(cg.color(QPalette::Button));
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const QRgb p = source.pixel(x, y);
      // Pixels that are not fully opaque keep the button colour filled in above.
      if (qAlpha(p) != 255) continue;
      // Double precision, added red, green, blue in this order, then truncated: (16, 16, 16) gives 15.
      int intensity = static_cast<int>(qRed(p) * 0.3 + qGreen(p) * 0.59 + qBlue(p) * 0.11);
      // The grey is held between 16 and 96 and then raised by 32, so results run from 48 to 128.
      // Black gives 48, an intensity of 30 gives 62 and white gives 128.
      if (intensity < 16) {
        intensity = 48;
      } else if (intensity > 96) {
        intensity = 128;
      } else {
        intensity += 32;
      }
      // 755 is the sum of kTransBackground, 255 + 250 + 250, so that colour is copied unchanged.
      // Other colours with the same sum, such as (252, 252, 251), pass as well.
      if (qRed(p) + qGreen(p) + qBlue(p) == 755) {
        grey.setPixel(x, y, p);
      } else {
        grey.setPixel(x, y, qRgba(intensity, intensity, intensity, 255));
      }
    }
  }
  out = QPixmap::fromImage(grey);
  // Qt derives this mask from the edges of the picture, so the surrounding background becomes
  // transparent.
  out.setMask(out.createHeuristicMask(true));
  return out;
}

// Visits the push buttons at every depth below the widget, but not the widget itself.
void IZtUIBase::CheckIconSet(QWidget* widget) {
  if (widget == nullptr) return;
  for (QPushButton* button : widget->findChildren<QPushButton*>()) MakeButtonIconSet(button);
}

void IZtUIBase::MakeButtonIconSet(QPushButton* /*button*/) {}
