// ZtUIBase.h: the base mixed into the console's dialogs, view services and main window: forms
// loaded and translated at run time, resource texts, date and time edit texts, centring, the
// rounded background and grey pixmaps.
#ifndef ZT_GUIENGINE_ZTUIBASE_H
#define ZT_GUIENGINE_ZTUIBASE_H

#include "GuiEngineExport.h"

#include <QMap>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <vector>

class COnlineDeviceObj;
class IZtMediaWidget;
class CScriptActionObjTr;
class CScriptArgObjTr;
class QDateEdit;
class QMenu;
class QObject;
class QPushButton;
class QTimeEdit;
class QTranslator;
class QWidget;
class ZtPopupMenu;

/// A translation file loaded for a form or module; the list owns the translator.
struct UiTransFileInfo {
  QString m_name;
  QTranslator* m_pTranslator;
};

class GUIENGINE_EXPORT IZtUIBase {
 public:
  IZtUIBase() = default;
  virtual ~IZtUIBase() = default;
  IZtUIBase(const IZtUIBase&) = default;
  IZtUIBase& operator=(const IZtUIBase&) = default;

  // The order of these operations is shared by every plug-in built against this class.
  /// Loads the translation `strBaseTransFileName`, then builds the form `strUIFile` of
  /// `strBaseFolder` ("Packages/Views/LMX/" when empty) under `pParent`; none when the file does not
  /// open or build. The third argument is not used.
  virtual QWidget* SlotLoadDialog(QString strUIFile, QWidget* pParent, QString unused,
                                  QString strBaseTransFileName, QString userLanguage, QString strBaseFolder);
  virtual QObject* SlotGetChildObject(QObject* parentObject, QString strChild);
  /// The resource text; `strElement` itself when there is none, empty after an exception.
  virtual QString SlotGetResource(QString strTag, QString strElement, QString strAttr);
  virtual QString SlotTokenSetName(QString strTokenNameID);
  /// The translated name, the token groups and the action of the token set (through the pointers
  /// given; all empty when there is no such set). After an exception, logged, they stay as they were.
  virtual void SlotTokenSet(QString strTokenNameID, QString* pTokenNameTr, QStringList* pTokenGroups,
                            QString* pAction);
  virtual void SlotScriptActions(QMap<QString, CScriptActionObjTr*>* pActionList);
  virtual void SlotScriptArgs(QMap<QString, CScriptArgObjTr*>* pArgList);
  virtual QString SlotTimeToString(QTimeEdit* edit);
  virtual QString SlotDateToString(QDateEdit* edit);
  /// True when the start lies before the stop; equal date and time give false.
  virtual bool SlotValidateStartStopDates(QDateEdit* pStartDate, QDateEdit* pStopDate, QTimeEdit* pStartTime,
                                          QTimeEdit* pStopTime);
  /// Fills a device's context menu with the service plug-ins' items; `pTile` is the tile whose menu
  /// was opened (its own items follow), null for a device list's menu. True when an item was added.
  virtual bool AddContextMenuServiceItems(ZtPopupMenu* pPopupMenu, COnlineDeviceObj* pDevice,
                                          IZtMediaWidget* pTile, QMenu* pPTZMenu);
  virtual void TooglePushButtonFocus(QPushButton* button);
  virtual void RoundCorners(QWidget* widget);
  /// Draws the rounded background for the two console backgrounds; other widgets are left alone.
  virtual void duiAddBackground(QWidget* widget);

  /// Loads and installs the translation "<base>_<language>" from "./Translations" (Qt's search
  /// rules), trying the language without its country when that fails. Once per base name, except
  /// "login"; nothing for English. An empty language is the logged-in user's.
  void LoadTranslationFile(QString strBaseName, QString userLanguage);
  /// Adjusts `widget` to its contents and centres it on the default screen.
  void resize(QWidget* widget);
  bool getPixmap(const QString& key, QPixmap& pixmap);
  /// A grey version of `in` on the palette's button colour; the console background keeps its colour.
  QPixmap& genGreyscalePixmap(const QPixmap& in, QPixmap& out, const QPalette& cg);
  void CheckIconSet(QWidget* widget);
  void MakeButtonIconSet(QPushButton* button);

  /// Removes and deletes every translator loaded; at shut-down.
  static void FlushTranslationFiles();
  /// The base names loaded, in loading order.
  static QStringList LoadedTranslationFiles();

  static const QString stc_UL;
  static const QString stc_UR;
  static const QString stc_LR;
  static const QString stc_LL;
};

#endif
