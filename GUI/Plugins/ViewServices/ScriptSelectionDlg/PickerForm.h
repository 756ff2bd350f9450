// PickerForm.h: the form file of a selection dialog: the NTSC or PAL variant of its base name for
// the display's video format, as the dialog base picks forms.
#ifndef ZT_SCRIPTSELECTIONDLG_PICKERFORM_H
#define ZT_SCRIPTSELECTIONDLG_PICKERFORM_H

#include "System/DataStore.h"

#include <QString>

inline QString PickerFormFile(const char* base) {
  QString form = QString::fromLatin1(base);
  switch (CDataStore::Instance()->GetVideoOutputFormat()) {
    case 1:
    case 3:
      return form + QStringLiteral("NTSC.ui");
    case 2:
    case 4:
      return form + QStringLiteral("PAL.ui");
    default:
      return form + QStringLiteral(".ui");
  }
}

#endif
