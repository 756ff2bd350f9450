// ZtClassNames.h: the class names our forms and dispatch tables use for the widgets that replace
// the old Qt 3 ones. Code that decides by exact class name compares with these.
#ifndef ZT_QTCOMPAT_ZTCLASSNAMES_H
#define ZT_QTCOMPAT_ZTCLASSNAMES_H

namespace ZtClassName {
/// Was "Q3ListView".
constexpr const char* kListView = "ZtListView";
/// Was "Q3TextEdit".
constexpr const char* kTextEdit = "ZtTextEdit";
/// Was "Q3ScrollView".
constexpr const char* kScrollView = "ZtScrollArea";
/// Kept as it was: no widget of ours carries it, so tables naming it match nothing.
constexpr const char* kDateTimeEditor = "QDateTimeEditor";
constexpr const char* kFrame = "ZtFrame";

/// Old name and the class that replaces it; Qt 4 names stay as they are.
struct Replacement {
  const char* oldName;
  const char* newName;
};
constexpr Replacement kReplacements[] = {
    {"Q3ListView", kListView},
    {"Q3TextEdit", kTextEdit},
    {"Q3ScrollView", kScrollView},
    {"Q3Frame", kFrame},
};
}  // namespace ZtClassName

#endif
