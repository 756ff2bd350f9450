// Widget.h: the public header of the export check's fixture library. It names
// the private parts of its class by a declaration ahead, as a class that keeps
// its members in Source/ does.
#ifndef ZT_EXPORTS_FIXTURE_WIDGET_H
#define ZT_EXPORTS_FIXTURE_WIDGET_H

#define FIXTURE_EXPORT __attribute__((visibility("default")))

namespace fixture {

struct Parts;

class FIXTURE_EXPORT Widget {
 public:
  Widget();
  ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
  int Count() const;

 private:
  Parts* m_parts;
};

}  // namespace fixture

#endif
