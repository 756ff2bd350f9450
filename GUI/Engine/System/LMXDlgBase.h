// LMXDlgBase.h: keypad operation of a console dialog: focus moves between its controls, plus and
// minus, jog and shuttle change values, Enter confirms, the focus is shown, the dialog's keys are
// lit, list arrows and the dialog's palette. GUI thread only.
#ifndef ZT_GUIENGINE_LMXDLGBASE_H
#define ZT_GUIENGINE_LMXDLGBASE_H

#include "GuiEngineExport.h"
#include "System/RkTypes.h"
#include "System/ZtPtrList.h"
#include "System/ZtUIBase.h"

#include <QColor>

class HIDManager;
class QAbstractButton;
class QDialog;
class QLabel;
class QListWidget;
class QObject;
class QWidget;

class GUIENGINE_EXPORT LMXDlgBase : public IZtUIBase {
 public:
  LMXDlgBase();
  explicit LMXDlgBase(QWidget* parent);
  ~LMXDlgBase() override;
  LMXDlgBase(const LMXDlgBase&) = delete;
  LMXDlgBase& operator=(const LMXDlgBase&) = delete;

  virtual void updateChildPalettes(const QColor& background);
  /// Repaints every widget below `obj` for `background`, starting from the default palette.
  virtual void updateChildPalettes(QObject* obj, const QColor& background);
  virtual RK_BOOL isSet();
  /// The navigation table becomes the dialog's, as the widget mapper orders it; true when it holds a
  /// widget.
  virtual RK_BOOL mapWidgets();
  /// Lights OK and Cancel; false without an input-device manager.
  virtual RK_BOOL setKeyboardLightsOnEnter();
  virtual HIDManager* getHIDManager();
  virtual bool handleNavFocusIn(QObject* object);
  virtual bool handleNavFocusOut(QObject* object);
  virtual bool handleNavLeft(QObject* object);
  virtual bool handleNavRight(QObject* object);
  virtual bool handleNavUp(QObject* object);
  virtual bool handleNavDown(QObject* object);
  virtual bool handleF1Key(QObject* object);
  virtual bool handleF2Key(QObject* object);
  virtual bool handleF3Key(QObject* object);
  virtual bool handleF4Key(QObject* object);
  virtual bool handleEnterKey(QObject* object);
  virtual bool handlePlus(QObject* object);
  virtual bool handleMinus(QObject* object);
  virtual bool handleJogUp(QObject* object);
  virtual bool handleJogDown(QObject* object);
  virtual bool handleShuttleUp(QObject* object);
  virtual bool handleShuttleDown(QObject* object);
  /// The list's back and forward arrows, enabled or not by its current row.
  virtual bool UpdateListArrows(QListWidget* pListBox, QLabel* pLabelFwd, QLabel* pLabelRev);
  virtual bool fireButtonClickEvent(QAbstractButton* functionButton);

 protected:
  QDialog* m_pDlg = nullptr;
  QWidget* m_pParent = nullptr;
  ZtPtrList<QWidget> m_pChildControls;
  HIDManager* m_pHidMgr = nullptr;

 private:
  /// Moves the focus to the neighbour of `object` in `direction`; true always.
  bool MoveFocus(QObject* object, int direction);
  bool StepValue(QObject* object, bool up);
};

#endif
