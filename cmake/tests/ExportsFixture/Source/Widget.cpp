// Widget.cpp: the private parts carry the export macro by mistake; the export
// check must report them although every word of their names is public.
#include "Fixture/Widget.h"

namespace fixture {

struct FIXTURE_EXPORT Parts {
  int Count() const;
  int count = 3;
};

int Parts::Count() const { return count; }

Widget::Widget() : m_parts(new Parts) {}
Widget::~Widget() { delete m_parts; }
int Widget::Count() const { return m_parts->Count(); }

}  // namespace fixture
