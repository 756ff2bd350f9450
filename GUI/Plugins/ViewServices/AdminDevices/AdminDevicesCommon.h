// AdminDevicesCommon.h: what the devices tab's pages, panels and dialogs share: the message boxes'
// caption and buttons, the device manager's interface, and the texts of the GUI catalogue.
#ifndef ZT_ADMINDEVICES_ADMINDEVICESCOMMON_H
#define ZT_ADMINDEVICES_ADMINDEVICESCOMMON_H

#include "System/DMAbstractSlots.h"
#include "System/GuiMessages.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>

/// The caption of the tab's boxes and the source of its messages.
inline constexpr const char* kCaption = "RDX2200";
/// The message boxes' button codes.
inline constexpr int kOk = 0x400;
inline constexpr int kYes = 0x4000;
inline constexpr int kNo = 0x10000;

inline QString Caption() { return QLatin1String(kCaption); }

/// The device manager the factory handed out.
inline IDMAbstract* AsDeviceManager(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

/// The operator's text of message `id` of the GUI catalogue with up to five 8-bit arguments; none
/// when the catalogue lacks the message, so that each caller says what stands in its place.
inline std::optional<QString> CatalogueLookup(RK_UINT32 id, const QList<QByteArray>& args) {
  QByteArray a[5];
  for (int i = 0; i < 5; ++i) a[i] = args.value(i);
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, a[0].constData(), a[1].constData(), a[2].constData(),
                                  a[3].constData(), a[4].constData());
  if (text == nullptr) return std::nullopt;
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

/// The text of message `id`, or its first argument where the catalogue lacks it.
inline QString CatalogueText(RK_UINT32 id, const QList<QByteArray>& args) {
  return CatalogueLookup(id, args).value_or(QString::fromUtf8(args.value(0)));
}

#endif
