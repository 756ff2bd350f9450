// GenericMsg.h: the generic message (event 2002) that a workspace and a tile each post to
// themselves to finish work once the event loop has turned.
#ifndef ZT_GUIENGINE_GENERICMSG_H
#define ZT_GUIENGINE_GENERICMSG_H

#include "System/GuiEvents.h"
#include "System/Utility.h"

#include <QEvent>

class QDialog;

/// What a generic message asks for.
enum ZT_GENERIC_ACTIONS {
  ZT_GENERIC_UPDATEVIDEO = 0,
  ZT_GENERIC_START_TEAROFF_VIDEO = 1,
  ZT_GENERIC_DELETE = 2,
  ZT_GENERIC_REPAINT = 3,
  ZT_GENERIC_UPDATEFRAME = 4,
  ZT_GENERIC_UPDATECONTROL = 5,
  ZT_GENERIC_RECONFIGURE = 6,
  ZT_GENERIC_VCR_CLICKED = 7,
  ZT_GENERIC_AUDIO = 8,
  ZT_GENERIC_QRK2400_ADDED = 9,  ///< a console keyboard was plugged in
  ZT_GENERIC_QRK2400_REMOVED = 10
};

/// One action with its optional values; the dialog is not owned.
class CGenericMsg : public QEvent {
 public:
  explicit CGenericMsg(ZT_GENERIC_ACTIONS action) : QEvent(Type()), m_nAction(action) {}
  CGenericMsg(ZT_GENERIC_ACTIONS action, QDialog* dialog)
      : QEvent(Type()), m_nAction(action), m_pDlg(dialog) {}
  CGenericMsg(ZT_GENERIC_ACTIONS action, ZT_LAYOUT_OPTIONS ratio)
      : QEvent(Type()), m_nAction(action), m_AspectRatio(ratio) {}
  CGenericMsg(ZT_GENERIC_ACTIONS action, int value) : QEvent(Type()), m_nAction(action), m_nValue(value) {}
  CGenericMsg(ZT_GENERIC_ACTIONS action, int value, float fValue, bool bValue)
      : QEvent(Type()), m_nAction(action), m_nValue(value), m_fValue(fValue), m_bValue(bValue) {}

  static QEvent::Type Type() { return static_cast<QEvent::Type>(ZtGuiEvent::kGenericMsg); }
  ZT_GENERIC_ACTIONS GetAction() const { return m_nAction; }
  QDialog* GetDialog() const { return m_pDlg; }
  ZT_LAYOUT_OPTIONS GetAspectRatio() const { return m_AspectRatio; }
  int GetValue() const { return m_nValue; }
  float GetFloatValue() const { return m_fValue; }
  bool GetBoolValue() const { return m_bValue; }

  ZT_GENERIC_ACTIONS m_nAction;
  QDialog* m_pDlg = nullptr;
  ZT_LAYOUT_OPTIONS m_AspectRatio = ZT_NO_RATIOS;
  int m_nValue = 0;
  float m_fValue = 0.0F;
  bool m_bValue = false;
};

#endif
